// SPDX-License-Identifier: MIT
// The about box: the program's name, version, developer and licence, closed by "Ok". Its layout
// is the form description Korvena2.ui; nothing in it changes at run time.
#pragma once

#include "forms.h"
#include "ui_Korvena2.h"

class TForm2 : public vcl::TForm
{
    Q_OBJECT
public:
    explicit TForm2(QWidget *parent = nullptr);

private slots:
    // Bound by name from the form description's connections. Each runs its body through
    // vcl::guarded, so what it throws ends in the error box, never in Qt's signal code.
    void Button1Click();

private:
    Ui::TForm2 ui;
};

// The one about box, created hidden at start-up and shown again on every About command.
extern TForm2 *Form2;
