// SPDX-License-Identifier: MIT
//
// The classes of characters the mention rules speak of. Each is a plain function of one code
// point, so the rules read as the man page states them.
#pragma once

#include <cstddef>
#include <string_view>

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

// ---- The words the rules compare --------------------------------------------------------------

// Lower case for the letters of the words the rules compare: Latin (with Latin-1's accented
// ones), Russian, Ukrainian and Kazakh.
char32_t LowerInWords(char32_t c);

// Whether a word (lower case) names a vitamin, in any of its forms: "vitamin", "witamina",
// "vitamín", "витамин", "вітамін", "дәрумен" and the words they start.
bool IsVitaminWord(std::u32string_view word);

// Whether a word (lower case) names a lot or batch: "lot", "lote", "партия", "партія", ...
bool IsLotWord(std::u32string_view word);

// Whether a word (lower case) is a unit of measure: "mg", "г", "iu", "ui", "мо", and the
// abbreviations of two letters with dots, written here with the inner dot alone ("i.e", "j.m").
bool IsUnitWord(std::u32string_view word);

// The longest word before a prefix the rules compare, in code points.
inline constexpr std::size_t kWordBefore = 11;

// What the word before a prefix makes of it (`previous` gives the code points before the
// prefix, nearest first, 0 past the start): a vitamin's name a blank or a line break apart
// ("Vitamin E 400"), or a lot's, a colon allowed among those ("Lot: E1803"), makes a quantity or
// a lot number of what follows. At most three code points between, and the word whole.
template <class Previous>
bool QuantityWordBefore(Previous previous)
{
    std::size_t gap = 0;
    bool colon = false;
    char32_t c = previous();
    for (; gap < 3 && (IsBlank(c) || IsLineBreak(c) || c == U':'); c = previous()) {
        colon |= c == U':';
        ++gap;
    }
    if (gap == 0)
        return false;
    char32_t word[kWordBefore + 1];
    std::size_t length = 0;
    for (; length <= kWordBefore && IsLetterOrDigit(c); c = previous())
        word[kWordBefore - length++] = LowerInWords(c);
    if (length == 0 || length > kWordBefore)
        return false;
    const std::u32string_view read(word + kWordBefore + 1 - length, length);
    return (!colon && IsVitaminWord(read)) || IsLotWord(read);
}

// Whether the code points `next` gives, from the first after a number's blanks on, make a unit
// of measure: '%', or a unit word of at most four letters, or one of two letters with a dot
// between ("I.E.", "j.m."), standing whole.
template <class Next>
bool UnitWordAt(Next next)
{
    char32_t c = next();
    if (c == U'%')
        return true;
    char32_t word[4];
    std::size_t length = 0;
    for (; length < 4 && IsLetterOrDigit(c); c = next())
        word[length++] = LowerInWords(c);
    if (length == 0 || IsLetterOrDigit(c))
        return false;
    if (IsUnitWord({word, length}))
        return true;
    if (length != 1 || c != U'.' || !IsLetterOrDigit(c = next()))
        return false;
    word[1] = U'.';
    word[2] = LowerInWords(c);
    return !IsLetterOrDigit(next()) && IsUnitWord({word, 3});
}

// The code points of the Roman numeral that `next` gives from its first on, 0 for none: "(i)"
// to "(v)" in brackets, or "ii", "iii", "iv" without (a lone i or v is a letter after the
// number). The Cyrillic і, which a Ukrainian keyboard types, is an i.
template <class Next>
std::size_t RomanNumeralAt(Next next)
{
    char32_t c = next();
    const bool bracketed = c == U'(';
    if (bracketed)
        c = next();
    char numeral[4];
    std::size_t letters = 0;
    for (; letters < 4 && (c == U'i' || c == U'\u0456' || c == U'v'); c = next())
        numeral[letters++] = c == U'v' ? 'v' : 'i';
    if (bracketed && c != U')')
        return 0;
    const std::string_view read(numeral, letters);
    const bool known = read == "ii" || read == "iii" || read == "iv" ||
                       (bracketed && (read == "i" || read == "v"));
    return known ? letters + (bracketed ? 2 : 0) : 0;
}

} // namespace korvena::scan
