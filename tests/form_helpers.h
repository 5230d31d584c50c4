// SPDX-License-Identifier: MIT
// What the window tests share: finding controls, reading the list, answering a modal window,
// and a main() that runs a test class on the form layer's own application object.
#pragma once

#include "forms/Korvena1.h"
#include "forms/Korvena2.h"
#include "vcl/vcl.h"

#include <QApplication>
#include <QListWidget>
#include <QMenuBar>
#include <QPointer>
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

// How long a modal window may take to come up, and to go once it has been answered. A modal
// regression then fails the test in seconds instead of holding it until ctest gives up.
inline constexpr int kModalMilliseconds = 5000;

// Answers the modal window that is coming up: runs check on it, then closes it with close. The
// window is closed whatever check finds (a failed QVERIFY only leaves check early); one that is
// still up after close is hidden by force, which ends its modal showing, and the test fails.
inline void answerModalWindow(const std::function<void(QWidget *)> &check,
                              const std::function<void(QWidget *)> &close, bool *answered)
{
    if (!QTest::qWaitFor([] { return QApplication::activeModalWidget() != nullptr; },
                         kModalMilliseconds))
        QFAIL("no modal window came up");
    QPointer<QWidget> modal = QApplication::activeModalWidget();
    if (check)
        check(modal);
    if (modal)
        close(modal);
    *answered = true;
    if (!QTest::qWaitFor([&modal] { return !modal || !modal->isVisible(); }, kModalMilliseconds)) {
        modal->hide();
        QFAIL("the modal window stayed up after it was closed");
    }
}

// Runs open, which shows a modal window, and answers that window with check and close; false
// when no modal window came up. Should the modal showing not end even once its window is
// hidden, the test program stops with a message rather than hang.
inline bool answerModal(const std::function<void()> &open,
                        const std::function<void(QWidget *)> &check,
                        const std::function<void(QWidget *)> &close)
{
    bool answered = false;
    // Both timers die when open returns, so neither can touch a later window.
    QTimer answer;
    answer.setSingleShot(true);
    QObject::connect(&answer, &QTimer::timeout,
                     [&] { answerModalWindow(check, close, &answered); });
    QTimer watchdog;
    watchdog.setSingleShot(true);
    watchdog.setInterval(3 * kModalMilliseconds);
    QObject::connect(&watchdog, &QTimer::timeout,
                     [] { qFatal("the modal showing did not end after its window was closed"); });
    answer.start(0);
    watchdog.start();
    open();
    return answered;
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
    Application->Title = "Korvena";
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
