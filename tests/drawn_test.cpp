// SPDX-License-Identifier: MIT
// What the two windows show, read from their pixels: each form is grabbed as the offscreen
// platform draws it and probed at a few places, never compared with a golden image that any
// change of face or style would break. Also the keyboard's way through the main window.
#include "form_helpers.h"
#include "vcl/qt/graphics.h"

#include <QKeySequence>
#include <QPainter>
#include <cstdlib>

using namespace korvena::testing;

namespace {

const QColor kGround(251, 230, 247); // the background picture's pink

QImage shot(QWidget *widget)
{
    return widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

QColor named(const char *name)
{
    return vcl::ColorByName(QString::fromLatin1(name));
}

// How far apart two colours are, summed over the three channels.
int distance(const QColor &a, const QColor &b)
{
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) +
           std::abs(a.blue() - b.blue());
}

// The pixels of area within tolerance of colour.
int countNear(const QImage &image, const QRect &area, const QColor &colour, int tolerance = 0)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            count += distance(image.pixelColor(x, y), colour) <= tolerance;
    return count;
}

// The smallest rectangle that holds every pixel of area unlike the ground.
QRect inkBounds(const QImage &image, const QRect &area, const QColor &ground)
{
    QRect bounds;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (distance(image.pixelColor(x, y), ground) > 24)
                bounds |= QRect(x, y, 1, 1);
    return bounds;
}

// The pixel of area farthest from the ground: where the text's own colour shows most purely.
QColor strongestInk(const QImage &image, const QRect &area, const QColor &ground)
{
    QColor strongest = ground;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (distance(image.pixelColor(x, y), ground) > distance(strongest, ground))
                strongest = image.pixelColor(x, y);
    return strongest;
}

// How much ink area holds: each pixel counts by how far it has gone from the ground.
double inkMass(const QImage &image, const QRect &area, const QColor &ground)
{
    double mass = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            mass += distance(image.pixelColor(x, y), ground) / 255.0;
    return mass;
}

QWidget *clientArea(QWidget *form)
{
    return static_cast<QMainWindow *>(form)->centralWidget();
}

QRect geometryOf(QWidget *form, const QString &name)
{
    return child<QWidget>(form, name.toLatin1().constData())->geometry();
}

} // namespace

class DrawnTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        createAndShowForms();
        QVERIFY(QTest::qWaitForWindowActive(Form1));
        // The about box as the user sees it, grabbed while it is shown by the About command.
        QVERIFY(answerModal(
            [] { menuItem("About1")->trigger(); },
            [this](QWidget *modal) {
                about_ = shot(clientArea(modal));
                for (const char *name : {"Label1", "Label2", "Label3", "Label4", "Label5", "Label6",
                                         "Label7", "Label8", "Button1"})
                    aboutControls_.insert(QString::fromLatin1(name),
                                          geometryOf(modal, QString::fromLatin1(name)));
            },
            [](QWidget *modal) {
                QTest::mouseClick(child<QPushButton>(modal, "Button1"), Qt::LeftButton);
            }));
        Form1->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(Form1));
    }

    // ---- The keyboard --------------------------------------------------------------------

    // First, before any test moves the focus: typing goes into the field from the start.
    void focusStartsInTheEntryAndTabGoesToTheList()
    {
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(entry()));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(reportList()));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(entry()));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(reportList()));
        entry()->setFocus();
    }

    void menuCaptionsHaveNoAcceleratorLetters_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::newRow("About1") << "About1"
                                << "About";
        QTest::newRow("Help1") << "Help1"
                               << "Help";
        QTest::newRow("Exit1") << "Exit1"
                               << "Exit";
    }

    void menuCaptionsHaveNoAcceleratorLetters()
    {
        QFETCH(QString, name);
        QFETCH(QString, caption);
        const QAction *item = menuItem(name.toLatin1().constData());
        QCOMPARE(item->text(), caption);
        QVERIFY(QKeySequence::mnemonic(item->text()).isEmpty());
        QVERIFY(item->shortcut().isEmpty());
    }

    // ---- The main window -------------------------------------------------------------------

    // The field and the list are above the picture: inside them is their own base colour.
    void fieldAndListStandAboveThePicture_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QPoint>("probe");
        QTest::newRow("fieldTopRight") << "Edit1" << QPoint(284, 12);
        QTest::newRow("fieldBottomRight") << "Edit1" << QPoint(284, 24);
        QTest::newRow("listMiddle") << "ListBox1" << QPoint(150, 100);
        QTest::newRow("listBottomRight") << "ListBox1" << QPoint(280, 116);
        QTest::newRow("listTopLeft") << "ListBox1" << QPoint(6, 60);
    }

    void fieldAndListStandAboveThePicture()
    {
        QFETCH(QString, name);
        QFETCH(QPoint, probe);
        clearEntry();
        const QWidget *control = child<QWidget>(Form1, name.toLatin1().constData());
        QVERIFY(control->geometry().contains(probe));
        const QColor base = control->palette().color(QPalette::Base);
        QVERIFY(distance(base, kGround) > 24);
        QCOMPARE(shot(clientArea(Form1)).pixelColor(probe), base);
    }

    // Away from any text the picture's pink ground shows, between and below the controls.
    void groundShowsAroundTheControls_data()
    {
        QTest::addColumn<QPoint>("probe");
        QTest::newRow("leftOfTheFirstBand") << QPoint(20, 34);
        QTest::newRow("betweenTwoCodes") << QPoint(110, 34);
        QTest::newRow("rightOfTheHeading") << QPoint(150, 45);
        QTest::newRow("aboveTheList") << QPoint(195, 44);
        QTest::newRow("rightOfTheList") << QPoint(292, 80);
        QTest::newRow("belowTheListLeft") << QPoint(20, 128);
        QTest::newRow("belowTheListMiddle") << QPoint(150, 128);
    }

    void groundShowsAroundTheControls()
    {
        QFETCH(QPoint, probe);
        QCOMPARE(shot(clientArea(Form1)).pixelColor(probe), kGround);
    }

    // Each label is an opaque box of its colour over the picture, its text in its own colour,
    // and the box ends where the picture shows again.
    void labelsStandOnTheirBoxes_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QColor>("box");
        QTest::addColumn<QColor>("ink");
        QTest::newRow("prompt") << "Label1" << named("clCaptionText") << named("clBlack");
        QTest::newRow("heading") << "Label2" << named("clCaptionText") << named("clWindowText");
    }

    void labelsStandOnTheirBoxes()
    {
        QFETCH(QString, name);
        QFETCH(QColor, box);
        QFETCH(QColor, ink);
        const QImage image = shot(clientArea(Form1));
        const QRect area = geometryOf(Form1, name);
        QCOMPARE(countNear(image, area, kGround, 8), 0); // opaque: no picture shows through
        QVERIFY(countNear(image, area, box) > area.width() * area.height() / 2);
        QVERIFY(inkBounds(image, area, box).width() > area.width() / 2);
        const QColor strongest = strongestInk(image, area, box);
        QVERIFY2(distance(strongest, ink) <= 48, qPrintable(strongest.name()));
        // Just past its right edge the box's colour is gone.
        const QRect after(area.right() + 1, area.top(), 1, area.height());
        QCOMPARE(countNear(image, after, box), 0);
        // All of the text is on the box, up to a few pixels from its right edge.
        const QRect text = inkBounds(image, area, box);
        QVERIFY2(text.right() >= area.right() - 4, qPrintable(QString::number(text.right())));
    }

    // Lines the same at the start are drawn the same, so the offset between two of them is the
    // lines' spacing. The help notice's first and third lines both begin "Фаил справки".
    void reportLinesAreThirteenPixelsApart()
    {
        clearEntry();
        menuItem("Help1")->trigger();
        QCOMPARE(reportList()->count(), 3);
        QWidget *view = reportList()->viewport();
        const QColor base = view->palette().color(QPalette::Base);
        const QRect start(2, 0, 40, view->height()); // "Фаил"
        // The list lays its lines out when it next gets to it.
        QTRY_VERIFY(inkBounds(shot(view), start, base).isValid());
        const QImage image = shot(view);
        const QRect firstInk = inkBounds(image, start, base);
        const int top = firstInk.top();
        const auto sameRows = [&](int at) {
            for (int dy = 0; dy < 9; ++dy)
                for (int x = start.left(); x <= start.right(); ++x)
                    if (image.pixel(x, top + dy) != image.pixel(x, at + dy))
                        return false;
            return true;
        };
        int again = -1;
        for (int at = top + 1; at + 9 <= image.height() && again < 0; ++at)
            if (sameRows(at))
                again = at;
        QCOMPARE(again - top, 2 * 13);

        // A selected line is marked across the list: thirteen rows, from 13 pixels per line.
        reportList()->setCurrentRow(1);
        const QImage selected = shot(view);
        reportList()->clearSelection();
        QList<int> marked; // rows where the list's right end, past any text, is not blank
        for (int y = 0; y < selected.height(); ++y)
            if (selected.pixelColor(selected.width() - 4, y) != base)
                marked.append(y);
        QVERIFY(!marked.isEmpty());
        QCOMPARE(marked.front(), 13);
        QCOMPARE(marked.back(), 25);
        QCOMPARE(marked.size(), 13);
    }

    // A character the entry's face lacks is drawn from another face, not as the face's
    // missing-character box: two such characters look different. The digits before them keep
    // the look they had.
    void entryDrawsCharactersItsFaceLacks()
    {
        const auto drawn = [](const QString &text) {
            entry()->setText(text);
            entry()->setCursorPosition(0);
            entry()->deselect();
            return shot(entry());
        };
        QWidget *keep = QApplication::focusWidget();
        reportList()->setFocus(); // no cursor in the shots
        const QImage digits = drawn(QStringLiteral("102"));
        const QImage boldA = drawn(QStringLiteral("102\U0001D400")); // mathematical bold A, B
        const QImage boldB = drawn(QStringLiteral("102\U0001D401"));
        entry()->clear();
        if (keep)
            keep->setFocus();
        QVERIFY(boldA != boldB);
        const QRect first = inkBounds(digits, digits.rect().adjusted(3, 3, -3, -3),
                                      entry()->palette().color(QPalette::Base));
        QVERIFY(first.isValid());
        QCOMPARE(boldA.copy(first), digits.copy(first));
    }

    // ---- The about box ---------------------------------------------------------------------

    void aboutBoxGroundIsTheButtonFace()
    {
        QCOMPARE(about_.pixelColor(2, 2), named("clBtnFace"));
        QCOMPARE(about_.pixelColor(about_.width() - 3, 60), named("clBtnFace"));
    }

    void aboutBoxNameIsRedBoldAndUnderlined()
    {
        const QColor ground = named("clBtnFace");
        const QColor red = named("clRed");
        const QRect area = aboutControls_.value(QStringLiteral("Label8"));
        const QRect text = inkBounds(about_, area, ground);
        QVERIFY(text.isValid());
        QVERIFY2(countNear(about_, area, red) > 40,
                 qPrintable(QString::number(countNear(about_, area, red))));

        // Underlined: one row of red runs under nearly all of the name.
        int longestRun = 0;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            int run = 0;
            for (int x = area.left(); x <= area.right(); ++x) {
                run = distance(about_.pixelColor(x, y), red) <= 48 ? run + 1 : 0;
                longestRun = std::max(longestRun, run);
            }
        }
        QVERIFY2(longestRun >= text.width() * 9 / 10,
                 qPrintable(QStringLiteral("%1 of %2").arg(longestRun).arg(text.width())));

        // Bold: about as much ink as the name drawn bold in the label's face and size, clearly
        // more than drawn regular.
        const auto reference = [&](bool bold) {
            QFont font = child<QLabel>(Form2, "Label8")->font();
            font.setBold(bold);
            QImage image(area.size() + QSize(40, 0), QImage::Format_RGB32);
            image.fill(ground);
            QPainter painter(&image);
            painter.setFont(font);
            painter.setPen(red);
            painter.drawText(image.rect(), Qt::AlignLeft | Qt::AlignTop, QStringLiteral("Korvena"));
            painter.end();
            return inkMass(image, image.rect(), ground);
        };
        const double shown = inkMass(about_, area, ground);
        const double bold = reference(true);
        const double regular = reference(false);
        QVERIFY2(shown > (bold + regular) / 2,
                 qPrintable(
                     QStringLiteral("%1 (bold %2, regular %3)").arg(shown).arg(bold).arg(regular)));
    }

    void aboutBoxLabelsInTheirColours_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QColor>("ink");
        QTest::newRow("program") << "Label7" << named("clWindowText");
        QTest::newRow("version") << "Label2" << named("clWindowText");
        QTest::newRow("developerCaption") << "Label3" << named("clWindowText");
        QTest::newRow("developer") << "Label4" << named("clGreen");
        QTest::newRow("contact") << "Label1" << named("clWindowText");
        QTest::newRow("rights") << "Label5" << named("clWindowText");
        QTest::newRow("reservation") << "Label6" << named("clWindowText");
    }

    void aboutBoxLabelsInTheirColours()
    {
        QFETCH(QString, name);
        QFETCH(QColor, ink);
        const QRect area = aboutControls_.value(name);
        QVERIFY(area.isValid());
        const QColor ground = named("clBtnFace");
        QVERIFY(inkBounds(about_, area, ground).width() > area.width() / 2);
        const QColor strongest = strongestInk(about_, area, ground);
        QVERIFY2(distance(strongest, ink) <= 48, qPrintable(strongest.name()));
        // The label's box is the window's face: its corners show the ground.
        QCOMPARE(about_.pixelColor(area.topLeft()), named("clBtnFace"));
        QCOMPARE(about_.pixelColor(area.topRight()), named("clBtnFace"));
    }

    // Below the rights notice the button is all there is: what is drawn there is the button.
    void okButtonStandsWhereDesigned()
    {
        const QRect band(0, 110, about_.width(), about_.height() - 110);
        const QRect drawn = inkBounds(about_, band, named("clBtnFace"));
        const QRect designed(96, 112, 41, 25);
        QVERIFY2(qAbs(drawn.left() - designed.left()) <= 1 &&
                     qAbs(drawn.right() - designed.right()) <= 1 &&
                     qAbs(drawn.top() - designed.top()) <= 1 &&
                     qAbs(drawn.bottom() - designed.bottom()) <= 1,
                 qPrintable(QStringLiteral("drawn at %1,%2 %3x%4")
                                .arg(drawn.x())
                                .arg(drawn.y())
                                .arg(drawn.width())
                                .arg(drawn.height())));
    }

private:
    QImage about_;
    QHash<QString, QRect> aboutControls_;
};

KORVENA_FORMS_TEST_MAIN(DrawnTest)

#include "drawn_test.moc"
