// SPDX-License-Identifier: MIT
// Text pasted or dropped into the entry field keeps its first line, without NUL characters, so a
// code copied together with its line break gives that code's report; text typed or set by the
// program is taken as it is, and the look-up stays exact.
#include "form_helpers.h"
#include "forms/Korvena1.h"
#include "forms/Korvena2.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>
#include <QTest>

using namespace korvena::testing;

namespace {

// Drives the entry field through five ways text can reach it and compares the field's content, and
// in most tests the report list, with what should remain. A Way and a text go into bringIn(),
// which acts the way a user or the program would, so the tests need only check the result. The
// forms are created once and shared, so each test begins by clearing the field, and bringIn()
// overwrites the clipboard on every call.
enum class Way
{
    CtrlV,
    ShiftInsert,
    PasteSlot,
    ContextMenu,
    Drop
};

// Brings text into the entry field the way a user or the program would.
void bringIn(Way way, const QString &text)
{
    QApplication::clipboard()->setText(text);
    switch (way) {
    case Way::CtrlV:
        QTest::keyClick(entry(), Qt::Key_V, Qt::ControlModifier);
        break;
    case Way::ShiftInsert:
        QTest::keyClick(entry(), Qt::Key_Insert, Qt::ShiftModifier);
        break;
    case Way::PasteSlot:
        entry()->paste();
        break;
    case Way::ContextMenu: {
        const QPoint at(5, 5);
        QContextMenuEvent request(QContextMenuEvent::Mouse, at, entry()->mapToGlobal(at));
        QApplication::sendEvent(entry(), &request);
        // The menu is looked up as soon as sendEvent() returns, so it has to be open by then
        // without blocking the caller.
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        // On failure QVERIFY returns from bringIn() only. The calling test goes on unless it asks
        // QTest::currentTestFailed().
        QVERIFY(menu);
        QAction *pasting = nullptr;
        // Qt may add the shortcut after the label, so only the start is compared. The label goes
        // through QLineEdit's own translation context to match the menu in a translated program
        // too.
        for (QAction *action : menu->actions())
            if (action->text().startsWith(QLineEdit::tr("&Paste")))
                pasting = action;
        QVERIFY(pasting);
        pasting->trigger();
        menu->close();
        break;
    }
    case Way::Drop: {
        // With the clipboard emptied, text that turns up in the field can only have come from the
        // drag.
        QApplication::clipboard()->clear();
        QMimeData dragged;
        dragged.setText(text);
        const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction;
        // The enter event must come first, because QApplication passes a drop on to the widget
        // that accepted the drag.
        QDragEnterEvent enter(QPoint(5, 5), actions, &dragged, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(entry(), &enter);
        QDropEvent drop(QPointF(5, 5), actions, &dragged, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(entry(), &drop);
        break;
    }
    }
}

} // namespace

// Lets a Way travel through the test table as a QVariant. It stands at global scope, as the macro
// requires, and before the first addColumn<Way>().
Q_DECLARE_METATYPE(Way)

class PasteTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        createAndShowForms();
        QVERIFY(QTest::qWaitForWindowExposed(Form1));
    }

    // QTest pairs this with the test of the same name by the _data suffix. Every way is crossed
    // with every text, 5 × 13 = 65 rows, named like "drop/crLfAtEnd".
    void pastedTextKeepsItsFirstLine_data()
    {
        QTest::addColumn<Way>("way");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("kept");
        // Breaks at the start are skipped rather than taken as an empty first line, so "\n102\n"
        // keeps "102". An empty kept means the text held nothing but breaks or NULs.
        const struct
        {
            const char *name;
            QString text;
            QString kept;
        } texts[] = {
            {"lineFeedAtEnd", QStringLiteral("102\n"), QStringLiteral("102")},
            {"secondLine", QStringLiteral("102\n103"), QStringLiteral("102")},
            {"crLfAtEnd", QStringLiteral("102\r\n"), QStringLiteral("102")},
            {"carriageReturnAtEnd", QStringLiteral("102\r"), QStringLiteral("102")},
            {"crLfBetween", QStringLiteral("160d\r\n103\r\n"), QStringLiteral("160d")},
            {"lineSeparatorAtEnd", QStringLiteral("102\u2028"), QStringLiteral("102")},
            {"breakBefore", QStringLiteral("\n102\n"), QStringLiteral("102")},
            {"breakAlone", QStringLiteral("\r\n"), QString()},
            {"noBreak", QStringLiteral("160d"), QStringLiteral("160d")},
            {"nulBefore", QChar(u'\0') + QStringLiteral("102"), QStringLiteral("102")},
            {"nulsInside",
             QStringLiteral("1") + QChar(u'\0') + QStringLiteral("0") + QChar(u'\0') +
                 QChar(u'\0') + QStringLiteral("2"),
             QStringLiteral("102")},
            {"nulAfterFirstLine",
             QStringLiteral("102") + QChar(u'\0') + QStringLiteral("\n") + QChar(u'\0'),
             QStringLiteral("102")},
            {"nulAlone", QString(QChar(u'\0')), QString()},
        };
        const struct
        {
            const char *name;
            Way way;
        } ways[] = {{"ctrlV", Way::CtrlV},
                    {"shiftInsert", Way::ShiftInsert},
                    {"pasteSlot", Way::PasteSlot},
                    {"contextMenu", Way::ContextMenu},
                    {"drop", Way::Drop}};
        for (const auto &way : ways)
            for (const auto &text : texts)
                QTest::addRow("%s/%s", way.name, text.name) << way.way << text.text << text.kept;
    }

    void pastedTextKeepsItsFirstLine()
    {
        QFETCH(Way, way);
        QFETCH(QString, text);
        QFETCH(QString, kept);
        clearEntry();
        bringIn(way, text);
        // A failed check inside bringIn() would otherwise be followed by misleading comparisons
        // here.
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(entry()->text(), kept);
        // With nothing kept the list must stay empty, so there is no first item to read.
        if (kept.isEmpty())
            QCOMPARE(reportList()->count(), 0);
        else
            QCOMPARE(reportList()->item(0)->text(),
                     QStringLiteral("Пищевая добавка E-") + kept.toLower());
    }

    // A paste over a selection replaces it, as any paste does; a bare break, with no line
    // before it, replaces it with nothing.
    void pasteReplacesTheSelection()
    {
        const QString pasted[] = {QStringLiteral("102\n"), QStringLiteral("\r\n")};
        for (const QString &text : pasted) {
            clearEntry();
            entry()->setText(QStringLiteral("10299"));
            // Selects the "99" at the end of "10299".
            entry()->setSelection(3, 2);
            bringIn(Way::CtrlV, text);
            // trimmed() strips the break from the pasted text, so the two rounds expect "102102"
            // and "102".
            QCOMPARE(entry()->text(), QStringLiteral("102") + text.trimmed());
        }
    }

    // Each paste is undone by itself, not together with the typing before or after it.
    void pasteIsOneUndoStep()
    {
        // Without a selection the field goes "19", "1902", "19023". With the 9 selected it goes
        // "19", "102", "1023", and the second undo must bring the 9 back in the same step that
        // removes the pasted text.
        for (const bool selected : {false, true}) {
            clearEntry();
            QTest::keyClicks(entry(), QStringLiteral("19"));
            if (selected)
                entry()->setSelection(2, -1); // the 9, selected leftwards
            bringIn(Way::CtrlV, QStringLiteral("02\n"));
            QTest::keyClicks(entry(), QStringLiteral("3"));
            QCOMPARE(entry()->text(), selected ? QStringLiteral("1023") : QStringLiteral("19023"));
            entry()->undo();
            QCOMPARE(entry()->text(), selected ? QStringLiteral("102") : QStringLiteral("1902"));
            entry()->undo();
            QCOMPARE(entry()->text(), QStringLiteral("19"));
        }
    }

    // A pasted text's code units come in as they are: a byte-order mark is a character like any.
    void byteOrderMarkComesInAsItIs()
    {
        for (const Way way : {Way::CtrlV, Way::Drop}) {
            clearEntry();
            bringIn(way, QStringLiteral("\uFEFF102\n"));
            QCOMPARE(entry()->text(), QStringLiteral("\uFEFF102"));
        }
    }

    void readOnlyFieldTakesNothing()
    {
        // The context menu is left out because a read-only QLineEdit offers no Paste action there,
        // and bringIn() would fail looking for it.
        for (const Way way : {Way::CtrlV, Way::ShiftInsert, Way::PasteSlot, Way::Drop}) {
            clearEntry();
            entry()->setReadOnly(true);
            bringIn(way, QStringLiteral("102\n"));
            // Made writable again before the checks, since a failing check returns at once and
            // would leave the shared field read-only for later tests.
            entry()->setReadOnly(false);
            QVERIFY(entry()->text().isEmpty());
            QCOMPARE(reportList()->count(), 0);
        }
    }

    // Only what comes from outside is cut: the program's own text stays whole, and a text
    // with a break is no code.
    void setTextKeepsItsBreaks()
    {
        clearEntry();
        entry()->setText(QStringLiteral("102\n"));
        QCOMPARE(entry()->text(), QStringLiteral("102\n"));
        entry()->clear();
        // insert() adds at the cursor instead of replacing the text, so the field is cleared first
        // to keep the earlier text out of the comparison.
        entry()->insert(QStringLiteral("102\r\n103"));
        QCOMPARE(entry()->text(), QStringLiteral("102\r\n103"));
        QCOMPARE(reportList()->count(), 0);
    }
};

KORVENA_FORMS_TEST_MAIN(PasteTest)

#include "paste_test.moc"
