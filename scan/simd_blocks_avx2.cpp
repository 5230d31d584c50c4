// SPDX-License-Identifier: MIT
// The AVX2 kernel: two 32-byte vectors a block, each byte's classes read from two tables by its
// two halves (vpshufb on the low and on the high four bits, the two answers and-ed), as simdjson
// classifies its bytes: 16 classes in four look-ups, where a comparison for each byte value
// would take some thirty. This file alone is compiled for AVX2; it runs only where the
// processor says it has it. Only intrinsics and plain integers here, nothing inline from the
// C++ library (see simd_blocks_x86.h).
#include "scan/simd_blocks.h"

#if defined(__x86_64__) || defined(_M_X64)
#include <immintrin.h>

namespace korvena::scan {
namespace {

// The classes of table A, one bit each.
enum : unsigned char
{
    kDigit = 1,          // 30-39
    kNonZeroDigit = 2,   // 31-39
    kLineFeed = 4,       // 0A
    kReturn = 8,         // 0D
    kWideLead = 16,      // EF
    kLead3 = 32,         // E1-EC, EE, EF
    kLead2Row = 64,      // C0-DF (C0 and C1 are taken out with table B's kOverlong)
    kContinuation = 128, // 80-BF: the top bit, read with no shift
};
// The classes of table B: the prefix ends, the gap bytes and the gap leads take two or three
// bits each, a bit for each block of high and low halves they fill.
enum : unsigned char
{
    kPrefixFive = 1,   // 45 65 85 95 A5 B5: E e, and the last bytes of Е е Ｅ ｅ and the like
    kPrefixThree = 2,  // 53 73: S s
    kPrefixF = 4,      // 4F 6F: O o
    kGapSpaceDash = 8, // 20 2D 2E
    kGapTab = 16,      // 09
    kGapLeadC2 = 32,   // C2
    kGapLeadE = 64,    // E2 E3 EF
    kOverlong = 128,   // C0 C1: the top bit, read with no shift
};

struct Tables
{
    alignas(32) unsigned char lowA[32];
    alignas(32) unsigned char highA[32];
    alignas(32) unsigned char lowB[32];
    alignas(32) unsigned char highB[32];
};

// Each table holds, for each value of a half, the classes that value allows; a byte is of a
// class when both its halves allow it. Built from the byte values of each class, so that the
// classes of one bit are exactly those bytes (each class's bytes fill a block of high and low
// halves).
constexpr bool isClass(unsigned char bit, bool tableB, unsigned b)
{
    if (!tableB) {
        switch (bit) {
        case kDigit:
            return b >= '0' && b <= '9';
        case kNonZeroDigit:
            return b >= '1' && b <= '9';
        case kLineFeed:
            return b == '\n';
        case kReturn:
            return b == '\r';
        case kWideLead:
            return b == 0xEF;
        case kLead3:
            return b >= 0xE1 && b <= 0xEF && b != 0xED;
        case kLead2Row:
            return b >= 0xC0 && b <= 0xDF;
        default:
            return b >= 0x80 && b <= 0xBF;
        }
    }
    switch (bit) {
    case kPrefixFive:
        return (b & 0x0F) == 5 && (b >> 4 == 4 || b >> 4 == 6 || (b >> 4 >= 8 && b >> 4 <= 0xB));
    case kPrefixThree:
        return b == 0x53 || b == 0x73;
    case kPrefixF:
        return b == 0x4F || b == 0x6F;
    case kGapSpaceDash:
        return b == ' ' || b == '-' || b == '.';
    case kGapTab:
        return b == '\t';
    case kGapLeadC2:
        return b == 0xC2;
    case kGapLeadE:
        return b == 0xE2 || b == 0xE3 || b == 0xEF;
    default:
        return b == 0xC0 || b == 0xC1;
    }
}
constexpr Tables makeTables()
{
    Tables t{};
    for (unsigned b = 0; b < 256; ++b) {
        for (unsigned bit = 1; bit < 256; bit <<= 1) {
            const auto one = static_cast<unsigned char>(bit);
            for (unsigned row = 0; row < 32; row += 16) {
                if (isClass(one, false, b)) {
                    t.lowA[row + (b & 0x0F)] |= one;
                    t.highA[row + (b >> 4)] |= one;
                }
                if (isClass(one, true, b)) {
                    t.lowB[row + (b & 0x0F)] |= one;
                    t.highB[row + (b >> 4)] |= one;
                }
            }
        }
    }
    return t;
}
constexpr Tables kTables = makeTables();

// The bit `Bit` of each byte, brought to the top of its byte and gathered.
template <unsigned Bit>
inline std::uint64_t bitOf(__m256i classes)
{
    const __m256i top = Bit == 7 ? classes : _mm256_slli_epi16(classes, 7 - Bit);
    return static_cast<unsigned>(_mm256_movemask_epi8(top));
}
// Whether any of the bits `which` is set, for each byte.
inline std::uint64_t anyOf(__m256i classes, __m256i which)
{
    const __m256i none =
        _mm256_cmpeq_epi8(_mm256_and_si256(classes, which), _mm256_setzero_si256());
    return ~static_cast<std::uint64_t>(static_cast<unsigned>(_mm256_movemask_epi8(none))) &
           0xFFFFFFFFu;
}

struct Lanes
{
    __m256i lowA, highA, lowB, highB, nibble, prefix, gapAscii, gapLead;
};

inline void classifyLanes(const unsigned char *p, unsigned shift, ByteMasks &m, const Lanes &k)
{
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(p));
    const __m256i low = _mm256_and_si256(v, k.nibble);
    const __m256i high = _mm256_and_si256(_mm256_srli_epi16(v, 4), k.nibble);
    const __m256i a =
        _mm256_and_si256(_mm256_shuffle_epi8(k.lowA, low), _mm256_shuffle_epi8(k.highA, high));
    m.digit |= bitOf<0>(a) << shift;
    m.nonZeroDigit |= bitOf<1>(a) << shift;
    m.lineFeed |= bitOf<2>(a) << shift;
    m.carriageReturn |= bitOf<3>(a) << shift;
    const __m256i b =
        _mm256_and_si256(_mm256_shuffle_epi8(k.lowB, low), _mm256_shuffle_epi8(k.highB, high));
    m.prefixEnd |= anyOf(b, k.prefix) << shift;
    m.gapAscii |= anyOf(b, k.gapAscii) << shift;
    const std::uint64_t nonAscii = static_cast<unsigned>(_mm256_movemask_epi8(v));
    if (nonAscii) {
        m.nonAscii |= nonAscii << shift;
        m.continuation |= bitOf<7>(a) << shift;
        m.wideLead |= bitOf<4>(a) << shift;
        m.lead3 |= bitOf<5>(a) << shift;
        m.lead2 |= (bitOf<6>(a) & ~bitOf<7>(b)) << shift;
        m.gapLead |= anyOf(b, k.gapLead) << shift;
    }
}

} // namespace

void ClassifyBlocksAvx2(const unsigned char *blocks, std::size_t count, ByteMasks *masks)
{
    const auto row = [](const unsigned char *t) {
        return _mm256_load_si256(reinterpret_cast<const __m256i *>(t));
    };
    const Lanes k{row(kTables.lowA),
                  row(kTables.highA),
                  row(kTables.lowB),
                  row(kTables.highB),
                  _mm256_set1_epi8(0x0F),
                  _mm256_set1_epi8(kPrefixFive | kPrefixThree | kPrefixF),
                  _mm256_set1_epi8(kGapSpaceDash | kGapTab),
                  _mm256_set1_epi8(static_cast<char>(kGapLeadC2 | kGapLeadE))};
    for (std::size_t n = 0; n < count; ++n) {
        ByteMasks m;
        classifyLanes(blocks + n * 64, 0, m, k);
        classifyLanes(blocks + n * 64 + 32, 32, m, k);
        masks[n] = m;
    }
}

} // namespace korvena::scan
#endif
