// SPDX-License-Identifier: MIT
//
// The program's messages in the user's language. POSIX builds use gettext with the catalogue
// installed under the locale folder (messages_posix.cpp); a Windows build provides the same two
// functions in messages_win32.cpp. The reports themselves are never translated.
#pragma once

namespace korvena::cli {

// Chooses the message language from the user's locale. Called once, after StartUp.
void InitMessages();

// The message in the user's language, UTF-8; the English text itself when there is no
// translation. The result lives until the program ends.
const char *tr(const char *english);

} // namespace korvena::cli
