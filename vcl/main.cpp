// SPDX-License-Identifier: MIT
// The entry point on platforms whose programs start in main(): the application object exists
// before WinMain runs and outlives it, so the forms it owns go before the GUI does.
#include "forms.h"

#ifndef _WIN32
int main(int argc, char **argv)
{
    vcl::TApplication application(argc, argv);
    Application = &application;
    const int result = WinMain(nullptr, nullptr, nullptr, SW_SHOWNORMAL);
    Application = nullptr;
    return result;
}
#endif
