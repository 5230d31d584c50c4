// SPDX-License-Identifier: MIT
#include "sysutils.h"

#include <utility>

namespace vcl {

// Keeps a UTF-8 copy beside the message, so what() returns a pointer without converting.
Exception::Exception(QString message)
    : m_message(std::move(message)), m_utf8(m_message.toStdString())
{}

EOutOfMemory::EOutOfMemory() : Exception(QStringLiteral("Out of memory")) {}

} // namespace vcl
