// SPDX-License-Identifier: MIT
// Stands in for the main window when the start-up code is built for the failure test: creating
// it fails. When the error box comes up, what it shows is printed and the box is closed.
#pragma once

#include "forms.h"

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
            std::printf("error box [%s] %s; other windows shown: %d\n",
                        box ? qPrintable(box->windowTitle()) : "none",
                        box ? qPrintable(box->text()) : "", others);
            std::fflush(stdout);
            if (box)
                box->close();
        });
        throw vcl::Exception(QStringLiteral("The main window could not be created."));
    }
};

inline TForm1 *Form1 = nullptr;
