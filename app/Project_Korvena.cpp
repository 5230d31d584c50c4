// SPDX-License-Identifier: MIT
// Start-up: the title, the main window, the hidden about box, then the event loop until the
// main window closes. The about box is made here, hidden, rather than on each About, so that it
// keeps the place the user gave it. Only the layer's Exception is caught: it is what the layer
// raises for what can go wrong here (CreateForm turns running out of memory into one). A failure
// on the way is shown once in the error box, and the exit code then says that the start failed.
#include "Korvena1.h"
#include "Korvena2.h"
#include "vcl/vcl.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    int exitCode = 0;
    try {
        Application->Initialize();
        Application->Title = "Korvena";
        // The id by which the desktop matches the windows to the program's desktop entry and to
        // its name and icon.
        vcl::SetApplicationId(*Application, "org.example.Korvena");
        Application->CreateForm(&Form1);
        Application->CreateForm(&Form2);
        Application->Run();
    } catch (vcl::Exception &exception) {
        Application->ShowException(&exception);
        exitCode = 1;
    }
    return exitCode;
}
