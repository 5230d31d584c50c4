// SPDX-License-Identifier: MIT
#include "scan/split.h"

#include <bit>
#include <cstdint>
#include <cstring>
#if defined(__SSE2__) && defined(__x86_64__)
#include <emmintrin.h>
#endif

namespace korvena::scan {

std::size_t FindSplitPoint(std::span<const unsigned char> bytes, std::size_t from)
{
    std::size_t at = from > 0 ? from : 1;
#if defined(__SSE2__) && defined(__x86_64__)
    // Sixteen bytes at a time to the next comma or line feed, which comes before every point:
    // a long text without one is passed at the speed of memory.
    const __m128i comma = _mm_set1_epi8(','), feed = _mm_set1_epi8('\n');
    for (; at + 16 < bytes.size(); at += 16) {
        const __m128i before =
            _mm_loadu_si128(reinterpret_cast<const __m128i *>(bytes.data() + at - 1));
        auto found = static_cast<unsigned>(_mm_movemask_epi8(
            _mm_or_si128(_mm_cmpeq_epi8(before, comma), _mm_cmpeq_epi8(before, feed))));
        for (; found != 0; found &= found - 1) {
            const std::size_t point = at + static_cast<std::size_t>(std::countr_zero(found));
            if (IsSplitPoint(bytes, point))
                return point;
        }
    }
#endif
    for (; at + 1 < bytes.size(); ++at) {
        const unsigned char before = bytes[at - 1];
        if ((before == ',' || before == '\n') && IsSplitPoint(bytes, at))
            return at;
    }
    return bytes.size();
}

std::size_t FindSplitPoint8(std::span<const unsigned char> bytes, std::size_t from,
                            const ByteCharset &charset)
{
    // Every point follows a line feed: memchr finds them at the speed of memory.
    for (std::size_t at = from > 0 ? from : 1; at < bytes.size(); ++at) {
        const void *feed = std::memchr(bytes.data() + at - 1, '\n', bytes.size() - at);
        if (!feed)
            break;
        at = static_cast<std::size_t>(static_cast<const unsigned char *>(feed) - bytes.data()) + 1;
        if (IsSplitPoint8(bytes, at, charset))
            return at;
    }
    return bytes.size();
}

namespace {

char16_t unitAt(std::span<const unsigned char> bytes, std::size_t at, bool bigEndian)
{
    return bigEndian ? static_cast<char16_t>((bytes[at] << 8) | bytes[at + 1])
                     : static_cast<char16_t>(bytes[at] | (bytes[at + 1] << 8));
}

// Whether bytes[at] may start a piece of UTF-16, as IsSplitPoint tells of UTF-8: the units at
// at - 6 to at + 3 are read where the bytes hold them.
bool isSplitPoint16(std::span<const unsigned char> bytes, std::size_t at, bool bigEndian)
{
    if (at < 4 || at + 2 > bytes.size())
        return false;
    const char16_t before = unitAt(bytes, at - 2, bigEndian);
    if (before == u',')
        return unitAt(bytes, at, bigEndian) == u' ' && at + 4 <= bytes.size() &&
               StartsPiece(unitAt(bytes, at + 2, bigEndian));
    if (before != u'\n')
        return false;
    std::size_t stop = at - 4;
    if (unitAt(bytes, stop, bigEndian) == u'\r') {
        if (stop < 2)
            return false;
        stop -= 2;
    }
    return IsSplitStop(unitAt(bytes, stop, bigEndian)) && StartsPiece(unitAt(bytes, at, bigEndian));
}

// How many of the eight bytes in `word` are `byte`, without a branch: a byte of the xor is
// zero exactly where they are equal, and its top bit survives the sum only where it is not.
// The ones left, one a byte, are added up by a multiplication (the baseline x86-64 has no
// popcount instruction).
inline unsigned countBytes(std::uint64_t word, std::uint64_t byte)
{
    constexpr std::uint64_t low7 = 0x7F7F7F7F7F7F7F7Fu;
    constexpr std::uint64_t ones = 0x0101010101010101u;
    const std::uint64_t x = word ^ (byte * ones);
    const std::uint64_t equal = (~(((x & low7) + low7) | x) & ~low7) >> 7;
    return static_cast<unsigned>((equal * ones) >> 56);
}

} // namespace

std::size_t CountLineEnds(std::span<const unsigned char> bytes, bool crBefore)
{
    const unsigned char *p = bytes.data();
    const unsigned char *end = p + bytes.size();
    // Line feeds and carriage returns eight bytes at a time; a LF right after a CR ends the
    // CR's line, not one of its own.
    std::size_t feeds = 0, returns = 0;
#if defined(__SSE2__) && defined(__x86_64__)
    // Sixteen at a time where every x86-64 has the vectors: each byte lane counts up to 255
    // matches, then the lanes are added up.
    const __m128i lf = _mm_set1_epi8('\n'), cr = _mm_set1_epi8('\r'), zero = _mm_setzero_si128();
    while (end - p >= 16) {
        __m128i lfs = zero, crs = zero;
        for (int k = 0; k < 255 && end - p >= 16; ++k, p += 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
            lfs = _mm_sub_epi8(lfs, _mm_cmpeq_epi8(v, lf));
            crs = _mm_sub_epi8(crs, _mm_cmpeq_epi8(v, cr));
        }
        const __m128i lfSums = _mm_sad_epu8(lfs, zero), crSums = _mm_sad_epu8(crs, zero);
        feeds += static_cast<std::size_t>(_mm_cvtsi128_si64(lfSums) +
                                          _mm_cvtsi128_si64(_mm_unpackhi_epi64(lfSums, zero)));
        returns += static_cast<std::size_t>(_mm_cvtsi128_si64(crSums) +
                                            _mm_cvtsi128_si64(_mm_unpackhi_epi64(crSums, zero)));
    }
#endif
    for (; end - p >= 8; p += 8) {
        std::uint64_t word;
        std::memcpy(&word, p, 8);
        feeds += countBytes(word, '\n');
        returns += countBytes(word, '\r');
    }
    for (; p < end; ++p) {
        feeds += *p == '\n';
        returns += *p == '\r';
    }
    std::size_t lines = feeds + returns;
    if (crBefore && !bytes.empty() && bytes[0] == '\n')
        --lines;
    for (const unsigned char *at = bytes.data(); returns > 0; ++at, --returns) {
        at = static_cast<const unsigned char *>(
            std::memchr(at, '\r', static_cast<std::size_t>(end - at)));
        if (at + 1 < end && at[1] == '\n')
            --lines;
    }
    return lines;
}

std::size_t FindSplitPoint16(std::span<const unsigned char> bytes, std::size_t from, bool bigEndian)
{
    for (std::size_t at = from > 2 ? from : 2; at + 2 <= bytes.size(); at += 2) {
        if (isSplitPoint16(bytes, at, bigEndian))
            return at;
    }
    return bytes.size();
}

void PiecePlace::advance16(std::span<const unsigned char> bytes, bool bigEndian, char16_t before)
{
    for (std::size_t at = 0; at + 2 <= bytes.size(); at += 2) {
        const char16_t c = unitAt(bytes, at, bigEndian);
        if (c == u'\r' || c == u'\n') {
            lines += c == u'\r' || before != u'\r';
            columns = 0;
            byteColumns = 0;
            broken = true;
        } else if (!(c >= 0xDC00 && c <= 0xDFFF && before >= 0xD800 && before <= 0xDBFF)) {
            ++columns;
            byteColumns += c < 0x80 ? 1 : c < 0x800 ? 2 : 3;
        } else {
            ++byteColumns; // the pair's four bytes, three of them counted at its first half
        }
        before = c;
    }
    columns += bytes.size() % 2; // half a unit at the end
    byteColumns += 3 * (bytes.size() % 2);
}

void PiecePlace::advance(std::span<const unsigned char> bytes, bool crBefore)
{
    const std::size_t ended = CountLineEnds(bytes, crBefore);
    lines += ended;
    // The characters after the last line break start here; bytes that end no line and do not
    // start with the LF of a CR before hold none.
    std::size_t after = bytes.size();
    if (ended == 0 && !(crBefore && !bytes.empty() && bytes[0] == '\n'))
        after = 0;
    while (after > 0 && bytes[after - 1] != '\n' && bytes[after - 1] != '\r')
        --after;
    if (after > 0) {
        columns = 0;
        byteColumns = 0;
        broken = true;
    }
    byteColumns += bytes.size() - after;
    // A character is each byte but the continuation bytes (10xxxxxx).
    std::size_t k = after;
    columns += bytes.size() - after;
#if defined(__SSE2__) && defined(__x86_64__)
    // Sixteen at a time, as the line ends are counted: a long line costs little.
    const __m128i lowest = _mm_set1_epi8(static_cast<char>(0xC0)), zero = _mm_setzero_si128();
    while (bytes.size() - k >= 16) {
        __m128i continuations = zero;
        for (int n = 0; n < 255 && bytes.size() - k >= 16; ++n, k += 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(bytes.data() + k));
            continuations = _mm_sub_epi8(continuations, _mm_cmplt_epi8(v, lowest));
        }
        const __m128i sums = _mm_sad_epu8(continuations, zero);
        columns -= static_cast<std::size_t>(_mm_cvtsi128_si64(sums) +
                                            _mm_cvtsi128_si64(_mm_unpackhi_epi64(sums, zero)));
    }
#endif
    for (; k < bytes.size(); ++k)
        columns -= (bytes[k] & 0xC0) == 0x80;
}

} // namespace korvena::scan
