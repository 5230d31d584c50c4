// SPDX-License-Identifier: MIT
// The application object exists before WinMain, the entry point, is entered, and outlives it, so
// that the forms it owns go before the process ends.
#include "win32/forms.h"

namespace {

struct ApplicationBeforeWinMain
{
    vcl::TApplication application;
    ApplicationBeforeWinMain() { Application = &application; }
    ~ApplicationBeforeWinMain() { Application = nullptr; }
} applicationBeforeWinMain;

} // namespace
