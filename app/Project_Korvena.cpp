// SPDX-License-Identifier: MIT
// Start-up: the title, the main window, the hidden about box, then the event loop until the
// main window closes. A failure on the way is shown once in the error box, and the exit code
// then says that the start failed.
#include "Korvena1.h"
#include "Korvena2.h"
#include "forms.h"

#include <QGuiApplication>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    int exitCode = 0;
    try {
        Application->Initialize();
        Application->Title = QStringLiteral("Korvena");
        // The id of the desktop entry, by which Wayland compositors and docks match the windows
        // to the entry's name and icon.
        QGuiApplication::setDesktopFileName(QStringLiteral("org.example.Korvena"));
        Application->CreateForm(&Form1);
        Application->CreateForm(&Form2);
        Application->Run();
    } catch (vcl::Exception &exception) {
        Application->ShowException(&exception);
        exitCode = 1;
    }
    return exitCode;
}
