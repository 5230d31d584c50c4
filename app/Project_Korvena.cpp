// SPDX-License-Identifier: MIT
// Start-up: the title, the main window, the hidden about box, then the event loop until the
// main window closes. A failure on the way is shown once in the error box; the exit code is 0.
#include "Korvena1.h"
#include "Korvena2.h"
#include "forms.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    try {
        Application->Initialize();
        Application->Title = QStringLiteral("Korvena");
        Application->CreateForm(&Form1);
        Application->CreateForm(&Form2);
        Application->Run();
    } catch (vcl::Exception &exception) {
        Application->ShowException(&exception);
    }
    return 0;
}
