// SPDX-License-Identifier: MIT
//
// The classes of characters the mention rules speak of. Each is a plain function of one code
// point, so the rules read as the man page states them.
#pragma once

namespace korvena::scan {

bool IsNonAsciiLetterOrDigit(char32_t c);

// A letter or a number of any script (Unicode general categories L and N): what a mention may
// not touch on either side.
inline bool IsLetterOrDigit(char32_t c)
{
    if (c < 0x80)
        return (c | 0x20) - U'a' < 26 || c - U'0' < 10;
    return IsNonAsciiLetterOrDigit(c);
}

// Line feed or carriage return: each ends a line, and CR LF is one line end.
constexpr bool IsLineBreak(char32_t c)
{
    return c == U'\n' || c == U'\r';
}

// The value of an ASCII or full-width digit, -1 for any other character.
constexpr int DigitValue(char32_t c)
{
    if (c - U'0' < 10)
        return static_cast<int>(c - U'0');
    if (c - U'\uFF10' < 10)
        return static_cast<int>(c - U'\uFF10');
    return -1;
}

// The prefix letters: Latin, Cyrillic and full-width E in either case.
constexpr bool IsPrefixLetter(char32_t c)
{
    switch (c) {
    case U'E':
    case U'e':
    case U'\u0415':
    case U'\u0435':
    case U'\uFF25':
    case U'\uFF45':
        return true;
    default:
        return false;
    }
}

// Characters that only space words apart: the space, the tab and the other spaces of Unicode,
// and the invisible ones a text may carry between E and its number (zero-width space, word
// joiner, soft hyphen, byte-order mark).
bool IsBlank(char32_t c);

// Hyphens, dashes and minus signs.
bool IsDash(char32_t c);

// The lower-case Latin letter a letter after the number reads as: a Latin letter in either
// case or full width, or a Cyrillic letter a Russian label types in its place: а, с and е,
// which look the same, and д; 0 for anything else.
char32_t SuffixLetter(char32_t c);

} // namespace korvena::scan
