// SPDX-License-Identifier: MIT
// The windows at scale factor 2 (set by the test's environment): everything doubles, and the
// background picture and the icon come from their 2x drawings, not from enlarged 1x pixels.
#include "form_helpers.h"

#include <QIcon>

using namespace korvena::testing;

class HighDensityTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QCOMPARE(qApp->devicePixelRatio(), 2.0);
        createAndShowForms();
        QVERIFY(QTest::qWaitForWindowExposed(Form1));
    }

    void pictureIsDrawnAtTwiceTheDensity()
    {
        const QPixmap picture = child<QLabel>(Form1, "Image1")->pixmap();
        QCOMPARE(picture.devicePixelRatio(), 2.0);
        QCOMPARE(picture.size(), QSize(600, 300));
        QCOMPARE(picture.deviceIndependentSize(), QSizeF(300, 150));

        const QImage shot = Form1->centralWidget()->grab().toImage();
        QCOMPARE(shot.size(), QSize(592, 266));
        QCOMPARE(shot.pixelColor(300, 90), QColor(251, 230, 247));
        // The edges of a 2x drawing have half-covered pixels between ink and ground at the
        // fine scale; an enlarged 1x picture would repeat every pixel in 2 x 2 blocks.
        int unlikeNeighbours = 0;
        for (int y = 56; y < 80; ++y)
            for (int x = 434; x < 460; x += 2)
                unlikeNeighbours += shot.pixel(x, y) != shot.pixel(x + 1, y);
        QVERIFY2(unlikeNeighbours > 10, qPrintable(QString::number(unlikeNeighbours)));
    }

    void iconHasItsLargeDrawing()
    {
        const QPixmap icon = QApplication::windowIcon().pixmap(QSize(32, 32));
        QCOMPARE(icon.devicePixelRatio(), 2.0);
        QCOMPARE(icon.size(), QSize(64, 64));
    }
};

KORVENA_FORMS_TEST_MAIN(HighDensityTest)

#include "hidpi_test.moc"
