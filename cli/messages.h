// SPDX-License-Identifier: MIT
//
// The program's messages in the user's language. POSIX builds use gettext with the catalogue
// installed under the locale folder (messages_posix.cpp); a Windows build provides the same two
// functions in messages_win32.cpp. The reports themselves are never translated.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace korvena::cli {

// Chooses the message language from the user's locale. Called once, after StartUp.
void InitMessages();

// Chooses the message language by name, whatever the user's: "en" (the English texts
// themselves) or "ru". False where that language's messages cannot be had. For programs that
// write in both languages (the help page), not for korvena-cli.
bool UseMessageLanguage(const char *language);

// The message in the user's language, UTF-8; the English text itself when there is no
// translation. The result lives until the program ends.
const char *tr(const char *english);

// A message with each "%s" replaced by the next argument, in order.
inline std::string Fill(const char *message, std::initializer_list<std::string_view> arguments)
{
    std::string text = message;
    std::size_t from = 0;
    for (const auto argument : arguments) {
        const auto at = text.find("%s", from);
        if (at == std::string::npos)
            break;
        text.replace(at, 2, argument);
        from = at + argument.size();
    }
    return text;
}

} // namespace korvena::cli
