// SPDX-License-Identifier: MIT
// Korvena exactly as it starts, built to quit once the main window has first been painted: the
// start-up benchmark measures this against the same window in plain Qt (plain_qt.cpp). The
// application object is started here before WinMain, only to watch for that first paint;
// WinMain's own Initialize then finds it running.
#include "first_paint.h"
#include "vcl/vcl.h"

#include <QApplication>

int main(int argc, char **argv)
{
    vcl::TApplication application(argc, argv);
    Application = &application;
    application.Initialize();
    QuitAfterFirstPaint probe(
        [](const QWidget *window) { return window == Application->MainForm(); });
    qApp->installEventFilter(&probe);
    const int result = WinMain(nullptr, nullptr, nullptr, SW_SHOWNORMAL);
    Application = nullptr;
    return result;
}
