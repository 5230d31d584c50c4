// SPDX-License-Identifier: MIT
//
// The main window. Its layout is the form description Korvena1.ui; this class only wires
// behaviour: every change of the entry field goes to the look-up, which writes the report into
// the list box through the hidden staging memo; the menu shows the about box, writes the help
// notice or closes the window. The look-up knows the list and memo only as the two small
// interfaces of report.h, which the adapters of report_controls.h implement on the controls.
#pragma once

#include "forms.h"
#include "ui_Korvena1.h"

class TForm1 : public vcl::TForm
{
    Q_OBJECT
public:
    explicit TForm1(QWidget *parent = nullptr);

private slots:
    // Bound by name from the form description's connections. Each runs its body through
    // vcl::guarded, so what it throws ends in the error box, never in Qt's signal code.
    void Edit1Change();
    void About1Click();
    void Help1Click();
    void Exit1Click();

private:
    Ui::TForm1 ui;
};

// The one main window, created at start-up and never replaced.
extern TForm1 *Form1;
