// SPDX-License-Identifier: MIT
// The colour names forms use, mapped to colours of this platform.
#pragma once

#include <QColor>
#include <QStringView>

namespace vcl {

// clBtnFace, clWindowText, clCaptionText, clBlack, clWhite, clRed, clGreen; an unknown name
// raises Exception, so a misspelt colour in a form description fails the form's creation.
QColor ColorByName(QStringView name);

} // namespace vcl
