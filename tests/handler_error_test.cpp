// SPDX-License-Identifier: MIT
// An exception out of an event handler: the handler's guard shows it in the error box and
// returns, the program carries on, and nothing of the failed handling is left to report later.
//
// The failures are raised where a handler's own work fails: the staging memo, which every
// appended line passes through, throws from a slot on its change signal (as a real
// out-of-memory error inside the memo would; the one Qt frame the exception passes is that
// signal's direct call), and the about box refuses to go modal while it is already shown. The
// exception stops at the handler's boundary, so the key press or menu command that ran the
// handler never unwinds, and the sanitizer build checks this test for leaks like every other.
#include "form_api.h"
#include "form_helpers.h"
#include "lookup/lookup.h"

#include <QMessageBox>
#include <QPlainTextEdit>
#include <functional>
#include <memory>
#include <stdexcept>

using namespace korvena::testing;

namespace {

const QStringList kReport100 = {"Пищевая добавка E-100", "Краситель.", "Разрешена к применению."};

// Makes the staging memo throw on the first line it stages, until the guard is dropped.
class FailingMemo
{
public:
    template <typename Failure>
    explicit FailingMemo(Failure failure)
    {
        auto *memo = child<vcl::TMemo>(Form1, "Memo1");
        connection_ = QObject::connect(memo, &QPlainTextEdit::textChanged, [this, failure] {
            if (++staged_ == 1)
                throw failure;
        });
    }
    ~FailingMemo() { QObject::disconnect(connection_); }
    FailingMemo(const FailingMemo &) = delete;
    FailingMemo &operator=(const FailingMemo &) = delete;

private:
    QMetaObject::Connection connection_;
    int staged_ = 0;
};

// The caption and message of the error box the action brings up, closed again at once.
struct ErrorBox
{
    QString caption;
    QString message;
    bool shown = false;
};

ErrorBox errorBoxOf(const std::function<void()> &action)
{
    ErrorBox seen;
    seen.shown = answerModal(
        action,
        [&seen](QWidget *modal) {
            auto *box = qobject_cast<QMessageBox *>(modal);
            QVERIFY(box);
            seen.caption = box->windowTitle();
            seen.message = box->text();
        },
        [](QWidget *modal) { modal->close(); });
    return seen;
}

} // namespace

class HandlerErrorTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        createAndShowForms();
        QVERIFY(QTest::qWaitForWindowExposed(Form1));
    }

    void lookUpErrorLeavesNothingBehind()
    {
        clearEntry();
        ErrorBox box;
        {
            const FailingMemo failing(std::bad_alloc{});
            // The memo fails on the first line it stages: the category line of 103.
            box = errorBoxOf([] { QTest::keyClicks(entry(), QStringLiteral("103")); });
        }
        QVERIFY(box.shown);
        QCOMPARE(box.caption, QStringLiteral("Korvena"));
        QCOMPARE(box.message, QStringLiteral("Out of memory"));
        QCOMPARE(korvena::SelectedCategory, -1);
        QCOMPARE(korvena::SelectedStatus, -1);
        QCOMPARE(lines(reportList()), QStringList{"Пищевая добавка E-103"});

        QTest::keyClick(entry(), Qt::Key_0); // 1030: a miss, and nothing left over to append
        QCOMPARE(lines(reportList()), QStringList{"Пищевая добавка E-103"});
        QTest::keyClick(entry(), Qt::Key_Backspace);
        QCOMPARE(reportList()->count(), 4);
    }

    void helpErrorShowsWhatWasThrown_data()
    {
        QTest::addColumn<bool>("outOfMemory");
        QTest::addColumn<QString>("message");
        QTest::newRow("standardException") << false << "the memo refused the line";
        QTest::newRow("outOfMemory") << true << "Out of memory";
    }

    // Help fails on its first line: the list is left as the first step made it, empty.
    void helpErrorShowsWhatWasThrown()
    {
        QFETCH(bool, outOfMemory);
        QFETCH(QString, message);
        clearEntry();
        entry()->setText(QStringLiteral("100"));
        QCOMPARE(lines(reportList()), kReport100);
        ErrorBox box;
        {
            std::unique_ptr<FailingMemo> failing;
            if (outOfMemory)
                failing = std::make_unique<FailingMemo>(std::bad_alloc{});
            else
                failing =
                    std::make_unique<FailingMemo>(std::runtime_error("the memo refused the line"));
            box = errorBoxOf([] { menuItem("Help1")->trigger(); });
        }
        QVERIFY(box.shown);
        QCOMPARE(box.caption, QStringLiteral("Korvena"));
        QCOMPARE(box.message, message);
        QCOMPARE(reportList()->count(), 0);

        entry()->setText(QStringLiteral("10")); // the program goes on
        entry()->setText(QStringLiteral("100"));
        QCOMPARE(lines(reportList()), kReport100);
    }

    // Texts cross the form API as UTF-8 both ways: the title reads back as it was set, and the
    // error box shows a Cyrillic caption and message as they were given.
    void titleAndMessageAreUtf8()
    {
        Application->Title = "Корвена";
        const std::string title = Application->Title;
        const vcl::Exception exception("Обработчик не справился.");
        const ErrorBox box = errorBoxOf([&exception] { Application->ShowException(&exception); });
        Application->Title = "Korvena";
        QCOMPARE(QString::fromStdString(title), QStringLiteral("Корвена"));
        QVERIFY(box.shown);
        QCOMPARE(box.caption, QStringLiteral("Корвена"));
        QCOMPARE(box.message, QStringLiteral("Обработчик не справился."));
    }

    // The about box cannot be made modal while it is already shown: the layer's own error.
    void aboutErrorShowsTheLayersMessage()
    {
        clearEntry();
        Form2->show();
        QVERIFY(QTest::qWaitForWindowExposed(Form2));
        const ErrorBox box = errorBoxOf([] { menuItem("About1")->trigger(); });
        Form2->hide();
        QVERIFY(box.shown);
        QCOMPARE(box.caption, QStringLiteral("Korvena"));
        QCOMPARE(box.message, QStringLiteral("Cannot make a visible window modal"));

        QVERIFY(answerModal([] { menuItem("About1")->trigger(); },
                            [](QWidget *modal) { QCOMPARE(modal, static_cast<QWidget *>(Form2)); },
                            [](QWidget *modal) { modal->close(); }));
    }
};

KORVENA_FORMS_TEST_MAIN(HandlerErrorTest)

#include "handler_error_test.moc"
