// SPDX-License-Identifier: MIT
// The application object exists before WinMain runs and outlives it, so the forms it owns go
// before the GUI does. Where programs start in main(), main() makes it and calls WinMain; on
// Windows, WinMain is the entry point itself and the object is made before it is entered.
#include "vcl/qt/forms.h"

#ifndef _WIN32
int main(int argc, char **argv)
{
    vcl::TApplication application(argc, argv);
    Application = &application;
    const int result = WinMain(nullptr, nullptr, nullptr, SW_SHOWNORMAL);
    Application = nullptr;
    return result;
}
#else
namespace {

struct ApplicationBeforeWinMain
{
    vcl::TApplication application{0, nullptr};
    ApplicationBeforeWinMain() { Application = &application; }
    ~ApplicationBeforeWinMain() { Application = nullptr; }
} applicationBeforeWinMain;

} // namespace
#endif
