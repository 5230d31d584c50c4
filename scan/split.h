// SPDX-License-Identifier: MIT
//
// Where a text may be cut into pieces that are scanned apart, each as a text of its own, and
// still give the mentions of the whole: right after a line feed, before a letter that starts
// no mention. No mention reaches across such a cut (one that runs over a line break holds only
// blanks and dashes after it, then its digits), and the rules, looking back from a candidate
// after it, stop at that letter before they reach the line before. The line numbers of a
// piece then follow on from the line feeds before it, and its columns are the whole text's.
#pragma once

#include <cstddef>
#include <span>

namespace korvena::scan {

// Whether bytes[at] may start a piece (at >= 1; bytes holds at least one byte after it).
constexpr bool IsSplitPoint(std::span<const unsigned char> bytes, std::size_t at)
{
    if (at == 0 || at + 1 >= bytes.size() || bytes[at - 1] != '\n')
        return false;
    const unsigned char c = bytes[at];
    const unsigned char folded = c | 0x20;
    if (folded >= 'a' && folded <= 'z')
        return folded != 'e' && folded != 'i'; // E starts a mention, I starts INS
    // The Cyrillic letters А to я but Е and е, in UTF-8.
    const unsigned char next = bytes[at + 1];
    if (c == 0xD0)
        return next >= 0x90 && next <= 0xBF && next != 0x95 && next != 0xB5;
    return c == 0xD1 && next >= 0x80 && next <= 0x8F;
}

// The first split point at or after `from`, or bytes.size() when there is none.
std::size_t FindSplitPoint(std::span<const unsigned char> bytes, std::size_t from);

// The lines the bytes end, as the scanner counts them: at LF, CR or CR LF. `crBefore`: the
// byte before them was a CR, so a LF first ends no line of its own.
std::size_t CountLineEnds(std::span<const unsigned char> bytes, bool crBefore);

} // namespace korvena::scan
