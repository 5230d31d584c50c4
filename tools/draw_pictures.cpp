// SPDX-License-Identifier: MIT
//
// Draws Korvena's pictures into a folder: the main window's background (300 x 150, 24 bits per
// pixel, and a 2x variant for high-density screens) and the application icon (32 x 32 in the 16
// standard colours, as PNG and as ICO for Windows, with larger sizes for desktop menus). The
// outputs are committed; run this again only when a picture is to change:  korvena_draw_pictures
// forms/pictures
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <cstdio>

namespace {

struct CodeText
{
    const char *text;
    QColor colour;
    QList<QPoint> corners; // top-left corners of the texts' ink, at 1x
};

const QColor kGround(251, 230, 247);

const QList<CodeText> kCodes = {
    {"E-330", {226, 39, 184}, {{9, 11}, {242, 7}, {9, 53}, {244, 45}, {8, 97}, {244, 86}}},
    {"E-105", {58, 62, 232}, {{87, 11}, {88, 51}, {87, 94}}},
    {"E-120", {128, 232, 58}, {{173, 11}, {171, 49}, {171, 89}}},
    {"E-240", {241, 66, 124}, {{49, 29}, {51, 71}, {50, 113}}},
    {"E-121", {172, 80, 236}, {{129, 29}, {131, 70}, {129, 111}}},
    {"E-111", {58, 232, 173}, {{217, 28}, {214, 68}, {214, 107}}},
};

// A bold sans face whose code texts come out 12 pixels high and about 43 wide at 1x.
QFont codeFont(int scale)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setBold(true);
    font.setPixelSize(16 * scale);
    font.setStretch(83);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

QImage drawBackground(int scale)
{
    QImage image(300 * scale, 150 * scale, QImage::Format_RGB888);
    image.fill(kGround);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QFont font = codeFont(scale);
    for (const CodeText &code : kCodes) {
        QPainterPath path;
        path.addText(0, 0, font, QString::fromLatin1(code.text));
        const QRectF ink = path.boundingRect();
        for (const QPoint &corner : code.corners) {
            painter.save();
            painter.translate(corner.x() * scale - ink.left(), corner.y() * scale - ink.top());
            painter.fillPath(path, code.colour);
            painter.restore();
        }
    }
    return image;
}

// The 16 colours of the classic palette.
QList<QRgb> standardColours()
{
    return {qRgb(0, 0, 0),       qRgb(128, 0, 0),   qRgb(0, 128, 0),   qRgb(128, 128, 0),
            qRgb(0, 0, 128),     qRgb(128, 0, 128), qRgb(0, 128, 128), qRgb(192, 192, 192),
            qRgb(128, 128, 128), qRgb(255, 0, 0),   qRgb(0, 255, 0),   qRgb(255, 255, 0),
            qRgb(0, 0, 255),     qRgb(255, 0, 255), qRgb(0, 255, 255), qRgb(255, 255, 255)};
}

// Red lettering on a bright green field; at 32 x 32 only the 16 standard colours.
QImage drawIcon(int size)
{
    QImage image(size, size, QImage::Format_RGB32);
    image.fill(QColor(0, 255, 0));
    QPainter painter(&image);
    // At 32 x 32 the edges stay hard, so that no colour outside the 16 is needed.
    painter.setRenderHint(QPainter::Antialiasing, size > 32);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setBold(true);
    font.setPixelSize(size * 11 / 16);
    font.setStretch(80);
    QPainterPath path;
    path.addText(0, 0, font, QStringLiteral("E-"));
    const QRectF ink = path.boundingRect();
    painter.translate((size - ink.width()) / 2 - ink.left(), (size - ink.height()) / 2 - ink.top());
    painter.fillPath(path, QColor(255, 0, 0));
    painter.end();
    if (size == 32)
        return image.convertToFormat(QImage::Format_Indexed8, standardColours(),
                                     Qt::ThresholdDither | Qt::AvoidDither);
    return image;
}

// An icon file with one PNG-compressed image per size, as Windows Vista and later read them:
// the taskbar, the title bar and Explorer each take the size they need.
bool saveIcon(const QList<QImage> &images, const QString &path)
{
    QByteArray directory;
    QByteArray data;
    const auto put16 = [](QByteArray &out, int value) {
        out.append(char(value & 0xFF)).append(char((value >> 8) & 0xFF));
    };
    const auto put32 = [&put16](QByteArray &out, qsizetype value) {
        put16(out, int(value & 0xFFFF));
        put16(out, int((value >> 16) & 0xFFFF));
    };
    put16(directory, 0);
    put16(directory, 1); // an icon, not a cursor
    put16(directory, int(images.size()));
    const qsizetype first = 6 + 16 * images.size();
    for (const QImage &image : images) {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        if (!image.save(&buffer, "PNG"))
            return false;
        const bool indexed = image.format() == QImage::Format_Indexed8;
        directory.append(char(image.width() >= 256 ? 0 : image.width()));
        directory.append(char(image.height() >= 256 ? 0 : image.height()));
        directory.append(char(indexed ? image.colorCount() : 0));
        directory.append(char(0));
        put16(directory, 1);                // planes
        put16(directory, indexed ? 4 : 32); // bits per pixel
        put32(directory, png.size());
        put32(directory, first + data.size());
        data.append(png);
    }
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(directory + data) != first + data.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

bool save(const QImage &image, const QString &path)
{
    if (image.save(path))
        return true;
    std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    return false;
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    bool ok = save(drawBackground(1), folder.filePath(QStringLiteral("background.bmp")));
    ok = save(drawBackground(2), folder.filePath(QStringLiteral("background@2x.bmp"))) && ok;
    ok = save(drawIcon(32), folder.filePath(QStringLiteral("korvena.png"))) && ok;
    // The Windows resource: the same icon in the sizes of the title bar, the taskbar, Explorer's
    // views and its largest view.
    ok = saveIcon({drawIcon(16), drawIcon(32), drawIcon(48), drawIcon(256)},
                  folder.filePath(QStringLiteral("korvena.ico"))) &&
         ok;
    for (const int size : {64, 128, 256})
        ok =
            save(drawIcon(size), folder.filePath(QStringLiteral("korvena-%1.png").arg(size))) && ok;
    return ok ? 0 : 1;
}
