// SPDX-License-Identifier: MIT
#include "vcl/paste_text.h"

#include <algorithm>
#include <iterator>

namespace vcl {

bool isLineBreak(char16_t character)
{
    switch (character) {
    case u'\n':
    case u'\v':
    case u'\f':
    case u'\r':
    case u'\u0085':
    case u'\u2028':
    case u'\u2029':
        return true;
    default:
        return false;
    }
}

bool pasteNeedsCleaning(std::u16string_view text)
{
    return std::any_of(text.begin(), text.end(),
                       [](char16_t c) { return c == u'\0' || isLineBreak(c); });
}

std::u16string pastedLine(std::u16string_view text)
{
    // A NUL is no break: a line of nothing but NULs is the first line, and comes in empty.
    const auto begin = std::find_if_not(text.begin(), text.end(), isLineBreak);
    // For empty text or nothing but breaks, begin is already the end, so this search covers an
    // empty range and the result is empty.
    const auto end = std::find_if(begin, text.end(), isLineBreak);
    std::u16string kept;
    kept.reserve(static_cast<std::size_t>(end - begin));
    std::copy_if(begin, end, std::back_inserter(kept), [](char16_t c) { return c != u'\0'; });
    return kept;
}

std::u16string pasteReplacement(std::u16string_view pasted, std::size_t length,
                                std::size_t selected, std::size_t limit)
{
    // NULs are gone before the length is measured, so they take up none of the room.
    std::u16string kept = pastedLine(pasted);
    // Both differences are unsigned; the min keeps them at zero instead of wrapping. Length 6,
    // selected 2 and limit 5 leave 4 staying and room for 1.
    const std::size_t staying = length - std::min(length, selected);
    const std::size_t room = limit - std::min(limit, staying);
    if (kept.size() > room) {
        // A high surrogate as the last unit that fits would lose its low half, so it is dropped
        // too: with room 1, a pasted pair becomes empty.
        const bool pairCut = room > 0 && kept[room - 1] >= 0xD800 && kept[room - 1] <= 0xDBFF;
        kept.resize(pairCut ? room - 1 : room);
    }
    return kept;
}

} // namespace vcl
