// SPDX-License-Identifier: MIT
//
// The vector part of scanning UTF-8: each 64-byte block becomes a few bit masks, one bit a byte
// (bit k for byte k), from which the byte scanner (utf8_scanner.h) finds candidates, counts
// lines and characters and checks the bytes are UTF-8, all with whole-word bit operations.
// Kernels for SSE2, AVX2 and AVX-512 (x86-64) and NEON (ARM64) are compiler intrinsics in files
// of their own built for that instruction set; the one the processor runs best is chosen once,
// at run time. The scalar kernel gives the same masks on any machine and is the reference the
// tests hold the others to.
#pragma once

#include <cstdint>
#include <span>

namespace korvena::scan {

inline constexpr std::size_t kBlockBytes = 64;

struct ByteMasks
{
    std::uint64_t digit = 0;        // '0' to '9'
    std::uint64_t nonZeroDigit = 0; // '1' to '9'
    // The last byte of a prefix: E e S s, O o (of "INS No"), or 85 95 A5 B5 (Cyrillic Е е,
    // full-width Ｅ ｅ, and others alike).
    std::uint64_t prefixEnd = 0;
    std::uint64_t wideLead = 0; // EF, which leads the full-width digits
    std::uint64_t gapAscii = 0; // space, tab, '-', '.' (of "No."): what stands before a number
    std::uint64_t gapLead = 0;  // C2 E2 E3 EF, which lead the other spaces and dashes
    std::uint64_t lineFeed = 0; // LF
    std::uint64_t carriageReturn = 0; // CR
    std::uint64_t nonAscii = 0;       // 80 to FF
    std::uint64_t continuation = 0;   // 80 to BF
    std::uint64_t lead2 = 0;          // C2 to DF, each with one continuation byte
    std::uint64_t lead3 = 0;          // E1 to EC, EE, EF, each with two that need no range check
    bool operator==(const ByteMasks &) const = default;
};

// Whether a block (its first `valid` bits) is UTF-8 of one- to three-byte characters with no
// range to check after the lead: each lead has its continuation bytes and no other byte is
// one. `before` carries the leads of the block before into the next.
struct LeadsBefore
{
    std::uint64_t lead2 = 0;
    std::uint64_t lead3 = 0;
};
inline bool IsRegularUtf8(const ByteMasks &m, std::uint64_t valid, LeadsBefore &before)
{
    const std::uint64_t expected = (m.lead2 << 1) | (m.lead3 << 1) | (m.lead3 << 2) |
                                   (before.lead2 >> 63) | (before.lead3 >> 63) |
                                   ((before.lead3 >> 63) << 1) | ((before.lead3 >> 62) & 1);
    const std::uint64_t irregular = m.nonAscii & ~m.continuation & ~m.lead2 & ~m.lead3;
    before = {m.lead2, m.lead3};
    return irregular == 0 && m.continuation == (expected & valid);
}

// Classifies `count` blocks one after the other, masks[n] of the block at blocks + 64 n.
using ClassifyBlocks = void (*)(const unsigned char *blocks, std::size_t count, ByteMasks *masks);

struct BlockKernel
{
    const char *name; // "avx512", "avx2", "sse2", "neon", "scalar"
    ClassifyBlocks classify;
};

// Classifies the `length` (1 to 64) bytes at p, a short block as if zeros followed it; returns
// the bits of the bytes there are.
std::uint64_t ClassifyBytes(ClassifyBlocks classify, const unsigned char *p, std::size_t length,
                            ByteMasks &masks);

// The kernels this processor can run, fastest first; the scalar one is always last.
std::span<const BlockKernel> AvailableKernels();

// The kernel in use: the first available, unless a test chose another.
const BlockKernel &ActiveKernel();
void SetActiveKernel(const BlockKernel &kernel);

// How many bytes from the start are whole, valid UTF-8 characters: ValidUtf8Prefix() (utf8.h),
// the same answer, with the vector kernel over text of one- to three-byte characters.
std::size_t ValidUtf8Length(std::span<const unsigned char> bytes);

// The reference kernel, one byte at a time.
void ClassifyBlockScalar(const unsigned char *block, ByteMasks &masks);
void ClassifyBlocksScalar(const unsigned char *blocks, std::size_t count, ByteMasks *masks);

// The instruction-set kernels, compiled where the compiler targets them.
void ClassifyBlocksSse2(const unsigned char *blocks, std::size_t count, ByteMasks *masks);
void ClassifyBlocksAvx2(const unsigned char *blocks, std::size_t count, ByteMasks *masks);
void ClassifyBlocksAvx512(const unsigned char *blocks, std::size_t count, ByteMasks *masks);
void ClassifyBlocksNeon(const unsigned char *blocks, std::size_t count, ByteMasks *masks);

} // namespace korvena::scan
