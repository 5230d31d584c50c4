// SPDX-License-Identifier: MIT
#include "vcl/qt/graphics.h"

#include "vcl/sysutils.h"

#include <string>

namespace vcl {
namespace {

// Qt's Fusion palette turns dark when the desktop's theme is dark, so the layer keeps the light
// one itself: the form's named colours, its picture and its label boxes were chosen together.
QPalette lightPalette()
{
    const QColor ground(239, 239, 239);
    const QColor dark = ground.darker(150);
    const QColor mid = ground.darker(130);
    const QColor shadow = dark.darker(135);
    QColor placeholder(Qt::black);
    placeholder.setAlpha(128);
    QPalette palette;
    const auto all = [&palette](QPalette::ColorRole role, const QColor &colour) {
        for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
            palette.setColor(group, role, colour);
    };
    all(QPalette::WindowText, Qt::black);
    all(QPalette::Button, ground);
    all(QPalette::Light, ground.lighter(150));
    all(QPalette::Midlight, mid.lighter(110));
    all(QPalette::Dark, dark);
    all(QPalette::Mid, mid);
    all(QPalette::Text, Qt::black);
    all(QPalette::BrightText, Qt::white);
    all(QPalette::ButtonText, Qt::black);
    all(QPalette::Base, Qt::white);
    all(QPalette::Window, ground);
    all(QPalette::Shadow, shadow);
    all(QPalette::Highlight, QColor(48, 140, 198));
    all(QPalette::HighlightedText, Qt::white);
    all(QPalette::Link, Qt::blue);
    all(QPalette::LinkVisited, Qt::magenta);
    all(QPalette::AlternateBase, QColor(247, 247, 247));
    all(QPalette::ToolTipBase, QColor(255, 255, 220));
    all(QPalette::ToolTipText, Qt::black);
    all(QPalette::PlaceholderText, placeholder);
    const QColor disabledText(190, 190, 190);
    palette.setColor(QPalette::Disabled, QPalette::WindowText, disabledText);
    palette.setColor(QPalette::Disabled, QPalette::Text, disabledText);
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, disabledText);
    palette.setColor(QPalette::Disabled, QPalette::Base, ground);
    palette.setColor(QPalette::Disabled, QPalette::Dark, QColor(209, 209, 209).darker(110));
    palette.setColor(QPalette::Disabled, QPalette::Shadow, shadow.lighter(150));
    palette.setColor(QPalette::Disabled, QPalette::Highlight, QColor(145, 145, 145));
    return palette;
}

} // namespace

const QPalette &StandardPalette()
{
    static const QPalette palette = lightPalette();
    return palette;
}

QFont FontWithHeight(QFont font, int height)
{
    if (height >= 0)
        throw Exception("Font.Height " + std::to_string(height) + " is not supported");
    font.setPixelSize(-height);
    return font;
}

QColor ColorByName(QStringView name)
{
    const QPalette &palette = StandardPalette();
    if (name == u"clBtnFace")
        return palette.color(QPalette::Button);
    if (name == u"clWindowText")
        return palette.color(QPalette::WindowText);
    // Qt has no role for caption text. The classic desktop drew it white on a dark caption bar;
    // that is the colour labels on this background were designed to stand on.
    if (name == u"clCaptionText")
        return QColor(255, 255, 255);
    if (name == u"clBlack")
        return QColor(0, 0, 0);
    if (name == u"clWhite")
        return QColor(255, 255, 255);
    if (name == u"clRed")
        return QColor(255, 0, 0);
    if (name == u"clGreen")
        return QColor(0, 128, 0);
    throw Exception("'" + name.toString().toStdString() + "' is not a valid colour");
}

} // namespace vcl
