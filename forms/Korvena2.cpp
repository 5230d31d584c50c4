// SPDX-License-Identifier: MIT
#include "Korvena2.h"

TForm2 *Form2 = nullptr;

TForm2::TForm2(QWidget *parent) : vcl::TForm(parent)
{
    ui.setupUi(this);
}

void TForm2::Button1Click()
{
    vcl::guarded([this] { Close(); });
}
