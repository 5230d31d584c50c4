// SPDX-License-Identifier: MIT
//
// The encodings the decoder reads itself, identically on every platform: UTF-8 (the common
// case, with a fast path for ASCII) and UTF-16 in either byte order. Also the character classes
// the mention rules need.
#pragma once

#include "converter.h"

#include <bit>
#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace korvena::scan {

std::unique_ptr<Converter> MakeUtf8Converter();
std::unique_ptr<Converter> MakeUtf16Converter(std::endian order);

// Whether the bytes are valid UTF-8. With `more` true, the bytes are the start of a longer
// input, so a character cut off at their end still counts as valid.
bool IsValidUtf8(std::span<const unsigned char> bytes, bool more);

bool IsNonAsciiLetterOrDigit(char32_t c);

// A letter or a number of any script (Unicode general categories L and N): what a mention may
// not touch on either side.
inline bool IsLetterOrDigit(char32_t c)
{
    if (c < 0x80)
        return (c | 0x20) - U'a' < 26 || c - U'0' < 10;
    return IsNonAsciiLetterOrDigit(c);
}

void AppendUtf8(std::string &out, char32_t c);
std::string ToUtf8(std::u32string_view text);

// The code points of UTF-8 text, or nothing when the text is not valid UTF-8.
bool FromUtf8(std::string_view text, std::u32string &out);

} // namespace korvena::scan
