// SPDX-License-Identifier: MIT
// The windows as a desktop user meets them, on Qt's offscreen platform: long report lines, the
// menu bar's height, the keyboard paths and the modal about box.
#include "form_helpers.h"
#include "vcl/qt/graphics.h"

#include <QHelpEvent>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleFactory>
#include <QToolTip>
#include <functional>
#include <memory>

using namespace korvena::testing;

namespace {

const QString kUntestedTail = QStringLiteral("нию в связи с незавершенностью комплекса испытаний.");

// Sends a tooltip request to the list's line at row and returns the tooltip shown, if any.
QString toolTipAt(QListWidget *list, int row)
{
    QToolTip::hideText();
    if (!QTest::qWaitFor([] { return !QToolTip::isVisible(); }))
        return QStringLiteral("(tooltip stays)");
    const QPoint at = list->visualItemRect(list->item(row)).center();
    QHelpEvent request(QEvent::ToolTip, at, list->viewport()->mapToGlobal(at));
    QApplication::sendEvent(list->viewport(), &request);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
}

// What the keyboard left behind: who has the focus, which menu bar item is highlighted, whether
// a control shows its focus mark, the entry's text, and whether a modal form was still up.
struct KeyOutcome
{
    QString focus;
    QStringList highlighted;
    bool marked = false;
    QString entryText;
    bool modalOpen = false;
};

QStringList highlightedItems()
{
    auto *bar = child<QMenuBar>(Form1, "MainMenu1");
    const QImage shot = bar->grab().toImage();
    const QColor highlight = bar->palette().color(QPalette::Highlight);
    QStringList items;
    for (QAction *item : bar->actions()) {
        const QRect place = bar->actionGeometry(item) & shot.rect();
        int lit = 0;
        for (int y = place.top(); y <= place.bottom(); ++y)
            for (int x = place.left(); x <= place.right(); ++x)
                lit += shot.pixelColor(x, y) == highlight;
        if (lit > place.width() * place.height() / 3)
            items.append(item->text());
    }
    return items;
}

// Whether the control looks different with the focus than without it.
bool showsFocusMark(QWidget *control)
{
    QWidget *painted = control;
    if (auto *view = qobject_cast<QAbstractScrollArea *>(control))
        painted = view->viewport();
    const QImage focused = painted->grab().toImage();
    control->clearFocus();
    const QImage unfocused = painted->grab().toImage();
    control->setFocus(Qt::OtherFocusReason);
    return focused != unfocused;
}

KeyOutcome readOutcome(const QString &markOn)
{
    KeyOutcome outcome;
    QWidget *focus = QApplication::focusWidget();
    outcome.focus = focus ? focus->objectName() : QString();
    outcome.highlighted = highlightedItems();
    outcome.marked = focus && focus->objectName() == markOn && showsFocusMark(focus);
    outcome.entryText = entry()->text();
    outcome.modalOpen = QApplication::activeModalWidget() != nullptr;
    return outcome;
}

// Presses the keys one by one, each from the event loop, so that a key that opens a modal form
// does not hold back the ones meant for it; reads the outcome after the last key and then
// closes any modal form still open, so that a fault fails the test in seconds instead of
// hanging it.
KeyOutcome pressKeys(const QList<int> &keys, const QString &markOn)
{
    struct Run
    {
        QList<int> pending;
        QString markOn;
        KeyOutcome outcome;
        bool done = false;
        std::function<void()> step;
    };
    auto run = std::make_shared<Run>();
    run->pending = keys;
    run->markOn = markOn;
    run->step = [weak = std::weak_ptr<Run>(run)] {
        const auto self = weak.lock();
        if (!self)
            return;
        if (!self->pending.isEmpty()) {
            const auto key = static_cast<Qt::Key>(self->pending.takeFirst());
            QTimer::singleShot(30, self->step); // first: this key may open a modal form
            const Qt::KeyboardModifiers modifiers =
                key == Qt::Key_Alt ? Qt::AltModifier : Qt::NoModifier;
            if (QWindow *target = QGuiApplication::focusWindow())
                QTest::keyClick(target, key, modifiers);
            return;
        }
        self->outcome = readOutcome(self->markOn);
        if (QWidget *modal = QApplication::activeModalWidget())
            modal->close();
        self->done = true;
    };
    QTimer::singleShot(0, run->step);
    if (!QTest::qWaitFor([&] { return run->done; }, 10000)) {
        if (QWidget *modal = QApplication::activeModalWidget())
            modal->close();
        run->outcome.focus = QStringLiteral("(timed out)");
    }
    KeyOutcome outcome = run->outcome;
    run->step = nullptr; // the lambda holds the run only weakly; this ends the cycle
    return outcome;
}

} // namespace

class DesktopTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        createAndShowForms();
        QVERIFY(QTest::qWaitForWindowExposed(Form1));
    }

    // The layer's colours are Fusion's light ones, every role set so no theme fills one in.
    void paletteIsTheLightOne()
    {
        const std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
        const QPalette light = fusion->standardPalette(); // no platform theme here
        const QPalette &layer = vcl::StandardPalette();
        for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
            for (int role = 0; role < QPalette::NColorRoles; ++role) {
                const auto colorRole = static_cast<QPalette::ColorRole>(role);
                if (colorRole == QPalette::NoRole)
                    continue;
                QVERIFY2(layer.isBrushSet(group, colorRole), qPrintable(QString::number(role)));
                QCOMPARE(layer.color(group, colorRole), light.color(group, colorRole));
                QCOMPARE(QApplication::palette().color(group, colorRole),
                         light.color(group, colorRole));
            }
    }

    void longLinesAreCut_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("extraLines");
        QTest::addColumn<QList<int>>("cutRows");
        QTest::addColumn<bool>("scrollsDown");
        // Statuses 7, 13, 14 and 15 have a second line wider than the list.
        QTest::newRow("462 status 15") << "462" << 0 << QList<int>{2, 3} << false;
        QTest::newRow("311 status 13") << "311" << 0 << QList<int>{3} << false;
        QTest::newRow("213 status 7") << "213" << 0 << QList<int>{2, 3} << false;
        QTest::newRow("102 short lines") << "102" << 0 << QList<int>{} << false;
        // Four 13-pixel lines fit into 65 pixels; a fifth and sixth do not.
        QTest::newRow("462 and two more lines") << "462" << 2 << QList<int>{2, 3} << true;
    }

    void longLinesAreCut()
    {
        QFETCH(QString, code);
        QFETCH(int, extraLines);
        QFETCH(QList<int>, cutRows);
        QFETCH(bool, scrollsDown);
        clearEntry();
        entry()->setText(code);
        QListWidget *list = reportList();
        for (int line = 0; line < extraLines; ++line)
            list->addItem(QStringLiteral("Ещё одна строка"));
        QTest::qWait(50); // the scroll bars follow once the items are laid out
        QVERIFY(!list->horizontalScrollBar()->isVisible());
        QCOMPARE(list->horizontalScrollBar()->maximum(), 0);
        QCOMPARE(list->verticalScrollBar()->isVisible(), scrollsDown);
        const int shown = qMin(list->count(), 4);
        QCOMPARE(list->visualItemRect(list->item(shown - 1)).bottom() + 1, shown * 13);
        QVERIFY(shown * 13 <= list->viewport()->height());

        for (int row = 0; row < list->count(); ++row) {
            const QString tip = toolTipAt(list, row);
            if (cutRows.contains(row)) {
                // The tooltip and a screen reader give the whole line, not what is seen of it.
                QCOMPARE(tip, list->item(row)->text());
                QVERIFY(tip.endsWith(u'.') || tip.endsWith(u'-'));
            } else {
                QVERIFY2(tip.isEmpty(), qPrintable(QStringLiteral("row %1: %2").arg(row).arg(tip)));
            }
        }
        // Cut at the edge, with no ellipsis in its place: the last column of the line's row
        // carries ink when the line is cut.
        const QImage shot = list->viewport()->grab().toImage();
        for (const int cutRow : cutRows) {
            const QRect line = list->visualItemRect(list->item(cutRow));
            const QColor ground = shot.pixelColor(line.right() - 1, line.top());
            int ink = 0;
            for (int x = line.right() - 12; x < line.right() - 1; ++x)
                for (int y = line.top(); y <= line.bottom(); ++y)
                    ink += shot.pixelColor(x, y) != ground;
            QVERIFY2(ink > 5, qPrintable(QString::number(ink)));
        }
    }

    void keyboardPaths_data()
    {
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<QString>("focus");
        QTest::addColumn<QStringList>("highlighted");
        QTest::addColumn<QString>("markOn");
        QTest::addColumn<QString>("entryText");
        QTest::addColumn<bool>("modalOpen");
        using K = QList<int>;
        const QStringList none;
        const QStringList about = {QStringLiteral("About")};
        QTest::newRow("F10 marks the first item") << K{Qt::Key_F10} << "MainMenu1" << about << ""
                                                  << "" << false;
        QTest::newRow("Alt marks the first item") << K{Qt::Key_Alt} << "MainMenu1" << about << ""
                                                  << "" << false;
        QTest::newRow("Right moves the mark")
            << K{Qt::Key_F10, Qt::Key_Right} << "MainMenu1" << QStringList{"Help"} << ""
            << "" << false;
        QTest::newRow("Escape gives the field back")
            << K{Qt::Key_F10, Qt::Key_Escape, Qt::Key_5} << "Edit1" << none << ""
            << "5" << false;
        QTest::newRow("F10 again gives the field back")
            << K{Qt::Key_F10, Qt::Key_F10, Qt::Key_7} << "Edit1" << none << ""
            << "7" << false;
        QTest::newRow("Return on the item opens About with Ok marked")
            << K{Qt::Key_F10, Qt::Key_Return} << "Button1" << none << "Button1"
            << "" << true;
        QTest::newRow("Return clicks Ok, the field has the focus again")
            << K{Qt::Key_F10, Qt::Key_Return, Qt::Key_Return, Qt::Key_1, Qt::Key_0, Qt::Key_2}
            << "Edit1" << none << ""
            << "102" << false;
        QTest::newRow("Enter clicks Ok")
            << K{Qt::Key_F10, Qt::Key_Return, Qt::Key_Enter, Qt::Key_3} << "Edit1" << none << ""
            << "3" << false;
        QTest::newRow("Space clicks Ok")
            << K{Qt::Key_F10, Qt::Key_Return, Qt::Key_Space, Qt::Key_4} << "Edit1" << none << ""
            << "4" << false;
        QTest::newRow("Escape does not close About")
            << K{Qt::Key_F10, Qt::Key_Return, Qt::Key_Escape} << "Button1" << none << ""
            << "" << true;
        QTest::newRow("Tab shows the mark in the empty list")
            << K{Qt::Key_Tab} << "ListBox1" << none << "ListBox1"
            << "" << false;
    }

    void keyboardPaths()
    {
        QFETCH(QList<int>, keys);
        QFETCH(QString, focus);
        QFETCH(QStringList, highlighted);
        QFETCH(QString, markOn);
        QFETCH(QString, entryText);
        QFETCH(bool, modalOpen);
        clearEntry();
        Form1->activateWindow();
        entry()->setFocus(Qt::OtherFocusReason);
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(entry()));

        const KeyOutcome outcome = pressKeys(keys, markOn);
        QCOMPARE(outcome.focus, focus);
        QCOMPARE(outcome.highlighted, highlighted);
        QCOMPARE(outcome.marked, !markOn.isEmpty());
        QCOMPARE(outcome.entryText, entryText);
        QCOMPARE(outcome.modalOpen, modalOpen);
        // The mouse over an item marks it as well.
        if (keys.size() == 1 && keys.front() == Qt::Key_Tab) {
            auto *bar = child<QMenuBar>(Form1, "MainMenu1");
            const auto hover = [bar](QPoint at) {
                QMouseEvent move(QEvent::MouseMove, at, bar->mapToGlobal(at), Qt::NoButton,
                                 Qt::NoButton, Qt::NoModifier);
                QApplication::sendEvent(bar, &move);
            };
            hover(bar->actionGeometry(bar->actions().at(2)).center());
            QTRY_COMPARE(highlightedItems(), QStringList{"Exit"});
            QEvent leave(QEvent::Leave);
            QApplication::sendEvent(bar, &leave);
            QTRY_COMPARE(highlightedItems(), QStringList());
        }
    }

    // The pointer resting on an item marks it, but the keyboard always starts on the first
    // item: "F10, Right, Return" runs Help wherever the pointer is, never Exit.
    void menuKeysStartOnTheFirstItem_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("underPointer");
        const struct
        {
            const char *name;
            int key;
        } keys[] = {{"F10", Qt::Key_F10}, {"Alt", Qt::Key_Alt}};
        const char *items[] = {"About", "Help", "Exit"};
        for (const auto &key : keys)
            for (int item = 0; item < 3; ++item)
                QTest::addRow("%s, pointer on %s", key.name, items[item]) << key.key << item;
    }

    void menuKeysStartOnTheFirstItem()
    {
        QFETCH(int, key);
        QFETCH(int, underPointer);
        clearEntry();
        Form1->activateWindow();
        entry()->setFocus(Qt::OtherFocusReason);
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(entry()));
        auto *bar = child<QMenuBar>(Form1, "MainMenu1");
        const QPoint at = bar->actionGeometry(bar->actions().at(underPointer)).center();
        QMouseEvent move(QEvent::MouseMove, at, bar->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(bar, &move);
        QTRY_COMPARE(bar->activeAction(), bar->actions().at(underPointer));

        const KeyOutcome started = pressKeys({key}, QString());
        QCOMPARE(started.focus, QStringLiteral("MainMenu1"));
        QCOMPARE(started.highlighted, QStringList{"About"});
        pressKeys({Qt::Key_Right, Qt::Key_Return}, QString());
        QVERIFY(Form1->isVisible());
        QCOMPARE(lines(reportList()).size(), 3);
        QCOMPARE(lines(reportList()).at(2), QStringLiteral("Фаил справки - Help.html"));
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(bar, &leave);
    }

    void menuBarTakesTheHeightItsFontNeeds_data()
    {
        QTest::addColumn<int>("fontHeight");
        QTest::addColumn<int>("atLeast");
        QTest::newRow("designed face") << -11 << 19;
        QTest::newRow("a little taller") << -13 << 20;
        QTest::newRow("half again as tall") << -16 << 23;
        QTest::newRow("twice as tall") << -22 << 29;
    }

    // Every item stays in view (no extension button), below it the client area keeps its
    // designed size, and the window grows by what the bar takes.
    void menuBarTakesTheHeightItsFontNeeds()
    {
        QFETCH(int, fontHeight);
        QFETCH(int, atLeast);
        auto *bar = child<QMenuBar>(Form1, "MainMenu1");
        bar->setFont(vcl::FontWithHeight(bar->font(), fontHeight));
        QTRY_VERIFY(bar->height() >= atLeast);
        const int barHeight = bar->height();
        QTRY_COMPARE(Form1->centralWidget()->size(), QSize(296, 133));
        QCOMPARE(Form1->height(), 133 + barHeight);
        QCOMPARE(Form1->centralWidget()->y(), barHeight);
        if (fontHeight == -11)
            QCOMPARE(barHeight, 19);
        const auto *more = bar->findChild<QWidget *>(QStringLiteral("qt_menubar_ext_button"));
        QVERIFY(!more || more->isHidden());
        for (QAction *item : bar->actions()) {
            const QRect place = bar->actionGeometry(item);
            QVERIFY2(bar->rect().contains(place), qPrintable(item->text()));
            QVERIFY(place.height() >= bar->fontMetrics().height());
        }
        bar->setFont(QFont()); // the form's again
        QTRY_COMPARE(bar->height(), 19);
        QTRY_COMPARE(Form1->height(), 152);
    }
};

KORVENA_FORMS_TEST_MAIN(DesktopTest)

#include "desktop_test.moc"
