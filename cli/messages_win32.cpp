// SPDX-License-Identifier: MIT
// Messages on Windows: there is no gettext in the C library there, and no catalogue is shipped
// with the Windows build yet, so the messages are the English ones.
#include "messages.h"

namespace korvena::cli {

void InitMessages() {}

const char *tr(const char *english)
{
    return english;
}

} // namespace korvena::cli
