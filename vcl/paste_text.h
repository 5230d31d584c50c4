// SPDX-License-Identifier: MIT
// What a one-line edit takes of a text that comes from outside (the clipboard, the X11 selection,
// a drop): its first line that holds anything, without NUL characters. Plain C++ on UTF-16, the
// code units both back ends hold their texts in, so that a paste comes out the same on each.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vcl {

// LF, VT, FF, CR, NEL, LS and PS: every character after which a line must end.
bool isLineBreak(char16_t character);

// Whether the edit must take less than the text: it has a line break or a NUL.
bool pasteNeedsCleaning(std::u16string_view text);

// The first line that holds anything, without NUL. Breaks before it (a selection begun at the end
// of the line above) are passed over, and everything from the break after it is left out. A NUL
// shows as nothing at all, so "\0" "102" would look like a code and silently be none.
std::u16string pastedLine(std::u16string_view text);

// What a paste puts in place of the selection of a field that holds `length` code units, of which
// `selected` are selected, and at most `limit`: the pasted line, cut to the room left once the
// selection is gone, never between the halves of a surrogate pair. Empty with nothing selected,
// the paste changes nothing.
std::u16string pasteReplacement(std::u16string_view pasted, std::size_t length,
                                std::size_t selected, std::size_t limit);

} // namespace vcl
