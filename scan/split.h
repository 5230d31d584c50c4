// SPDX-License-Identifier: MIT
//
// Where a text may be cut into pieces that are scanned apart, each as a text of its own, and
// still give the mentions of the whole, and how the lines and columns of a piece follow on
// from those before it.
//
// A piece may start right after a line feed, before a letter that starts no mention: no
// mention reaches across (one that runs over a line break holds only blanks and dashes after
// it, then its digits), and the rules, looking back from a candidate after it, stop at that
// letter before they reach the line before. Or it may start at the space of ", ": no mention
// holds a comma, nothing the rules read forward goes past one (they read blanks, dashes, line
// breaks, digits, letters, "(" and "."), and what they read back from a candidate after it
// (the character before, and after blanks the word before) stops at the comma too, as it stops
// at the start of a text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace korvena::scan {

// Whether bytes[at] may start a piece (at >= 1; bytes holds at least one byte after it).
constexpr bool IsSplitPoint(std::span<const unsigned char> bytes, std::size_t at)
{
    if (at == 0 || at + 1 >= bytes.size())
        return false;
    const unsigned char c = bytes[at];
    if (bytes[at - 1] == ',')
        return c == ' ';
    if (bytes[at - 1] != '\n')
        return false;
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

// The same points in UTF-16 (the same characters on either side), on whole code units of
// `bigEndian` order: `from` and the point are offsets of units in bytes.
std::size_t FindSplitPoint16(std::span<const unsigned char> bytes, std::size_t from,
                             bool bigEndian);

// The lines the bytes end, as the scanner counts them: at LF, CR or CR LF. `crBefore`: the
// byte before them was a CR, so a LF first ends no line of its own.
std::size_t CountLineEnds(std::span<const unsigned char> bytes, bool crBefore);

// Where a piece starts in the whole text: the lines before it, and the characters (and the
// bytes of their UTF-8) before it on its first line. A mention the piece finds on its line L,
// column C, stands on line lines + L of the whole, at column C, or columns + C on the piece's
// first line; its byte column likewise, with byteColumns.
struct PiecePlace
{
    std::uint64_t lines = 0;
    std::uint64_t columns = 0;
    bool broken = false; // a line break was among the bytes advanced over
    std::uint64_t byteColumns = 0;

    // The place after `bytes` of UTF-8 (whole characters); `crBefore`: a CR came before them.
    void advance(std::span<const unsigned char> bytes, bool crBefore);
    // The same for UTF-16 of `bigEndian` order, whole units but at the text's end; `before`:
    // the unit before them (0 for none). A surrogate pair is one character, any other unit
    // (a lone surrogate too) and a half unit at the end one each, the bytes those are written
    // in as UTF-8 (four for a pair, three for a lone surrogate or half a unit, read as U+FFFD).
    void advance16(std::span<const unsigned char> bytes, bool bigEndian, char16_t before);
    // The place after a piece that advanced from {} to `piece`.
    PiecePlace then(const PiecePlace &piece) const
    {
        return {lines + piece.lines, piece.broken ? piece.columns : columns + piece.columns,
                broken || piece.broken,
                piece.broken ? piece.byteColumns : byteColumns + piece.byteColumns};
    }
};

} // namespace korvena::scan
