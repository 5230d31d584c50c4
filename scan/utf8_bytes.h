// SPDX-License-Identifier: MIT
//
// Reading characters of UTF-8 already checked to be valid: nothing is left to check, only the
// value and the length to take from the bytes.
#pragma once

#include <cstddef>

namespace korvena::scan {

constexpr bool IsContinuationByte(unsigned char b)
{
    return (b & 0xC0) == 0x80;
}

// The length of the character that `lead` starts: the one place that reads it from a lead byte
// (a lead of valid UTF-8; any byte from 0xC0 is taken for a lead).
constexpr std::size_t CharacterLength(unsigned char lead)
{
    return lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
}

// The code point of the character of `length` bytes at s.
inline char32_t CharacterValue(const unsigned char *s, std::size_t length)
{
    switch (length) {
    case 1:
        return s[0];
    case 2:
        return static_cast<char32_t>(((s[0] & 0x1Fu) << 6) | (s[1] & 0x3Fu));
    case 3:
        return static_cast<char32_t>(((s[0] & 0x0Fu) << 12) | ((s[1] & 0x3Fu) << 6) |
                                     (s[2] & 0x3Fu));
    default:
        return static_cast<char32_t>(((s[0] & 0x07u) << 18) | ((s[1] & 0x3Fu) << 12) |
                                     ((s[2] & 0x3Fu) << 6) | (s[3] & 0x3Fu));
    }
}

} // namespace korvena::scan
