// SPDX-License-Identifier: MIT
// The start-up benchmark's yardstick: Korvena's main window written in plain Qt, with no form
// layer and no form description. It builds what Korvena builds at start (the main window with
// the same widgets, texts, faces, colours, picture and sizes, and the about box, hidden), shows
// the main window and quits once it has first been painted, so that what Korvena costs beyond
// this program is the cost of the layer and of building from descriptions.
#include "first_paint.h"

#include <QAction>
#include <QApplication>
#include <QFont>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleFactory>
#include <limits>

namespace {

// Built during static initialisation, before main creates the QApplication; a plain string can be,
// whereas fonts and pixmaps have to wait for the application object.
const QString kFace = QStringLiteral("DejaVu Sans");

// With merging false, Qt does not search other fonts for glyphs the face lacks. The main window,
// its labels and the application default ask for that; the about box's calls leave merging on.
QFont face(int points, bool bold, bool underline = false, bool merging = true)
{
    QFont font(kFace, points);
    font.setBold(bold);
    font.setUnderline(underline);
    if (!merging)
        font.setStyleStrategy(QFont::NoFontMerging);
    return font;
}

// A label on an opaque box; width -1 makes it as wide as its text.
QLabel *label(QWidget *parent, const QString &text, QRect geometry, const QFont &font,
              const QColor &ink, const QColor &box)
{
    auto *label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setFont(font);
    QPalette colours = label->palette();
    colours.setColor(QPalette::WindowText, ink);
    colours.setColor(QPalette::Window, box);
    label->setPalette(colours);
    // A QLabel does not paint its Window colour by itself. Without this the box colour set above
    // would have no effect, and the picture would show through the main window's labels.
    label->setAutoFillBackground(true);
    // Measured only after setFont, so the advance is that of the label's own font. QRect(16, 8,
    // -1, 16) reports a width of -1 and gets the text's width here, keeping its left edge at 16.
    if (geometry.width() < 0)
        geometry.setWidth(label->fontMetrics().horizontalAdvance(text));
    label->setGeometry(geometry);
    return label;
}

void buildMainWindow(QMainWindow &window)
{
    window.setWindowTitle(QStringLiteral(" Индексы пищевых ингредиентов."));
    window.setFont(face(8, false, false, false));
    auto *client = new QWidget;
    window.setCentralWidget(client);

    // Created before its siblings, so it lies at the bottom of the stacking order and the labels,
    // entry and list are drawn over it.
    auto *picture = new QLabel(client);
    picture->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    picture->setPixmap(QPixmap(QStringLiteral(":/pictures/background.bmp")));
    picture->setGeometry(0, 0, 296, 133);
    const QColor white(255, 255, 255);
    const QPalette standard = QApplication::palette();
    label(client, QStringLiteral("Введите номер ингредиента:"), QRect(16, 8, -1, 16),
          face(10, true, false, false), QColor(0, 0, 0), white);
    label(client, QStringLiteral("Пояснение:"), QRect(8, 40, -1, 16), face(10, true, false, false),
          standard.color(QPalette::WindowText), white);

    auto *entry = new QLineEdit(client);
    // QLineEdit otherwise cuts its text at 32767 characters.
    entry->setMaxLength(std::numeric_limits<int>::max());
    entry->setGeometry(240, 8, 49, 21);
    auto *list = new QListWidget(client);
    list->setUniformItemSizes(true);
    list->setGeometry(0, 56, 289, 65);
    auto *memo = new QPlainTextEdit(client);
    memo->setGeometry(64, 16, 25, 17);
    // Hidden explicitly, because showing the window also shows every child that has not been
    // hidden itself.
    memo->setVisible(false);

    auto *menu = new QMenuBar;
    // The fixed height makes the sizes add up: of the window's 152 pixels the bar takes 19, which
    // leaves 133 for the client area, exactly the picture's height.
    menu->setFixedHeight(19);
    for (const char *caption : {"About", "Help", "Exit"})
        menu->addAction(new QAction(QString::fromLatin1(caption), &window));
    new QMenu(menu); // the popup menu the main window holds and never shows
    window.setMenuBar(menu);
    window.resize(296, 152);
    window.move(300, 200);
}

// Builds the box without showing it; a top-level widget stays hidden until show() is called, and
// main never calls it for this one.
void buildAboutBox(QMainWindow &box)
{
    box.setWindowTitle(QStringLiteral("О программе \"Korvena\""));
    box.setFont(face(8, false));
    auto *client = new QWidget;
    box.setCentralWidget(client);
    const QPalette standard = QApplication::palette();
    const QColor ink = standard.color(QPalette::WindowText);
    const QColor ground = standard.color(QPalette::Window);
    label(client, QStringLiteral("Версия:  1.03"), QRect(5, 28, 81, 13), face(8, true), ink,
          ground);
    label(client, QStringLiteral("Разработчик:"), QRect(5, 45, 81, 13), face(8, true), ink, ground);
    label(client, QStringLiteral("Проект Korvena"), QRect(92, 45, 120, 13), face(8, true),
          QColor(0, 128, 0), ground);
    label(client, QStringLiteral("© 2026 Проект Korvena"), QRect(32, 80, 150, 13), face(8, false),
          ink, ground);
    label(client, QStringLiteral("Лицензия MIT."), QRect(80, 96, 80, 13), face(8, false), ink,
          ground);
    label(client, QStringLiteral("Программа:"), QRect(5, 10, 88, 16), face(10, true), ink, ground);
    label(client, QStringLiteral("Korvena"), QRect(100, 7, 80, 20), face(12, true, true),
          QColor(255, 0, 0), ground);
    label(client, QStringLiteral("E-mail: korvena@example.org"), QRect(5, 60, 200, 13),
          face(8, false), ink, ground);
    auto *ok = new QPushButton(QStringLiteral("Ok"), client);
    ok->setGeometry(96, 112, 41, 25);
    // Closing only hides the box. It is a local object of main, so it must not be given
    // Qt::WA_DeleteOnClose.
    QObject::connect(ok, &QPushButton::clicked, &box, &QWidget::close);
    box.resize(229, 141);
    box.move(418, 381);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Korvena"));
    QGuiApplication::setDesktopFileName(QStringLiteral("org.example.Korvena"));
    QApplication::setFont(face(8, false, false, false));
    // The factory returns null for a style it does not know, and the default style and palette
    // then stay. This has to precede the builders, which copy colours out of
    // QApplication::palette(). The application takes ownership of the style.
    if (QStyle *style = QStyleFactory::create(QStringLiteral("Fusion"))) {
        QApplication::setStyle(style);
        QApplication::setPalette(style->standardPalette());
    }
    QIcon icon;
    icon.addPixmap(QPixmap(QStringLiteral(":/MAINICON")));
    QApplication::setWindowIcon(icon);

    // Both windows are locals declared after app, so they are destroyed before it, as widgets must
    // be.
    QMainWindow window;
    buildMainWindow(window);
    QMainWindow about;
    buildAboutBox(about);
    QuitAfterFirstPaint probe([&window](const QWidget *painted) { return painted == &window; });
    // Installed before show(), so that the first paint cannot slip past the probe.
    app.installEventFilter(&probe);
    window.show();
    return QApplication::exec();
}
