// SPDX-License-Identifier: MIT
//
// Where a text may be cut into pieces that are scanned apart, each as a text of its own, and
// still give the mentions of the whole, and how the lines and columns of a piece follow on
// from those before it.
//
// A piece starts with a letter that starts no mention (E, I, Cyrillic Е) and that no name goes
// on with past a stop (f, m, s, t: "C.I. Food Red 1", "calcium phosphate, tribasic", "sodium
// silicates (i), sodium silicate (ii)", "L-glutamic acid, monosodium salt"; e too, "(E,E)"). It
// starts right after a line feed whose line ends in a stop ('.', ',', ';', '!' or '?', a CR
// before the line feed skipped), or at the space of ", " before that letter. Across such a point:
// - no mention of a number reaches: one that runs over a line break holds only blanks and
//   dashes after it, then its digits, and none holds a stop. What the rules read forward from a
//   candidate before the point ends at the stop (past a '.' they ask only whether a letter or
//   digit follows, and the line feed or the space is neither), and what they read back from a
//   candidate after it (the character before, and past blanks, line breaks and a colon the word
//   before) stops at the letter, as it stops at the start of a text;
// - no name reaches: a name's blank holds blanks, dashes and one line break, never a stop, so
//   a name over the point would hold the stop itself, followed, past its blank, by the letter;
//   the names that hold a '.' or ',' go on past it with a digit or one of the letters above;
// - no name and number beside it make one mention: what stands between them holds blanks,
//   dashes, line breaks, brackets, ':' and '/' only, and on this side of the point a number
//   starts with none of those letters.
// The bytes of those characters are the same in the 8-bit Cyrillic charsets.
#pragma once

#include "scan/charsets.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace korvena::scan {

// The most bytes before a point its rule reads (the stop, a CR, the line feed) and from the
// point on (the space of ", " and a letter of two bytes); of UTF-16, the bytes of the units
// before it (three) and from it on (the space and the letter).
inline constexpr std::size_t kSplitBehind = 3;
inline constexpr std::size_t kSplitAhead = 3;
inline constexpr std::size_t kSplitBehind16 = 6;
inline constexpr std::size_t kSplitAhead16 = 4;

// A character that ends a line or comes before ", " where a piece may start after it.
constexpr bool IsSplitStop(char32_t c)
{
    return c == U'.' || c == U',' || c == U';' || c == U'!' || c == U'?';
}

// Whether a piece may start with this character: a letter of A to Z or А to я but those that
// start a mention or go on a name past a stop.
constexpr bool StartsPiece(char32_t c)
{
    const char32_t folded = c | 0x20;
    if (folded >= U'a' && folded <= U'z')
        return folded != U'e' && folded != U'i' && folded != U'f' && folded != U'm' &&
               folded != U's' && folded != U't';
    return c >= U'\u0410' && c <= U'\u044F' && c != U'\u0415' && c != U'\u0435';
}

// The character of the one or two bytes at bytes[at], as far as StartsPiece reads it: an ASCII
// byte, or a Cyrillic letter of U+0400..U+047F; 0 for any other, or for bytes that end first.
constexpr char32_t PieceLetterAt(std::span<const unsigned char> bytes, std::size_t at)
{
    if (at >= bytes.size())
        return 0;
    const unsigned char c = bytes[at];
    if (c < 0x80)
        return c;
    if ((c == 0xD0 || c == 0xD1) && at + 1 < bytes.size() && (bytes[at + 1] & 0xC0) == 0x80)
        return static_cast<char32_t>(((c & 0x1F) << 6) | (bytes[at + 1] & 0x3F));
    return 0;
}

// Whether bytes[at] (at >= 2) follows a line feed whose line ends in a stop, a CR before the
// line feed skipped.
constexpr bool AfterStopAndLineFeed(std::span<const unsigned char> bytes, std::size_t at)
{
    if (bytes[at - 1] != '\n')
        return false;
    std::size_t stop = at - 2;
    if (bytes[stop] == '\r') {
        if (stop == 0)
            return false;
        --stop;
    }
    return IsSplitStop(bytes[stop]);
}

// Whether bytes[at] may start a piece, read from the bytes at hand (at least one after it).
constexpr bool IsSplitPoint(std::span<const unsigned char> bytes, std::size_t at)
{
    if (at < 2 || at + 1 >= bytes.size())
        return false;
    if (bytes[at - 1] == ',')
        return bytes[at] == ' ' && StartsPiece(PieceLetterAt(bytes, at + 1));
    return AfterStopAndLineFeed(bytes, at) && StartsPiece(PieceLetterAt(bytes, at));
}

// The first split point at or after `from`, or bytes.size() when there is none.
std::size_t FindSplitPoint(std::span<const unsigned char> bytes, std::size_t from);

// Whether bytes[at] may start a piece of an 8-bit text in `charset`, whose lines are each read
// as UTF-8 or in the charset: only after a line feed, so that the piece starts a line and each
// of its lines is read as the whole reads it, and only at a letter that may start a piece
// however its line is read: an ASCII letter, or a byte that reads in the charset as such a
// letter (not the charset's Е or е: C5 and E5 in CP1251, E5 and C5 in KOI8-R, 85 and A5 in
// CP866) and that either starts no UTF-8 character (C2 to F4 start them), is followed by no
// continuation byte (so that its line cannot be UTF-8), or starts with it such a letter of
// UTF-8 too (CP1251 D1 80 is "С" and "р").
constexpr bool IsSplitPoint8(std::span<const unsigned char> bytes, std::size_t at,
                             const ByteCharset &charset)
{
    if (at < 2 || at + 1 >= bytes.size() || !AfterStopAndLineFeed(bytes, at))
        return false;
    const unsigned char letter = bytes[at];
    if (letter < 0x80)
        return StartsPiece(letter);
    if (!StartsPiece(charset.upper[letter - 0x80]))
        return false;
    return letter < 0xC2 || letter > 0xF4 || (bytes[at + 1] & 0xC0) != 0x80 ||
           StartsPiece(PieceLetterAt(bytes, at));
}

// The first such point at or after `from`, or bytes.size() when there is none.
std::size_t FindSplitPoint8(std::span<const unsigned char> bytes, std::size_t from,
                            const ByteCharset &charset);

// The same points in UTF-16 (the same characters on either side), on whole code units of
// `bigEndian` order: `from` and the point are offsets of units in bytes; a point's rule reads
// the units of the characters IsSplitPoint reads.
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
    // Of an 8-bit text: a line of UTF-8 beyond ASCII was among them, so the charset of the
    // mentions after is named as that of both ("UTF-8+CP1251").
    bool utf8Lines = false;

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
                piece.broken ? piece.byteColumns : byteColumns + piece.byteColumns,
                utf8Lines || piece.utf8Lines};
    }
};

} // namespace korvena::scan
