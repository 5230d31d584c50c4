// SPDX-License-Identifier: MIT
// The colour names forms use, mapped to colours of this platform.
#pragma once

#include <QColor>
#include <QStringView>

namespace vcl {

// clBtnFace, clWindowText, clCaptionText, clBlack, clWhite, clRed, clGreen; an unknown name
// raises Exception. The controls' colour properties catch it and keep their default (see
// controls.cpp), since they are set from inside Qt while a form is built.
QColor ColorByName(QStringView name);

} // namespace vcl
