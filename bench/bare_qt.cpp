// SPDX-License-Identifier: MIT
// For scale in the start-up benchmark: a bare Qt Widgets window with one line edit and one
// list, quitting once it has first been painted.
#include "first_paint.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>
#include <QWidget>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    layout->addWidget(new QLineEdit);
    layout->addWidget(new QListWidget);
    QuitAfterFirstPaint probe([&window](const QWidget *painted) { return painted == &window; });
    app.installEventFilter(&probe);
    window.show();
    return QApplication::exec();
}
