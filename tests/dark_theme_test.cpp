// SPDX-License-Identifier: MIT
// The windows under a dark desktop theme (Qt's GTK platform theme with a dark GTK theme, set
// by the test's environment): every colour stays the one the forms were designed with, read
// from the pixels the windows draw.
#include "form_helpers.h"
#include "vcl/qt/graphics.h"

#include <QHash>
#include <QImage>

using namespace korvena::testing;

namespace {

// Draws both forms under a dark GTK theme and measures the pixels against the designed colours.
// initTestCase shows the windows once, the data function gives each control its ground and ink,
// and the test grabs the control, takes its commonest colour as the ground and then looks for
// pixels close to the ink. Both steps rest on this distance, which tolerates the small differences
// that smoothed text brings.
int distance(const QColor &a, const QColor &b)
{
    // The sum over three channels, from 0 to 765 (black against white). Alpha is ignored.
    return qAbs(a.red() - b.red()) + qAbs(a.green() - b.green()) + qAbs(a.blue() - b.blue());
}

QColor commonest(const QImage &image, const QRect &area)
{
    // Alpha is forced to opaque before counting, so pixels that differ only in alpha count as one
    // colour.
    QHash<QRgb, int> counts;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            ++counts[image.pixel(x, y) | 0xFF000000u];
    // An area without pixels leaves this at 0, and the result is black.
    QRgb best = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most) {
            best = it.key();
            most = it.value();
        }
    return QColor::fromRgb(best);
}

} // namespace

class DarkThemeTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Without the GTK platform theme the colours would not be put to the test, so a run in the
        // wrong environment fails here and no row is tried.
        QCOMPARE(qgetenv("QT_QPA_PLATFORMTHEME"), QByteArray("gtk3"));
        createAndShowForms();
        Form2->show();
        // Gives the field some text, as its row needs strokes of ink to find.
        entry()->setText(QStringLiteral("102"));
        QVERIFY(QTest::qWaitForWindowExposed(Form1));
        QVERIFY(QTest::qWaitForWindowExposed(Form2));
    }

    void cleanupTestCase() { Form2->hide(); }

    void colorsAreTheDesignedOnes_data()
    {
        QTest::addColumn<QWidget *>("control");
        QTest::addColumn<QColor>("box");
        QTest::addColumn<QColor>("ink");
        const QColor face = vcl::ColorByName(u"clBtnFace");
        const QColor windowText = vcl::ColorByName(u"clWindowText");
        const QColor white(255, 255, 255);
        // Both forms have a Label1 and a Label2, so each name is looked up within its own form.
        const auto main = [](const char *name) { return child<QWidget>(Form1, name); };
        const auto about = [](const char *name) { return child<QWidget>(Form2, name); };
        QTest::newRow("prompt") << main("Label1") << white << QColor(Qt::black);
        QTest::newRow("heading") << main("Label2") << white << windowText;
        QTest::newRow("program") << about("Label7") << face << windowText;
        QTest::newRow("name") << about("Label8") << face << QColor(255, 0, 0);
        QTest::newRow("version") << about("Label2") << face << windowText;
        QTest::newRow("developer") << about("Label3") << face << windowText;
        QTest::newRow("developerName") << about("Label4") << face << QColor(0, 128, 0);
        QTest::newRow("contact") << about("Label1") << face << windowText;
        QTest::newRow("rights") << about("Label5") << face << windowText;
        QTest::newRow("licence") << about("Label6") << face << windowText;
        QTest::newRow("button") << about("Button1") << face << windowText;
        // A field and a list show black text on a white ground.
        QTest::newRow("field") << static_cast<QWidget *>(entry()) << white << windowText;
        // The viewport is the area the list's items are drawn in, without the frame around it.
        QTest::newRow("list") << static_cast<QWidget *>(reportList()->viewport()) << white
                              << windowText;
        QTest::newRow("menuBar") << main("MainMenu1") << face << windowText;
    }

    void colorsAreTheDesignedOnes()
    {
        QFETCH(QWidget *, control);
        QFETCH(QColor, box);
        QFETCH(QColor, ink);
        // Checks the expected colours themselves: if the named colours followed the dark theme,
        // the ground would no longer be light and the row would fail here.
        QVERIFY(box.lightness() > 200);
        QVERIFY(distance(box, ink) > 200);
        const QImage shot = control->grab().toImage();
        const QRect inside = shot.rect().adjusted(2, 2, -2, -2); // past any frame
        const QColor ground = commonest(shot, inside);
        // Allows 4 steps on each channel: on white, (251, 251, 251) is 12 off and passes, (250,
        // 250, 250) is 15 off and fails.
        QVERIFY2(
            distance(ground, box) <= 12,
            qPrintable(QStringLiteral("ground %1, designed %2").arg(ground.name(), box.name())));
        // Text in its own colour: strokes at the ink, edges smoothed towards the ground.
        int inked = 0;
        int nearest = 3 * 255;
        for (int y = inside.top(); y <= inside.bottom(); ++y)
            for (int x = inside.left(); x <= inside.right(); ++x) {
                const int off = distance(shot.pixelColor(x, y), ink);
                // Adds 1 for each pixel near the ink. The ground cannot be counted: it is at most
                // 12 from a box that is over 200 from the ink, so it stays more than 188 away.
                inked += off < 120;
                nearest = qMin(nearest, off);
            }
        // Asks for one pixel almost at the ink and six near it. On black ink (30, 30, 30) is 90
        // off: it counts among the six but does not prove the colour, while (10, 10, 10) at 30
        // does.
        QVERIFY2(nearest < 40 && inked >= 6,
                 qPrintable(QStringLiteral("%1 pixels near %2 on %3, nearest %4 off")
                                .arg(inked)
                                .arg(ink.name(), ground.name())
                                .arg(nearest)));
    }
};

KORVENA_FORMS_TEST_MAIN(DarkThemeTest)

#include "dark_theme_test.moc"
