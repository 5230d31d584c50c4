// SPDX-License-Identifier: MIT
#include "sysutils.h"

#include <utility>

namespace vcl {

// utf8_ reads message_, since the parameter is moved from; message_ must stay declared first.
Exception::Exception(QString message) : message_(std::move(message)), utf8_(message_.toStdString())
{}

EOutOfMemory::EOutOfMemory() : Exception(QStringLiteral("Out of memory")) {}

} // namespace vcl
