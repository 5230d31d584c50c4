// SPDX-License-Identifier: MIT
//
// The rule of a mention, in one place: what confirms that a candidate (a prefix letter) starts
// a mention, and which catalogue code the mention names. The scanner finds candidates fast and
// asks here; `show` reads its code arguments here too, so both read a code alike.
//
// A mention is a prefix (E in Latin, Cyrillic or full-width letters, either case, or INS in
// any case, which "No" or "No." may follow a blank or two apart: "INS No. 330"); a gap of at
// most four characters of blanks (spaces of every width, tabs, the invisible ones) with at most
// one hyphen or dash and at most one line break in it; a number of three or four digits (ASCII
// or full-width) not starting with 0; optionally a letter (Latin, full-width, or the Cyrillic
// а с д е read as a c d e), or one a blank apart standing alone where the catalogue has that
// lettered code ("E 160 d"; "E 330 a lot" is E-330); and a Roman numeral, (i) to (v) in
// brackets or ii, iii, iv without ("E500ii"), the Cyrillic і read as i. It stands as a whole
// word: no letter or digit of any script touches it, no '@' or '_', and no '.' joins it to a
// letter or digit (an address, a file name). A quantity is no mention: the prefix after the
// word "vitamin" (Vitamin, vitamine, witamina, vitamín, витамин, вітамін, дәрумен, in any
// form), or the number followed by a unit (IU, UI, I.E., j.m., МЕ, МО, mg, мг, g, г, kJ, %, ...).
// Nor is a lot number: the prefix after a lot's word (Lot, Lote, Charge, партия, партія, ...).
#pragma once

#include "lookup/catalogue.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace korvena::scan {

struct MentionCode
{
    unsigned number = 0; // three or four digits
    char letter = 0;     // lower-case Latin letter as read, 0 for none
    // "330", "160a": the code as read, whether or not the catalogue has it.
    std::string text() const;
    bool operator==(const MentionCode &) const = default;
};

// The record a code names: "number and letter" when the catalogue has it, else "number" (the
// family a lettered code belongs to), else nullptr (a number the catalogue lacks).
const AdditiveRecord *ResolveMention(MentionCode code);

// Whether the catalogue has the code of this number and (lower-case Latin) letter.
bool HasLetteredCode(unsigned number, char32_t letter);

// The most code points before a candidate that the rules look at.
inline constexpr std::size_t kBehind = 24;
// The most code points from a candidate's first that the rules look at, the mention and what
// decides where it ends.
inline constexpr std::size_t kReach = 32;
// The most code points from a prefix's first to its number's first digit ("INS  No. - \n");
// without "No", kShortLeadIn ("INS - \n"). The O of "No" stands at most kNoReach code points
// before the digit.
inline constexpr std::size_t kLeadIn = 12;
inline constexpr std::size_t kShortLeadIn = 7;
inline constexpr std::size_t kNoReach = 6;

// Whether a mention may start with this code point: the scanner's first, cheap test.
constexpr bool MayStartMention(char32_t c)
{
    const char32_t folded = c | 0x20;
    return folded == U'e' || folded == U'i' || folded == U'\u0435' || c == U'\uFF25' ||
           c == U'\uFF45';
}

struct Confirmed
{
    enum class Verdict
    {
        No,
        Mention,
        NeedMore, // the text ended where it decides; ask again when more has come
    };
    Verdict verdict = Verdict::No;
    std::size_t length = 0; // of the mention, in code points
    MentionCode code;
};

// Whether a mention starts at text[i]. text[i - kBehind, i) are the code points before it
// (spaces before the text's start), text[i, end) the text from it on; `more` tells whether
// more text may follow `end`. It looks no further than kReach code points from i, so a window
// of kBehind code points before a candidate and kReach from it, decoded from the bytes around
// it, decides as the whole text would.
Confirmed ConfirmMention(const char32_t *text, std::size_t i, std::size_t end, bool more);

// The letters codes take run from a (E160a) to j (E161j).
inline constexpr char kLastCodeLetter = 'j';

struct CodeArgument
{
    MentionCode code;
    const AdditiveRecord *record; // nullptr: the catalogue has no such code
};

// A code given on the command line, read as scan reads a mention, the prefix optional: "102",
// "160d", "E-102", "Е 160а", "INS 211", "E160a" (family 160). Nothing when the whole argument
// is not one mention ("0102", "10200", "102xy", "E--102", " 102"), or its letter is one no
// code takes ("102x").
std::optional<CodeArgument> ReadCodeArgument(std::string_view utf8);

// The record of a code argument, nullptr for no code or one the catalogue lacks.
const AdditiveRecord *ParseCodeArgument(std::string_view utf8);

} // namespace korvena::scan
