// SPDX-License-Identifier: MIT
// The colour names forms use, mapped to colours of the layer's one colour scheme.
#pragma once

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QStringView>

namespace vcl {

// The one light colour scheme forms are designed for, whatever the desktop's theme: Fusion's
// light palette, with every role of every group set, so no platform theme can fill one in.
const QPalette &StandardPalette();

// A form's Font.Height: a negative value is the height of the characters in pixels, which a form
// keeps whatever the screen's dots per inch (its geometry is in pixels too). The positive form,
// a cell height, is not supported and raises Exception; the FontHeight properties catch it and
// keep the font, since they are set from inside Qt while a form is built.
QFont FontWithHeight(QFont font, int height);

// clBtnFace, clWindowText, clCaptionText, clBlack, clWhite, clRed, clGreen; an unknown name
// raises Exception. The controls' colour properties catch it and keep their default (see
// controls.cpp), since they are set from inside Qt while a form is built.
QColor ColorByName(QStringView name);

} // namespace vcl
