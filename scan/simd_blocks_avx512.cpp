// SPDX-License-Identifier: MIT
// The AVX-512 kernel (AVX-512BW): one 64-byte vector a block, its comparisons giving the bit
// masks directly. This file alone is compiled for AVX-512BW; it runs only where the processor
// says it has it.
#include "scan/simd_blocks.h"

#if defined(__x86_64__) || defined(_M_X64)
#include <immintrin.h>

namespace korvena::scan {
namespace {

using Vector = __m512i;
using Mask = __mmask64;
constexpr unsigned kLanes = 64;

inline Vector load(const unsigned char *p)
{
    return _mm512_loadu_si512(p);
}
inline Vector add(Vector a, Vector b)
{
    return _mm512_add_epi8(a, b);
}
inline Vector subtract(Vector a, Vector b)
{
    return _mm512_sub_epi8(a, b);
}
inline Vector orBits(Vector a, Vector b)
{
    return _mm512_or_si512(a, b);
}
inline Vector andBits(Vector a, Vector b)
{
    return _mm512_and_si512(a, b);
}
inline Mask equal(Vector a, Vector b)
{
    return _mm512_cmpeq_epi8_mask(a, b);
}
inline Mask atMost(Vector a, Vector limit)
{
    return _mm512_cmple_epu8_mask(a, limit);
}
inline Mask orMask(Mask a, Mask b)
{
    return a | b;
}
inline std::uint64_t bits(Mask m)
{
    return m;
}
inline std::uint64_t topBits(Vector v)
{
    return _mm512_movepi8_mask(v);
}

#include "scan/simd_blocks_x86.h"

} // namespace

void ClassifyBlocksAvx512(const unsigned char *blocks, std::size_t count, ByteMasks *masks)
{
    classifyBlocks(blocks, count, masks);
}

} // namespace korvena::scan
#endif
