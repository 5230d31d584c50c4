// SPDX-License-Identifier: MIT
// The main window's class with one handler renamed: the binding generated from the form
// description's connections must not compile, naming the handler it misses.
#include "Korvena1_form.h"
#include "vcl/vcl.h"

class TForm1 : public vcl::TForm
{
public:
    TForm1()
    {
        ui.setupUi(this);
        ui.bindHandlers(this);
    }
    void Edit1Changed() {}
    void About1Click() {}
    void Help1Click() {}
    void Exit1Click() {}

private:
    FormUi::TForm1 ui;
};

vcl::TForm *makeRenamed()
{
    return new TForm1;
}
