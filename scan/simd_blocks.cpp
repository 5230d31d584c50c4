// SPDX-License-Identifier: MIT
#include "simd_blocks.h"

#include <vector>

namespace korvena::scan {
namespace {

std::vector<BlockKernel> detectKernels()
{
    std::vector<BlockKernel> kernels;
#if defined(__x86_64__) || defined(_M_X64)
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx512bw"))
        kernels.push_back({"avx512", ClassifyBlockAvx512});
    if (__builtin_cpu_supports("avx2"))
        kernels.push_back({"avx2", ClassifyBlockAvx2});
    kernels.push_back({"sse2", ClassifyBlockSse2}); // every x86-64 processor has it
#elif defined(__aarch64__)
    kernels.push_back({"neon", ClassifyBlockNeon}); // every ARM64 processor has it
#endif
    kernels.push_back({"scalar", ClassifyBlockScalar});
    return kernels;
}

const std::vector<BlockKernel> &kernels()
{
    static const std::vector<BlockKernel> available = detectKernels();
    return available;
}

BlockKernel &active()
{
    static BlockKernel chosen = kernels().front();
    return chosen;
}

} // namespace

std::span<const BlockKernel> AvailableKernels()
{
    return kernels();
}

const BlockKernel &ActiveKernel()
{
    return active();
}

void SetActiveKernel(const BlockKernel &kernel)
{
    active() = kernel;
}

void ClassifyBlockScalar(const unsigned char *block, ByteMasks &masks)
{
    masks = {};
    for (std::size_t k = 0; k < kBlockBytes; ++k) {
        const unsigned char b = block[k];
        const std::uint64_t bit = std::uint64_t{1} << k;
        const auto set = [&](std::uint64_t &mask, bool is) { mask |= is ? bit : 0; };
        set(masks.digit, b >= '0' && b <= '9');
        set(masks.nonZeroDigit, b >= '1' && b <= '9');
        set(masks.prefixEnd,
            (b | 0x20) == 'e' || (b | 0x20) == 's' || (b & 0xDF) == 0x95 || (b & 0xDF) == 0x85);
        set(masks.wideLead, b == 0xEF);
        set(masks.gapAscii, b == ' ' || b == '\t' || b == '-');
        set(masks.gapLead, b == 0xC2 || b == 0xE2 || b == 0xE3 || b == 0xEF);
        set(masks.lineFeed, b == '\n');
        set(masks.carriageReturn, b == '\r');
        set(masks.nonAscii, b >= 0x80);
        set(masks.continuation, b >= 0x80 && b <= 0xBF);
        set(masks.lead2, b >= 0xC2 && b <= 0xDF);
        set(masks.lead3, b >= 0xE1 && b <= 0xEF && b != 0xED);
    }
}

} // namespace korvena::scan
