// SPDX-License-Identifier: MIT
#include "scan/classes.h"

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
#include "scan/letters.inc"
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

char32_t LowerInWords(char32_t c)
{
    if (c - U'A' < 26 || c - U'\u0410' < 32 || c - U'\u00C0' < 31) // À to Þ (× is no letter)
        return c + 0x20;
    if (c - U'\u0400' < 16)
        return c + 0x50;
    if (c == U'\u04D8')
        return U'\u04D9';
    return c;
}

bool IsVitaminWord(std::u32string_view word)
{
    for (const std::u32string_view stem :
         {U"vitamin", U"witamin", U"vitam\u00EDn", U"витамин", U"вітамін", U"дәрумен"}) {
        if (word.starts_with(stem))
            return true;
    }
    return false;
}

bool IsLotWord(std::u32string_view word)
{
    // French, English, Spanish and Portuguese, Italian, German; Polish; Russian, Ukrainian and
    // Bulgarian, with the forms "номер партии" and "партії" take.
    for (const std::u32string_view lot :
         {U"lot", U"lote", U"lotto", U"batch", U"charge", U"partia", U"partii", U"партия",
          U"партии", U"партія", U"партії", U"партида"}) {
        if (word == lot)
            return true;
    }
    return false;
}

bool IsUnitWord(std::u32string_view word)
{
    // International units: IU, МЕ, UI, IE, I.E., МО, ЕД, j.m. (Polish), m.j. (Czech, Slovak).
    for (const std::u32string_view unit :
         {U"iu", U"ме", U"ui",  U"ie",   U"i.e",  U"мо", U"ед", U"j.m", U"m.j",
          U"mg", U"мг", U"mcg", U"мкг",  U"µg",   U"μg", U"g",  U"г",   U"kg",
          U"кг", U"ml", U"мл",  U"kcal", U"ккал", U"kj", U"кдж"}) {
        if (word == unit)
            return true;
    }
    return false;
}

} // namespace korvena::scan
