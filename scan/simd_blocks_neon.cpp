// SPDX-License-Identifier: MIT
// The NEON kernel (ARM64): four 16-byte vectors a block, their comparison lanes narrowed to
// bits, as ARM has no byte mask instruction of its own.
#include "scan/simd_blocks.h"

#if defined(__aarch64__)
#include <arm_neon.h>

namespace korvena::scan {
namespace {

// Classifies 64-byte blocks on ARM64, sixteen bytes at a time. Each comparison in classifyBlock
// gives lanes of all ones or all zeros, which bits() packs into the low sixteen bits of an
// integer. That integer is shifted by the lane offset (0, 16, 32 or 48) and or-ed into the block's
// mask. Blocks share no state, so ClassifyBlocksNeon simply takes them in turn.
inline std::uint64_t bits(uint8x16_t m)
{
    // Each lane keeps one bit of its place, then pairs are added up into a 16-bit mask.
    static const uint8_t weights[16] = {1, 2, 4, 8, 16, 32, 64, 128, 1, 2, 4, 8, 16, 32, 64, 128};
    // The and leaves each matching lane its weight. The weights of eight lanes sum to at most 255,
    // so the byte-wide sums cannot overflow: matches in lanes 0, 2 and 9 give low 5 and high 2,
    // together 0x205.
    const uint8x16_t weighted = vandq_u8(m, vld1q_u8(weights));
    const std::uint64_t low = vaddv_u8(vget_low_u8(weighted));
    const std::uint64_t high = vaddv_u8(vget_high_u8(weighted));
    return low | (high << 8);
}

// One unsigned comparison tests both ends, since bytes under `low` wrap round to large values: for
// '0' to '9', '/' becomes FF and fails, '9' becomes 9 and passes. It needs low <= high.
inline uint8x16_t inRange(uint8x16_t v, unsigned char low, unsigned char high)
{
    return vcleq_u8(vsubq_u8(v, vdupq_n_u8(low)), vdupq_n_u8(high - low));
}

void classifyBlock(const unsigned char *block, ByteMasks &masks)
{
    // The masks are only or-ed into below, so bits left from an earlier use must go first.
    masks = ByteMasks{};
    for (unsigned lane = 0; lane < 64; lane += 16) {
        const uint8x16_t v = vld1q_u8(block + lane);
        const uint8x16_t folded = vorrq_u8(v, vdupq_n_u8(0x20));
        const uint8x16_t upper = vandq_u8(v, vdupq_n_u8(0xDF));
        const uint8x16_t prefixEnd = vorrq_u8(
            vorrq_u8(vorrq_u8(vceqq_u8(folded, vdupq_n_u8('e')), vceqq_u8(folded, vdupq_n_u8('s'))),
                     vceqq_u8(folded, vdupq_n_u8('o'))),
            vorrq_u8(vceqq_u8(upper, vdupq_n_u8(0x95)), vceqq_u8(upper, vdupq_n_u8(0x85))));
        masks.digit |= bits(inRange(v, '0', '9')) << lane;
        masks.nonZeroDigit |= bits(inRange(v, '1', '9')) << lane;
        masks.prefixEnd |= bits(prefixEnd) << lane;
        const uint8x16_t wideLead = vceqq_u8(v, vdupq_n_u8(0xEF));
        masks.wideLead |= bits(wideLead) << lane;
        masks.gapAscii |=
            bits(vorrq_u8(vorrq_u8(vceqq_u8(v, vdupq_n_u8(' ')), vceqq_u8(v, vdupq_n_u8('\t'))),
                          vorrq_u8(vceqq_u8(v, vdupq_n_u8('-')), vceqq_u8(v, vdupq_n_u8('.')))))
            << lane;
        masks.gapLead |=
            bits(vorrq_u8(vorrq_u8(vceqq_u8(v, vdupq_n_u8(0xC2)), vceqq_u8(v, vdupq_n_u8(0xE2))),
                          vorrq_u8(vceqq_u8(v, vdupq_n_u8(0xE3)), wideLead)))
            << lane;
        masks.lineFeed |= bits(vceqq_u8(v, vdupq_n_u8('\n'))) << lane;
        masks.carriageReturn |= bits(vceqq_u8(v, vdupq_n_u8('\r'))) << lane;
        masks.nonAscii |= bits(vcgeq_u8(v, vdupq_n_u8(0x80))) << lane;
        masks.continuation |= bits(inRange(v, 0x80, 0xBF)) << lane;
        masks.lead2 |= bits(inRange(v, 0xC2, 0xDF)) << lane;
        // E0 lies below the range and ED is taken out. The complement also sets the bits above the
        // sixteenth, but the and clears them before the shift.
        masks.lead3 |= (bits(inRange(v, 0xE1, 0xEF)) & ~bits(vceqq_u8(v, vdupq_n_u8(0xED))))
                       << lane;
    }
}

} // namespace

void ClassifyBlocksNeon(const unsigned char *blocks, std::size_t count, ByteMasks *masks)
{
    for (std::size_t n = 0; n < count; ++n)
        classifyBlock(blocks + n * kBlockBytes, masks[n]);
}

} // namespace korvena::scan
#endif
