// SPDX-License-Identifier: MIT
#include "scan/simd_blocks.h"

#include "scan/utf8.h"
#include "scan/utf8_bytes.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace korvena::scan {
namespace {

// Picks the classifier that suits the processor and validates UTF-8 with the masks it returns. The
// kernel list is built once, at first use, and its front entry becomes the process-wide active
// kernel until SetActiveKernel replaces it. ValidUtf8Length takes that kernel once per call, runs
// it over whole blocks and then a padded remainder, and falls back to ValidUtf8Prefix as soon as a
// block is not regular. The scalar functions at the end build the same masks from plain
// comparisons.
std::vector<BlockKernel> detectKernels()
{
    std::vector<BlockKernel> kernels;
#if defined(__x86_64__) || defined(_M_X64)
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx512bw"))
        kernels.push_back({"avx512", ClassifyBlocksAvx512});
    if (__builtin_cpu_supports("avx2"))
        kernels.push_back({"avx2", ClassifyBlocksAvx2});
    kernels.push_back({"sse2", ClassifyBlocksSse2}); // every x86-64 processor has it
#elif defined(__aarch64__)
    kernels.push_back({"neon", ClassifyBlocksNeon}); // every ARM64 processor has it
#endif
    // Added on every platform, so the list is never empty and front() in active() always has an
    // entry.
    kernels.push_back({"scalar", ClassifyBlocksScalar});
    return kernels;
}

const std::vector<BlockKernel> &kernels()
{
    static const std::vector<BlockKernel> available = detectKernels();
    return available;
}

BlockKernel &active()
{
    // A copy rather than a reference into the list, so that SetActiveKernel can overwrite it and
    // leave AvailableKernels() as it was.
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

std::uint64_t ClassifyBytes(ClassifyBlocks classify, const unsigned char *p, std::size_t length,
                            ByteMasks &masks)
{
    // A full block needs no copy, and must not reach the last line: shifting a 64-bit value by 64
    // is undefined.
    if (length == kBlockBytes) {
        classify(p, 1, &masks);
        return ~std::uint64_t{0};
    }
    // Kernels always read 64 bytes, so the tail is copied out rather than read past its end. A
    // zero byte belongs to no class, so the padding sets no mask bits; a length of 3 returns
    // binary 111.
    unsigned char padded[kBlockBytes] = {};
    std::memcpy(padded, p, length);
    classify(padded, 1, &masks);
    return (std::uint64_t{1} << length) - 1;
}

std::size_t ValidUtf8Length(std::span<const unsigned char> bytes)
{
    const ClassifyBlocks classify = active().classify;
    // Each lead byte has its continuation bytes and no other byte is one; anything else (four-
    // byte characters, the leads E0 and ED whose second byte has a narrower range, bad bytes)
    // is left to the byte-by-byte reading.
    // The whole blocks a few at a time, in one call of the kernel each; a short last block
    // padded.
    LeadsBefore leadsBefore;
    constexpr std::size_t kChunk = 16;
    ByteMasks chunk[kChunk];
    const std::size_t whole = bytes.size() / kBlockBytes;
    for (std::size_t block = 0; block < whole; block += kChunk) {
        const std::size_t count = std::min(kChunk, whole - block);
        classify(bytes.data() + block * kBlockBytes, count, chunk);
        for (std::size_t k = 0; k < count; ++k) {
            // Blocks must be checked in text order, as leadsBefore carries a character split
            // between two blocks, across chunks too. On failure the slow reading starts again from
            // the first byte.
            if (!IsRegularUtf8(chunk[k], ~std::uint64_t{0}, leadsBefore))
                return ValidUtf8Prefix(bytes);
        }
    }
    if (const std::size_t at = whole * kBlockBytes; at < bytes.size()) {
        const std::uint64_t valid =
            ClassifyBytes(classify, bytes.data() + at, bytes.size() - at, chunk[0]);
        // Continuation bytes expected beyond the end are masked off by `valid`, so a cut-off last
        // character passes here and is trimmed below.
        if (!IsRegularUtf8(chunk[0], valid, leadsBefore))
            return ValidUtf8Prefix(bytes);
    }
    // A character the end cuts off is not counted.
    std::size_t lead = bytes.size();
    // Steps back over the trailing continuation bytes, so that bytes[lead - 1] is the last byte
    // that is not one. For a text ending in E2 82, that is E2: it needs three bytes and has two,
    // so the length returned stops before it.
    while (lead > 0 && bytes.size() - lead < 3 && (bytes[lead - 1] & 0xC0) == 0x80)
        --lead;
    if (lead > 0 && bytes[lead - 1] >= 0xC0) {
        const std::size_t needed = std::min<std::size_t>(CharacterLength(bytes[lead - 1]), 3);
        if (bytes.size() - (lead - 1) < needed)
            return lead - 1;
    }
    return bytes.size();
}

// Setting bit 0x20 folds the ASCII letters to lower case; clearing it makes 95 stand for B5 as
// well, and 85 for A5.
void ClassifyBlockScalar(const unsigned char *block, ByteMasks &masks)
{
    masks = {};
    for (std::size_t k = 0; k < kBlockBytes; ++k) {
        const unsigned char b = block[k];
        const std::uint64_t bit = std::uint64_t{1} << k;
        const auto set = [&](std::uint64_t &mask, bool is) { mask |= is ? bit : 0; };
        set(masks.digit, b >= '0' && b <= '9');
        set(masks.nonZeroDigit, b >= '1' && b <= '9');
        set(masks.prefixEnd, (b | 0x20) == 'e' || (b | 0x20) == 's' || (b | 0x20) == 'o' ||
                                 (b & 0xDF) == 0x95 || (b & 0xDF) == 0x85);
        set(masks.wideLead, b == 0xEF);
        set(masks.gapAscii, b == ' ' || b == '\t' || b == '-' || b == '.');
        set(masks.gapLead, b == 0xC2 || b == 0xE2 || b == 0xE3 || b == 0xEF);
        set(masks.lineFeed, b == '\n');
        set(masks.carriageReturn, b == '\r');
        set(masks.nonAscii, b >= 0x80);
        set(masks.continuation, b >= 0x80 && b <= 0xBF);
        set(masks.lead2, b >= 0xC2 && b <= 0xDF);
        set(masks.lead3, b >= 0xE1 && b <= 0xEF && b != 0xED);
    }
}

void ClassifyBlocksScalar(const unsigned char *blocks, std::size_t count, ByteMasks *masks)
{
    for (std::size_t n = 0; n < count; ++n)
        ClassifyBlockScalar(blocks + n * kBlockBytes, masks[n]);
}

} // namespace korvena::scan
