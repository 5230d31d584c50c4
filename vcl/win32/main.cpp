// SPDX-License-Identifier: MIT
// The application object exists before WinMain, the entry point, is entered, and outlives it, so
// that the forms it owns go before the process ends.
#include "vcl/win32/forms.h"

namespace {

struct ApplicationBeforeWinMain
{
    vcl::TApplication application{0, nullptr};
    ApplicationBeforeWinMain() { Application = &application; }
    ~ApplicationBeforeWinMain() { Application = nullptr; }
} applicationBeforeWinMain;

} // namespace
