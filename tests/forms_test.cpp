// SPDX-License-Identifier: MIT
// The real main window and about box on Qt's offscreen platform: what the user sees and what
// every command does.
#include "form_helpers.h"
#include "forms/Korvena1.h"
#include "forms/Korvena2.h"
#include "lookup/lookup.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QMessageBox>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <functional>

using namespace korvena::testing;

namespace {

// What the list must show for code 100: the title, the category and the status, one line each.
const QStringList kReport100 = {"Пищевая добавка E-100", "Краситель.", "Разрешена к применению."};
// The status of this code takes two lines of the list, so the report has four rows, not three.
const QStringList kReport1000 = {"Пищевая добавка E-1000", "Пеногаситель.",
                                 "Не разрешена к применению в России в связи",
                                 "с незавершенностью комплекса испытаний."};
// Compared character by character, including the blank that begins the second line.
const QStringList kHelp = {"Фаил справки находится в том же каталоге,",
                           " где установлена программа.", "Фаил справки - Help.html"};

// What the report list told screen readers: each event as "Created 0" or "Reorder".
QStringList reportEvents;

// Installed as Qt's accessibility update handler, which is a plain function pointer and can carry
// no captured state, so the events are gathered in a list shared with the test. The child of a
// Created event is the row's index from 0.
void recordReportEvent(QAccessibleEvent *event)
{
    // Events of the entry field, the hidden memo and other objects come here too and are dropped.
    if (event->object() != reportList())
        return;
    if (event->type() == QAccessible::ObjectCreated)
        reportEvents.append(QStringLiteral("Created %1").arg(event->child()));
    else if (event->type() == QAccessible::ObjectReorder)
        reportEvents.append(QStringLiteral("Reorder"));
}

} // namespace

// QTest runs the slots in the order they are declared, and all of them share one pair of forms.
// What a slot leaves behind is seen by the next ones, so those that type clear the entry first. A
// slot ending in _data fills the rows for its namesake, which then runs once for each row.
class MainWindowTest : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before the other slots and leaves both forms created, with just the main window
    // shown.
    void initTestCase()
    {
        // A handler that the description names but the class lacks would only warn.
        QTest::failOnWarning(QRegularExpression(QStringLiteral("QObject::connect|No such")));
        Application->Title = "Korvena";
        // Form1 is created before Form2 and must be the one that MainForm answers.
        Application->CreateForm(&Form1);
        Application->CreateForm(&Form2);
        QCOMPARE(Application->MainForm(), Form1);
        // The about box as designed, before any test moves it.
        QCOMPARE(Form2->size(), QSize(229, 141));
        QCOMPARE(Form2->pos(), QPoint(418, 381));
        // Creating a form must not show it: both stay hidden until show() is called.
        QVERIFY(!Form1->isVisible());
        QVERIFY(!Form2->isVisible());
        Form1->show();
        // Waits until the window system has really exposed the window; show() alone may return
        // before that.
        QVERIFY(QTest::qWaitForWindowExposed(Form1));
        QVERIFY(!Form2->isVisible());
    }

    // Depends on running before any slot that types, because it does not clear anything itself.
    void startsEmpty()
    {
        QVERIFY(entry()->text().isEmpty());
        QCOMPARE(reportList()->count(), 0);
        // child() stops the program when a control is missing, so this says that the memo exists
        // and is hidden.
        QVERIFY(!child<vcl::TMemo>(Form1, "Memo1")->isVisible());
        // Uses findChild and not child(), since here the absence of the control is what passes.
        QVERIFY(!Form1->findChild<QStatusBar *>());
        QVERIFY(!Form1->findChild<QToolBar *>());
    }

    // Types 1, 0, 0, 0 and then a backspace. "1" and "10" are no codes and leave the list empty,
    // "100" gives its report, "1000" replaces it, and the backspace brings the report of 100 back.
    void typingFollowsEveryChange()
    {
        clearEntry();
        entry()->setFocus();
        QTest::keyClick(entry(), Qt::Key_1);
        QCOMPARE(reportList()->count(), 0);
        QTest::keyClick(entry(), Qt::Key_0);
        QCOMPARE(reportList()->count(), 0);
        QTest::keyClick(entry(), Qt::Key_0);
        QCOMPARE(lines(reportList()), kReport100);
        QTest::keyClick(entry(), Qt::Key_0);
        QCOMPARE(lines(reportList()), kReport1000);
        QTest::keyClick(entry(), Qt::Key_Backspace);
        QCOMPARE(lines(reportList()), kReport100);
        // Both globals must be at -1 once the reports are written, although category and status
        // lines have just been shown.
        QCOMPARE(korvena::SelectedCategory, -1);
        QCOMPARE(korvena::SelectedStatus, -1);
        // The memo is hidden, but it still holds the status text of the latest report.
        QCOMPARE(child<vcl::TMemo>(Form1, "Memo1")->text(),
                 QStringLiteral("Разрешена к применению."));
    }

    // Changes the text without a key press: by setText, by insert and by cut. After setText the
    // cursor is at the end, so inserting "0d" after "16" makes "160d".
    void pastingAndCuttingAreChangesToo()
    {
        clearEntry();
        entry()->setText(QStringLiteral("16"));
        entry()->insert(QStringLiteral("0d"));
        QCOMPARE(reportList()->item(0)->text(), QStringLiteral("Пищевая добавка E-160d"));
        entry()->selectAll();
        entry()->cut();
        QCOMPARE(reportList()->count(), 4); // the empty text matches nothing
        // A capital D finds the same additive, and the title shows the code with its small letter.
        entry()->setText(QStringLiteral("160D"));
        QCOMPARE(reportList()->item(0)->text(), QStringLiteral("Пищевая добавка E-160d"));
    }

    // Asks for help twice, since the notice must replace what the list holds: appended, it would
    // give six lines the second time. The entry keeps its 102 throughout.
    void helpWritesItsNotice()
    {
        clearEntry();
        entry()->setText(QStringLiteral("102"));
        menuItem("Help1")->trigger();
        QCOMPARE(lines(reportList()), kHelp);
        menuItem("Help1")->trigger();
        QCOMPARE(lines(reportList()), kHelp);
        QCOMPARE(entry()->text(), QStringLiteral("102"));

        QTest::keyClick(entry(), Qt::Key_9); // 1029: a miss keeps the notice
        QCOMPARE(lines(reportList()), kHelp);
        // The text becomes 102 again, which is a change, so the report of 102 takes the place of
        // the notice.
        QTest::keyClick(entry(), Qt::Key_Backspace);
        QCOMPARE(reportList()->count(), 3);
        QCOMPARE(reportList()->item(0)->text(), QStringLiteral("Пищевая добавка E-102"));
    }

    // Opens the box twice, closing it first by its button and then by its window. The command does
    // not return while the box is up, so the check and the closing run from a timer inside
    // answerModal.
    void aboutIsModalAndComesBack()
    {
        clearEntry();
        const auto about = [] { menuItem("About1")->trigger(); };
        const auto check = [](QWidget *modal) {
            // The box is the same Form2 object in both rounds, not a new one made for each
            // showing.
            QCOMPARE(modal, static_cast<QWidget *>(Form2));
            // Keys sent to the main window while the box is up reach nothing.
            QTest::keyClick(Form1->windowHandle(), Qt::Key_5);
            // The 5 was sent to the window and not to the edit, because a key delivered straight
            // to a widget would pass the modal block by. Had it got through, the entry would now
            // hold "5".
            QVERIFY(entry()->text().isEmpty());
        };
        for (const bool byButton : {true, false}) {
            QVERIFY(answerModal(about, check, [byButton](QWidget *modal) {
                if (byButton)
                    QTest::mouseClick(child<QPushButton>(modal, "Button1"), Qt::LeftButton);
                else
                    modal->close();
            }));
            // Closing the box must hide it alone and leave the main window up.
            QVERIFY(!Form2->isVisible());
            QVERIFY(Form1->isVisible());
        }
    }

    // The first showing moves and resizes the box, the second just reads where it comes up. The
    // box keeps this geometry for the slots that follow.
    void aboutKeepsWhereTheUserLeftIt()
    {
        const auto about = [] { menuItem("About1")->trigger(); };
        const auto close = [](QWidget *modal) { modal->close(); };
        QVERIFY(answerModal(
            about, [](QWidget *modal) { modal->setGeometry(500, 420, 260, 170); }, close));
        // Filled by the check of the second showing, while the box is still up.
        QRect seen;
        QVERIFY(answerModal(
            about, [&seen](QWidget *modal) { seen = modal->geometry(); }, close));
        QCOMPARE(seen, QRect(500, 420, 260, 170));
    }

    // Pairs of a label and its exact text; the two blanks before the version number count.
    void aboutShowsTheProgram_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        QTest::newRow("Label7") << "Label7"
                                << "Программа:";
        QTest::newRow("Label8") << "Label8"
                                << "Korvena";
        QTest::newRow("Label2") << "Label2"
                                << "Версия:  1.03";
        QTest::newRow("Label3") << "Label3"
                                << "Разработчик:";
        QTest::newRow("Label4") << "Label4"
                                << "Проект Korvena";
        QTest::newRow("Label1") << "Label1"
                                << "E-mail: korvena@example.org";
    }

    // Reads the labels without opening the box, as their texts are there once the form is created.
    void aboutShowsTheProgram()
    {
        QFETCH(QString, name);
        QFETCH(QString, text);
        QCOMPARE(child<QLabel>(Form2, name.toLatin1().constData())->text(), text);
    }

    void aboutHasItsCaptionAndOk()
    {
        QCOMPARE(Form2->windowTitle(), QStringLiteral("О программе \"Korvena\""));
        QCOMPARE(child<QPushButton>(Form2, "Button1")->text(), QStringLiteral("Ok"));
    }

    // However long the paste, the field keeps only its beginning, up to the edit's limit, and
    // typing stops there; the longest code is far shorter, so such a text is never one.
    void entryHoldsALongLineUpToItsLimit()
    {
        // The edit's own constant is used, so the lengths below move with it if the limit changes.
        const qsizetype limit = vcl::TEdit::kMaxLength;
        QVERIFY(limit >= 4000);
        // With a limit of 4096 the lengths are 4095, 4096, 1048576 and 10485760: one below the
        // limit, the limit itself and two far beyond it.
        for (const qsizetype length : {limit - 1, limit, qsizetype(1) << 20, qsizetype(10) << 20}) {
            clearEntry();
            // Goes through the clipboard, the way a user would bring in such a text.
            QApplication::clipboard()->setText(QString(length, QLatin1Char('1')));
            entry()->paste();
            QCOMPARE(entry()->text(), QString(qMin(length, limit), QLatin1Char('1')));
            QTest::keyClick(entry(), Qt::Key_2);
            // After 4095 characters the typed 2 still fits and makes 4096; in the other three
            // cases the size stays at 4096.
            QCOMPARE(entry()->text().size(), qMin(length + 1, limit));
            QCOMPARE(reportList()->count(), 0);
        }
        // Leaves no long text behind for the slots that follow.
        entry()->clear();
    }

    void oddTextsMatchNothing_data()
    {
        QTest::addColumn<QString>("text");
        // Half of a surrogate pair, which is no character by itself and has no valid UTF-8 form.
        const QChar lowSurrogate(0xDC00);
        const QChar highSurrogate(0xD83D);
        QTest::newRow("loneLowSurrogate") << QStringLiteral("102") + lowSurrogate;
        QTest::newRow("loneHighSurrogate") << highSurrogate + QStringLiteral("102");
        QTest::newRow("surrogateInside")
            << QStringLiteral("10") + highSurrogate + QStringLiteral("2");
        QTest::newRow("controlCharacters") << QStringLiteral("102\x01\x1b");
        QTest::newRow("nul") << QStringLiteral("102") + QChar(0);
        QTest::newRow("rightToLeftMark") << QStringLiteral("\u200F102");
        // The override mark makes the digits 201 appear as 102 on the screen, while the stored
        // order remains 201.
        QTest::newRow("rightToLeftOverride") << QStringLiteral("\u202E201");
        // The blank in the literal is removed again, so the text is 1, a combining acute accent
        // and 02.
        QTest::newRow("combiningMark") << QStringLiteral("1\u0301 02").remove(u' ');
        QTest::newRow("emoji") << QStringLiteral("102\U0001F600");
        // The digits one, zero and two in Arabic-Indic form: a number of the same value, but not
        // the characters of the code.
        QTest::newRow("arabicDigits") << QStringLiteral("\u0661\u0660\u0662");
        QTest::newRow("zeroWidthSpace") << QStringLiteral("10\u200B2");
        QTest::newRow("empty") << QString();
    }

    // Whatever reaches the field, a report changes only on an exact code. The rows would read
    // 102 or 201 with their odd characters dropped (or their digits read as numbers), and the
    // report shown is another code's, so a look-up that tidied the text first would replace it.
    void oddTextsMatchNothing()
    {
        QFETCH(QString, text);
        clearEntry();
        // Puts a known report on the list first. Had the list been empty, a look-up that wrongly
        // cleared it would go unnoticed.
        entry()->setText(QStringLiteral("240"));
        const QStringList report = lines(reportList());
        QCOMPARE(report.value(0), QStringLiteral("Пищевая добавка E-240"));
        // Catches a look-up that leaves the list alone but has already written a new status to the
        // hidden memo.
        const QString staged = child<vcl::TMemo>(Form1, "Memo1")->text();
        // A paste leaves NUL out (see paste_test.cpp), so a NUL reaches the field only when the
        // program sets the text.
        if (!text.contains(QChar(u'\0'))) {
            QApplication::clipboard()->setText(text);
            // Selecting all makes the paste replace 240; otherwise the odd text would be added to
            // it.
            entry()->selectAll();
            entry()->paste();
        }
        // The same text goes in a second time by setText, which covers the way in that the
        // clipboard does not use.
        entry()->setText(text);
        QCOMPARE(lines(reportList()), report);
        QCOMPARE(child<vcl::TMemo>(Form1, "Memo1")->text(), staged);
        QCOMPARE(korvena::SelectedCategory, -1);
        QCOMPARE(korvena::SelectedStatus, -1);
    }

    // Positions are relative to the client area, so the menu bar's height is not part of them. The
    // picture starts at the corner and is 296 by 133, the whole of that area.
    void controlsStandWhereDesigned_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("geometry");
        QTest::newRow("Edit1") << "Edit1" << QRect(240, 8, 49, 21);
        QTest::newRow("ListBox1") << "ListBox1" << QRect(0, 56, 289, 65);
        QTest::newRow("Memo1") << "Memo1" << QRect(64, 16, 25, 17);
        QTest::newRow("Image1") << "Image1" << QRect(0, 0, 296, 133);
    }

    // A missing control stops the program in child() instead of giving an empty rectangle.
    void controlsStandWhereDesigned()
    {
        QFETCH(QString, name);
        QFETCH(QRect, geometry);
        QCOMPARE(child<QWidget>(Form1, name.toLatin1().constData())->geometry(), geometry);
    }

    void windowsHaveTheirDesignedSize()
    {
        // The designed size is that of the client area; the 19 pixels of the menu bar come on top
        // of it.
        QCOMPARE(Form1->centralWidget()->size(), QSize(296, 133));
        QCOMPARE(child<QMenuBar>(Form1, "MainMenu1")->height(), 19);
        QCOMPARE(Form1->pos(), QPoint(300, 200));
        // The blank at the front and the full stop at the end belong to the title.
        QCOMPARE(Form1->windowTitle(), QStringLiteral(" Индексы пищевых ингредиентов."));
    }

    // Uses code 103 because its report has four lines, and the loop reads four items. Their tops
    // must be at 0, 13, 26 and 39.
    void reportLinesAreThirteenPixelsHigh()
    {
        clearEntry();
        entry()->setText(QStringLiteral("103"));
        for (int row = 0; row < 4; ++row)
            QCOMPARE(reportList()->visualItemRect(reportList()->item(row)).top(), row * 13);
    }

    void labelsFitTheirTexts_data()
    {
        // The column is declared as QWidget *, and QTest checks the type of each value put into a
        // row, so the form pointers are cast to exactly that.
        QTest::addColumn<QWidget *>("form");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QPoint>("corner");
        QTest::addColumn<int>("designedWidth");
        QTest::newRow("prompt") << static_cast<QWidget *>(Form1) << "Label1" << QPoint(16, 8)
                                << 218;
        QTest::newRow("heading") << static_cast<QWidget *>(Form1) << "Label2" << QPoint(8, 40)
                                 << 86;
        QTest::newRow("program") << static_cast<QWidget *>(Form2) << "Label7" << QPoint(5, 10)
                                 << 88;
        QTest::newRow("version") << static_cast<QWidget *>(Form2) << "Label2" << QPoint(5, 28)
                                 << 81;
        QTest::newRow("developer")
            << static_cast<QWidget *>(Form2) << "Label3" << QPoint(5, 45) << 81;
    }

    // Measures a label while its form is shown and judges it afterwards, so the about box is up
    // for just a moment.
    void labelsFitTheirTexts()
    {
        QFETCH(QWidget *, form);
        QFETCH(QString, name);
        QFETCH(QPoint, corner);
        QFETCH(int, designedWidth);
        // Form1 is already up and must stay so, while Form2 has to be hidden again.
        const bool wasShown = form->isVisible();
        form->show(); // a label takes its text's width when it is shown
        auto *label = child<QLabel>(form, name.toLatin1().constData());
        // The label's neighbours are the direct children of this widget. The loop below asks
        // isVisibleTo(form), which also holds when the form itself is hidden again, and still
        // leaves out controls hidden on their own. The picture is skipped because it lies under
        // everything.
        const QWidget *clientArea = label->parentWidget();
        const QRect geometry = label->geometry();
        // Done before the comparisons, because a failed one returns at once and would leave the
        // about box on the screen.
        if (!wasShown)
            form->hide();
        QCOMPARE(geometry.topLeft(), corner);
        // The box ends before the next control: it covers no other control of its form.
        for (const QWidget *other : clientArea->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            if (other != label && other->isVisibleTo(form) &&
                !qobject_cast<const vcl::TImage *>(other))
                QVERIFY2(!geometry.intersects(other->geometry()), qPrintable(other->objectName()));
        // Fonts differ a little between systems, so six pixels either way are allowed: the prompt,
        // designed at 218, may be 212 to 224 wide.
        QVERIFY2(qAbs(geometry.width() - designedWidth) <= 6,
                 qPrintable(QStringLiteral("width %1").arg(geometry.width())));
    }

    void promptNeverReachesTheEntry()
    {
        const QWidget *prompt = child<QLabel>(Form1, "Label1");
        // right() is the last column inside the label. From x 16 a width of 224 ends at 239, which
        // still passes against the entry's 240.
        QVERIFY(prompt->geometry().right() < child<QWidget>(Form1, "Edit1")->x());
    }

    void pictureAndLabelsArePainted()
    {
        // Grabs the client area without the menu bar, so the pixel positions are the same as the
        // controls' coordinates.
        const QImage shot = Form1->centralWidget()->grab().toImage();
        QCOMPARE(shot.pixelColor(150, 45), QColor(251, 230, 247)); // the ground
        // The ink of the first E-111, top-left at (217, 28), is its own turquoise.
        int turquoise = 0;
        // Looks at 13 by 12 pixels and counts those of exactly this colour; more than 10 of the
        // 156 must have it.
        for (int y = 28; y < 40; ++y)
            for (int x = 217; x < 230; ++x)
                turquoise += shot.pixelColor(x, y) == QColor(58, 232, 173);
        QVERIFY2(turquoise > 10, qPrintable(QString::number(turquoise)));
        // The prompt stands on a white box over the picture, its text black.
        const QRect box = child<QWidget>(Form1, "Label1")->geometry();
        int white = 0;
        int black = 0;
        // bottom() and right() lie inside the rectangle, hence the <= in both loops.
        for (int y = box.top(); y <= box.bottom(); ++y)
            for (int x = box.left(); x <= box.right(); ++x) {
                // Just pure white and pure black are counted. Smoothed edges of letters are
                // neither, so the limits below ask for half the box and for 100 pixels, not for a
                // full share.
                white += shot.pixelColor(x, y) == Qt::white;
                black += shot.pixelColor(x, y) == Qt::black;
            }
        QVERIFY(white > box.width() * box.height() / 2);
        QVERIFY(black > 100);
    }

    void resizingMovesOnlyThePicture()
    {
        // Kept so that the slots after this one find the window at its designed size.
        const QSize designed = Form1->size();
        Form1->resize(420, 300);
        // The new layout may arrive with a later event, so this retries until the picture fills
        // the client area.
        QTRY_COMPARE(child<QWidget>(Form1, "Image1")->size(), Form1->centralWidget()->size());
        QCOMPARE(child<QWidget>(Form1, "Edit1")->geometry(), QRect(240, 8, 49, 21));
        QCOMPARE(child<QWidget>(Form1, "ListBox1")->geometry(), QRect(0, 56, 289, 65));
        // Past the picture's right edge the window shows its own face, not a stretched picture.
        const QImage shot = Form1->centralWidget()->grab().toImage();
        // The bitmap is 300 pixels wide, so column 350 lies beyond it. Were the picture stretched,
        // the ground colour would be here too.
        QVERIFY(shot.pixelColor(350, 20) != QColor(251, 230, 247));
        QCOMPARE(shot.pixelColor(150, 45), QColor(251, 230, 247));
        Form1->resize(designed);
    }

    void rightClickOpensNoMenu_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("picture") << "Image1";
        QTest::newRow("prompt") << "Label1";
        QTest::newRow("heading") << "Label2";
        QTest::newRow("list") << "ListBox1";
        QTest::newRow("menuBar") << "MainMenu1";
    }

    // The entry is not among the rows, since it keeps its ordinary context menu.
    void rightClickOpensNoMenu()
    {
        QFETCH(QString, name);
        QWidget *target = child<QWidget>(Form1, name.toLatin1().constData());
        // An item view takes its mouse events on its viewport, so for the list the click has to go
        // there.
        QWidget *receiver =
            name == u"ListBox1" ? static_cast<QListWidget *>(target)->viewport() : target;
        QTest::mouseClick(receiver, Qt::RightButton, {}, QPoint(3, 3));
        // Gives a menu that would open from the event loop a moment to come up before none is
        // expected.
        QTest::qWait(20);
        QVERIFY(QApplication::activePopupWidget() == nullptr);
    }

    // Neither control has a caption of its own, so the name a screen reader speaks must be the
    // text of the label that belongs to it.
    void screenReaderNamesTheControls()
    {
        QAccessibleInterface *field = QAccessible::queryAccessibleInterface(entry());
        QVERIFY(field);
        QCOMPARE(field->text(QAccessible::Name), QStringLiteral("Введите номер ингредиента:"));
        QAccessibleInterface *report = QAccessible::queryAccessibleInterface(reportList());
        QVERIFY(report);
        QCOMPARE(report->text(QAccessible::Name), QStringLiteral("Пояснение:"));
        QCOMPARE(entry()->contextMenuPolicy(), Qt::DefaultContextMenu);
    }

    // A report replaces the list (its children change) and adds its lines one by one; a miss
    // says nothing, as it changes nothing.
    void reportChangesAreAnnounced_data()
    {
        QTest::addColumn<QString>("entered");
        QTest::addColumn<QStringList>("events");
        // One Reorder for the replaced list, then one Created for each line with its index from 0.
        const QStringList threeLines = {"Reorder", "Created 0", "Created 1", "Created 2"};
        QTest::newRow("code 102") << "102" << threeLines;
        QTest::newRow("code 1000, four lines") << "1000" << threeLines + QStringList{"Created 3"};
        QTest::newRow("help notice") << "" << threeLines;
        // 1020 is no code, so the report already on the list stays and no event may come.
        QTest::newRow("miss") << "1020" << QStringList();
    }

    void reportChangesAreAnnounced()
    {
        QFETCH(QString, entered);
        QFETCH(QStringList, events);
        // Qt passes on accessibility events only while a screen reader's bus is there: the
        // accessibility_events test runs this under an X server with one.
        if (!qEnvironmentVariableIsSet("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"))
            QSKIP("no accessibility bus here");
        // Accessibility is switched on from outside while the program runs, so the test waits up
        // to ten seconds for it.
        QTRY_VERIFY_WITH_TIMEOUT(QAccessible::isActive(), 10000);
        clearEntry();
        // Puts a report on the list before recording starts, so that there is something to
        // replace, and a miss has something to leave alone.
        entry()->setText(QStringLiteral("100"));
        reportEvents.clear();
        QAccessible::installUpdateHandler(recordReportEvent);
        // A row without a code runs the Help command instead of entering a text.
        if (entered.isEmpty())
            menuItem("Help1")->trigger();
        else
            entry()->setText(entered);
        // Taken out before the comparison, which returns at once when it fails, so that no later
        // slot is recorded.
        QAccessible::installUpdateHandler(nullptr);
        QCOMPARE(reportEvents, events);
    }

    // The about box is a dialog to a screen reader, and its texts come in reading order.
    void aboutBoxReadsAsADialog()
    {
        // The names are in the order the texts must be read, which is not the order of their
        // numbers.
        QStringList expected;
        for (const char *name :
             {"Label7", "Label8", "Label2", "Label3", "Label4", "Label1", "Label5", "Label6"})
            expected.append(child<QLabel>(Form2, name)->text());
        expected.append(QStringLiteral("Ok"));
        QStringList read;
        QAccessible::Role role = QAccessible::NoRole;
        // The tree is read while the box is up, and the results are compared after it has closed:
        // a failed comparison inside the check would leave just the check and not the test.
        QVERIFY(answerModal([] { menuItem("About1")->trigger(); },
                            [&](QWidget *modal) {
                                QAccessibleInterface *box =
                                    QAccessible::queryAccessibleInterface(modal);
                                role = box->role();
                                for (int index = 0; index < box->childCount(); ++index) {
                                    QAccessibleInterface *area = box->child(index);
                                    // The labels and the button are children of the client area,
                                    // so other children of the box are passed over.
                                    if (area->role() != QAccessible::Client)
                                        continue;
                                    for (int at = 0; at < area->childCount(); ++at) {
                                        read.append(area->child(at)->text(QAccessible::Name));
                                        // The index must lead back to the same child, or a reader
                                        // moving from one text to the next would lose its place.
                                        QCOMPARE(area->indexOfChild(area->child(at)), at);
                                    }
                                }
                            },
                            [](QWidget *modal) { modal->close(); }));
        QCOMPARE(role, QAccessible::Dialog);
        QCOMPARE(read, expected);
        // Hidden again, its controls have no place on the screen, and are all still there.
        QAccessibleInterface *hidden =
            QAccessible::queryAccessibleInterface(Form2->centralWidget());
        // Eight labels and the button make nine children, the last of them at index 8.
        QCOMPARE(hidden->childCount(), int(expected.size()));
        QVERIFY(hidden->child(int(expected.size()) - 1));
        // The main window must keep the role of a window; just the about box is a dialog.
        QCOMPARE(QAccessible::queryAccessibleInterface(Form1)->role(), QAccessible::Window);
    }

    void picturesAreAsDrawn()
    {
        QFile bitmap(QStringLiteral(":/pictures/background.bmp"));
        QVERIFY(bitmap.open(QIODevice::ReadOnly));
        // Reads the file's own header, because a loaded QImage need not have the depth that was
        // stored. The first 30 bytes reach to the end of the bit depth, a two-byte field at offset
        // 28 whose low byte comes first.
        const QByteArray header = bitmap.read(30);
        QCOMPARE(header.left(2), QByteArray("BM"));
        QCOMPARE(static_cast<int>(header[28]), 24); // bits per pixel
        const QImage background(QStringLiteral(":/pictures/background.bmp"));
        // A little larger than the client area of 296 by 133, so at the designed size its right
        // and lower edges are cut off.
        QCOMPARE(background.size(), QSize(300, 150));
        QCOMPARE(background.pixelColor(0, 0), QColor(251, 230, 247));

        const QImage icon(QStringLiteral(":/MAINICON.png"));
        QCOMPARE(icon.size(), QSize(32, 32));
        // colorCount() is 0 for an image without a colour table, so the lower bound demands an
        // indexed icon and the upper one at most 16 colours.
        QVERIFY(icon.colorCount() > 0 && icon.colorCount() <= 16);
        QCOMPARE(icon.pixelColor(0, 0), QColor(0, 255, 0));
        // Both windows show the icon as it was drawn, pixel for pixel.
        const QImage drawn = QImage(QStringLiteral(KORVENA_PICTURES "/korvena.png"))
                                 .convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(drawn.size(), QSize(32, 32));
        // The window icons are brought to the same format as the drawn one, so that equal pixels
        // compare equal however each image was stored.
        for (const QWidget *form : {static_cast<QWidget *>(Form1), static_cast<QWidget *>(Form2)})
            QCOMPARE(
                form->windowIcon().pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32),
                drawn);
    }

    // Last: the Exit command ends the event loop, and so does closing the main window.
    void closingTheMainWindowEndsTheRun_data()
    {
        QTest::addColumn<bool>("byExit");
        QTest::newRow("exitCommand") << true;
        QTest::newRow("closeBox") << false;
    }

    // Runs the real event loop once for each row. The first run leaves the main window hidden, so
    // in the second one Run must show it again before the timer looks.
    void closingTheMainWindowEndsTheRun()
    {
        QFETCH(bool, byExit);
        // Queued before Run and delivered by its loop, so the command comes when there is a loop
        // to end.
        QTimer::singleShot(0, [byExit] {
            QVERIFY(Form1->isVisible());
            if (byExit)
                menuItem("Exit1")->trigger();
            else
                Form1->close();
        });
        // Comes back just when the loop has ended, so reaching the next line is itself part of
        // what is tested.
        Application->Run();
        QVERIFY(!Form1->isVisible());
    }
};

// Supplies main() with the application object set up before the first slot; the forms are left for
// initTestCase to create.
KORVENA_FORMS_TEST_MAIN(MainWindowTest)

#include "forms_test.moc"
