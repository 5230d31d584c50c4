// SPDX-License-Identifier: MIT
// Stands in for the main window when the start-up code is built for the failure test: creating
// it fails. When the error box comes up, what it shows is printed and the box is closed; so is
// the desktop entry the start-up named before it created the window.
#pragma once

#include "vcl/vcl.h"

#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <cstdio>

class TForm1 : public vcl::TForm
{
public:
    TForm1()
    {
        QTimer::singleShot(0, [] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            int others = 0;
            for (const QWidget *window : QApplication::topLevelWidgets())
                others += window != box && window->isVisible();
            std::printf("error box [%s] %s\nother windows shown: %d\ndesktop entry %s\n",
                        box ? qPrintable(box->windowTitle()) : "none",
                        box ? qPrintable(box->text()) : "", others,
                        qPrintable(QGuiApplication::desktopFileName()));
            std::fflush(stdout);
            if (box)
                box->close();
        });
        throw vcl::Exception("The main window could not be created.");
    }
};

inline TForm1 *Form1 = nullptr;
