// SPDX-License-Identifier: MIT
// The SSE2 kernel: four 16-byte vectors a block. Every x86-64 processor runs it.
#include "scan/simd_blocks.h"

#if defined(__x86_64__) || defined(_M_X64)
#include <emmintrin.h>

namespace korvena::scan {
namespace {

using Vector = __m128i;
using Mask = __m128i;
// The included loop steps by this, so a block takes four passes, at shifts 0, 16, 32 and 48.
constexpr unsigned kLanes = 16;

// The unaligned load, as blocks may start at any address.
inline Vector load(const unsigned char *p)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
}
// Wraps within each byte with no carry into the next, so adding a vector to itself brings bit 6 to
// the top: E2 becomes C4.
inline Vector add(Vector a, Vector b)
{
    return _mm_add_epi8(a, b);
}
inline Vector subtract(Vector a, Vector b)
{
    return _mm_sub_epi8(a, b);
}
inline Vector orBits(Vector a, Vector b)
{
    return _mm_or_si128(a, b);
}
inline Vector andBits(Vector a, Vector b)
{
    return _mm_and_si128(a, b);
}
inline Mask equal(Vector a, Vector b)
{
    return _mm_cmpeq_epi8(a, b);
}
// SSE2 orders bytes only as signed, so the unsigned test asks whether the minimum is still `a`:
// with limit 9, 5 stays 5, but FF becomes 9 and fails.
inline Mask atMost(Vector a, Vector limit)
{
    return _mm_cmpeq_epi8(_mm_min_epu8(a, limit), a);
}
inline Mask orMask(Mask a, Mask b)
{
    return _mm_or_si128(a, b);
}
inline std::uint64_t bits(Mask m)
{
    return static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(m)));
}
inline std::uint64_t topBits(Vector v)
{
    return static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(v)));
}

#include "scan/simd_blocks_x86.h"

} // namespace

void ClassifyBlocksSse2(const unsigned char *blocks, std::size_t count, ByteMasks *masks)
{
    classifyBlocks(blocks, count, masks);
}

} // namespace korvena::scan
#endif
