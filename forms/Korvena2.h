// SPDX-License-Identifier: MIT
// The about box: the program's name, version, developer and licence, closed by "Ok". Its layout
// is the form description Korvena2.ui; nothing in it changes at run time.
#pragma once

#include "Korvena2_form.h"
#include "vcl/vcl.h"

class TForm2 : public vcl::TForm
{
public:
    TForm2();

    // Bound by the form description's connection; run guarded by the layer.
    void Button1Click();

private:
    FormUi::TForm2 ui;
};

// The one about box, created hidden at start-up and shown again on every About command.
extern TForm2 *Form2;
