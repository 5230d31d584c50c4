// SPDX-License-Identifier: MIT
#include "forms/Korvena2.h"

// Builds the about box and closes it on its button.
TForm2 *Form2 = nullptr;

TForm2::TForm2()
{
    ui.setupUi(this);
    ui.bindHandlers(this);
}

void TForm2::Button1Click()
{
    Close();
}
