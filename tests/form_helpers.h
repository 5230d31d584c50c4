// SPDX-License-Identifier: MIT
// What the window tests share: finding controls, reading the list, answering a modal window,
// and a main() that runs a test class on the form layer's own application object.
#pragma once

#include "Korvena1.h"
#include "Korvena2.h"
#include "forms.h"

#include <QApplication>
#include <QListWidget>
#include <QMenuBar>
#include <QTest>
#include <QTimer>
#include <functional>

namespace korvena::testing {

template <typename T>
inline T *child(QWidget *form, const char *name)
{
    T *found = form->findChild<T *>(QString::fromLatin1(name));
    if (!found)
        qFatal("no control %s", name);
    return found;
}

inline QStringList lines(const QListWidget *list)
{
    QStringList texts;
    for (int row = 0; row < list->count(); ++row)
        texts.append(list->item(row)->text());
    return texts;
}

inline QAction *menuItem(const char *name)
{
    QAction *item = Form1->findChild<QAction *>(QString::fromLatin1(name));
    if (!item || !child<QMenuBar>(Form1, "MainMenu1")->actions().contains(item))
        qFatal("no menu item %s", name);
    return item;
}

// Runs check on the next modal window once it is up, then closes it with close.
inline void onModal(std::function<void(QWidget *)> check, std::function<void(QWidget *)> close,
                    bool *done)
{
    QTimer::singleShot(0, [=] {
        QTRY_VERIFY(QApplication::activeModalWidget() != nullptr);
        QWidget *modal = QApplication::activeModalWidget();
        check(modal);
        close(modal);
        *done = true;
    });
}

inline vcl::TEdit *entry()
{
    return child<vcl::TEdit>(Form1, "Edit1");
}

inline QListWidget *reportList()
{
    return child<QListWidget>(Form1, "ListBox1");
}

// Empties the entry field and the report list between cases.
inline void clearEntry()
{
    entry()->clear();
    reportList()->clear();
}

// Start-up as the program does it, with the main window shown.
inline void createAndShowForms()
{
    Application->Title = QStringLiteral("Korvena");
    Application->CreateForm(&Form1);
    Application->CreateForm(&Form2);
    Form1->show();
}

} // namespace korvena::testing

#define KORVENA_FORMS_TEST_MAIN(TestClass)                                                         \
    int main(int argc, char **argv)                                                                \
    {                                                                                              \
        vcl::TApplication application(argc, argv);                                                 \
        Application = &application;                                                                \
        application.Initialize();                                                                  \
        TestClass test;                                                                            \
        const int failures = QTest::qExec(&test, argc, argv);                                      \
        Application = nullptr;                                                                     \
        return failures;                                                                           \
    }
