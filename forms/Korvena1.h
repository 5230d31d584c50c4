// SPDX-License-Identifier: MIT
//
// The main window. Its layout is the form description Korvena1.ui; this class only wires
// behaviour: every change of the entry field goes to the look-up, which writes the report into
// the list box through the hidden staging memo; the menu shows the about box, writes the help
// notice or closes the window. The look-up knows the list and memo only as the two small
// interfaces of report.h, which the adapters of report_controls.h implement on the controls.
// Only the form API (vcl.h) is used, so the window builds on every back end of the layer.
#pragma once

#include "Korvena1_form.h"
#include "vcl/vcl.h"

class TForm1 : public vcl::TForm
{
public:
    TForm1();

    // Bound by the form description's connections (see bindHandlers). The layer runs each
    // guarded, so what one throws ends in the error box and the program carries on.
    void Edit1Change();
    void About1Click();
    void Help1Click();
    void Exit1Click();

private:
    FormUi::TForm1 ui;
};

// The one main window, created at start-up and never replaced.
extern TForm1 *Form1;
