// SPDX-License-Identifier: MIT
// The windows as a desktop user meets them, on Qt's offscreen platform: long report lines, the
// menu bar's height, the keyboard paths and the modal about box.
#include "form_helpers.h"
#include "graphics.h"

#include <QHelpEvent>
#include <QScrollBar>
#include <QStyle>
#include <QStyleFactory>
#include <QToolTip>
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
