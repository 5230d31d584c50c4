// SPDX-License-Identifier: MIT
#include "graphics.h"

#include "sysutils.h"

#include <QApplication>
#include <QPalette>

namespace vcl {

QColor ColorByName(QStringView name)
{
    const QPalette palette = QApplication::palette();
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
    throw Exception(QStringLiteral("'%1' is not a valid colour").arg(name));
}

} // namespace vcl
