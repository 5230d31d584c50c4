// SPDX-License-Identifier: MIT
// Stands in for the main window in the handler error test: the real form description, with
// handlers that throw. The entry "1" raises the layer's Exception, "2" std::bad_alloc; Help
// shows that the program carried on.
#pragma once

#include "Korvena1_form.h"
#include "vcl/vcl.h"

#include <new>
#include <string_view>

class TForm1 : public vcl::TForm
{
public:
    TForm1()
    {
        ui.setupUi(this);
        ui.bindHandlers(this);
    }
    void Edit1Change()
    {
        const std::string entry = vcl::EditText(*ui.Edit1);
        if (entry == "1")
            throw vcl::Exception("Обработчик не справился.");
        if (entry == "2")
            throw std::bad_alloc();
    }
    void About1Click() {}
    void Help1Click()
    {
        const std::string_view lines[] = {"carried on"};
        vcl::ReplaceItems(*ui.ListBox1, lines);
    }
    void Exit1Click() { Close(); }

private:
    FormUi::TForm1 ui;
};

inline TForm1 *Form1 = nullptr;
