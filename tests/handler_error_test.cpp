// SPDX-License-Identifier: MIT
// An exception out of an event handler: the form layer shows it in the error box and the
// program carries on, with nothing of the failed handling left to report later.
//
// The failure is raised inside Qt (a signal of the staging memo), as a real out-of-memory error
// would be. Qt is not exception-safe, so what it was building when the exception passed through
// is lost; that is why this test runs apart, without the leak check of the sanitizer build.
#include "form_helpers.h"
#include "lookup.h"

#include <QMessageBox>
#include <QPlainTextEdit>

using namespace korvena::testing;

class HandlerErrorTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        createAndShowForms();
        QVERIFY(QTest::qWaitForWindowExposed(Form1));
    }

    void handlerErrorIsShownAndTheProgramGoesOn()
    {
        clearEntry();
        // The memo fails on the first line it stages: the category line of 103.
        int staged = 0;
        auto *memo = child<vcl::TMemo>(Form1, "Memo1");
        const auto failing = connect(memo, &QPlainTextEdit::textChanged, [&staged] {
            if (++staged == 1)
                throw std::bad_alloc();
        });
        QString caption;
        QString message;
        QVERIFY(answerModal([] { QTest::keyClicks(entry(), QStringLiteral("103")); },
                            [&](QWidget *modal) {
                                auto *box = qobject_cast<QMessageBox *>(modal);
                                QVERIFY(box);
                                caption = box->windowTitle();
                                message = box->text();
                            },
                            [](QWidget *modal) { modal->close(); }));
        disconnect(failing);
        QCOMPARE(caption, QStringLiteral("Korvena"));
        QCOMPARE(message, QStringLiteral("Out of memory"));
        QCOMPARE(korvena::SelectedCategory, -1);
        QCOMPARE(korvena::SelectedStatus, -1);
        QCOMPARE(lines(reportList()), QStringList{"Пищевая добавка E-103"});

        QTest::keyClick(entry(), Qt::Key_0); // 1030: a miss, and nothing left over to append
        QCOMPARE(lines(reportList()), QStringList{"Пищевая добавка E-103"});
        QTest::keyClick(entry(), Qt::Key_Backspace);
        QCOMPARE(reportList()->count(), 4);
    }
};

KORVENA_FORMS_TEST_MAIN(HandlerErrorTest)

#include "handler_error_test.moc"
