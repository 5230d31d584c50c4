// SPDX-License-Identifier: MIT
// Stands in for the about box in the failure test: it must never be created.
#pragma once

#include "vcl/vcl.h"

#include <cstdio>

class TForm2 : public vcl::TForm
{
public:
    TForm2() { std::fputs("the about box was created\n", stderr); }
};

inline TForm2 *Form2 = nullptr;
