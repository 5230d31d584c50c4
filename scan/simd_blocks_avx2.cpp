// SPDX-License-Identifier: MIT
// The AVX2 kernel: two 32-byte vectors a block. This file alone is compiled for AVX2; it runs
// only where the processor says it has it.
#include "scan/simd_blocks.h"

#if defined(__x86_64__) || defined(_M_X64)
#include <immintrin.h>

namespace korvena::scan {
namespace {

using Vector = __m256i;
using Mask = __m256i;
constexpr unsigned kLanes = 32;

inline Vector load(const unsigned char *p)
{
    return _mm256_loadu_si256(reinterpret_cast<const __m256i *>(p));
}
inline Vector add(Vector a, Vector b)
{
    return _mm256_add_epi8(a, b);
}
inline Vector subtract(Vector a, Vector b)
{
    return _mm256_sub_epi8(a, b);
}
inline Vector orBits(Vector a, Vector b)
{
    return _mm256_or_si256(a, b);
}
inline Vector andBits(Vector a, Vector b)
{
    return _mm256_and_si256(a, b);
}
inline Mask equal(Vector a, Vector b)
{
    return _mm256_cmpeq_epi8(a, b);
}
inline Mask atMost(Vector a, Vector limit)
{
    return _mm256_cmpeq_epi8(_mm256_min_epu8(a, limit), a);
}
inline Mask orMask(Mask a, Mask b)
{
    return _mm256_or_si256(a, b);
}
inline std::uint64_t bits(Mask m)
{
    return static_cast<std::uint64_t>(static_cast<unsigned>(_mm256_movemask_epi8(m)));
}
inline std::uint64_t topBits(Vector v)
{
    return static_cast<std::uint64_t>(static_cast<unsigned>(_mm256_movemask_epi8(v)));
}

#include "scan/simd_blocks_x86.h"

} // namespace

void ClassifyBlocksAvx2(const unsigned char *blocks, std::size_t count, ByteMasks *masks)
{
    classifyBlocks(blocks, count, masks);
}

} // namespace korvena::scan
#endif
