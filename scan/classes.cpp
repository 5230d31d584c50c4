// SPDX-License-Identifier: MIT
#include "classes.h"

#include <algorithm>
#include <iterator>

namespace korvena::scan {
namespace {

struct Range
{
    char32_t first;
    char32_t last;
};

constexpr Range kLettersAndDigits[] = {
#include "letters.inc"
};

} // namespace

bool IsNonAsciiLetterOrDigit(char32_t c)
{
    const auto *end = std::end(kLettersAndDigits);
    const auto *range = std::upper_bound(std::begin(kLettersAndDigits), end, c,
                                         [](char32_t v, const Range &r) { return v < r.first; });
    return range != std::begin(kLettersAndDigits) && c <= (range - 1)->last;
}

bool IsBlank(char32_t c)
{
    switch (c) {
    case U' ':
    case U'\t':
    case U'\u00A0': // no-break space
    case U'\u00AD': // soft hyphen
    case U'\u200B': // zero-width space
    case U'\u200C': // zero-width non-joiner
    case U'\u200D': // zero-width joiner
    case U'\u202F': // narrow no-break space
    case U'\u205F': // medium mathematical space
    case U'\u2060': // word joiner
    case U'\u3000': // ideographic space
    case U'\uFEFF': // zero-width no-break space
        return true;
    default:
        return c >= U'\u2000' &&
               c <= U'\u200A'; // en quad to hair space, figure and thin among them
    }
}

bool IsDash(char32_t c)
{
    switch (c) {
    case U'-':
    case U'\u2010': // hyphen
    case U'\u2011': // non-breaking hyphen
    case U'\u2012': // figure dash
    case U'\u2013': // en dash
    case U'\u2014': // em dash
    case U'\u2015': // horizontal bar
    case U'\u2212': // minus sign
    case U'\uFE63': // small hyphen-minus
    case U'\uFF0D': // full-width hyphen-minus
        return true;
    default:
        return false;
    }
}

char32_t SuffixLetter(char32_t c)
{
    if ((c | 0x20) - U'a' < 26)
        return c | 0x20;
    if (c - U'\uFF21' < 26) // full-width capitals
        return U'a' + (c - U'\uFF21');
    if (c - U'\uFF41' < 26)
        return U'a' + (c - U'\uFF41');
    switch (c) {
    case U'\u0410':
    case U'\u0430':
        return U'a';
    case U'\u0421':
    case U'\u0441':
        return U'c';
    case U'\u0414':
    case U'\u0434':
        return U'd';
    case U'\u0415':
    case U'\u0435':
        return U'e';
    default:
        return 0;
    }
}

} // namespace korvena::scan
