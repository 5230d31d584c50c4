// SPDX-License-Identifier: MIT
// Stands in for the main window when the start-up code is built for the failure test: creating
// it fails.
#pragma once

#include "vcl/vcl.h"

class TForm1 : public vcl::TForm
{
public:
    TForm1() { throw vcl::Exception("The main window could not be created."); }
};

inline TForm1 *Form1 = nullptr;
