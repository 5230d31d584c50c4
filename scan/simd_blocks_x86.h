// SPDX-License-Identifier: MIT
//
// One kernel written once for the x86 vector widths: each file that includes this defines the
// vector type and its few operations for its instruction set, then this text. Only intrinsics
// and plain integers here, nothing inline from the C++ library: a function compiled for AVX2
// must never be the copy of a shared inline function that the rest of the program calls.
// Expects: Vector, kLanes, load(p), splat(b), equal(a, b) and below(a, limit) (unsigned a <=
// limit) giving lane masks, orMask, andMask, and bits(mask) giving kLanes bits.

static inline Mask inRange(Vector v, unsigned char low, unsigned char high)
{
    return below(subtract(v, splat(low)), static_cast<unsigned char>(high - low));
}

static inline void classifyLanes(const unsigned char *p, std::uint64_t shift, ByteMasks &masks)
{
    const Vector v = load(p);
    const Vector folded = orBits(v, splat(0x20));
    const Vector upper = andBits(v, splat(0xDF));
    const Mask prefixEnd = orMask(orMask(equal(folded, splat('e')), equal(folded, splat('s'))),
                                  orMask(equal(upper, splat(0x95)), equal(upper, splat(0x85))));
    masks.digit |= bits(inRange(v, '0', '9')) << shift;
    masks.nonZeroDigit |= bits(inRange(v, '1', '9')) << shift;
    masks.prefixEnd |= bits(prefixEnd) << shift;
    const Mask wideLead = equal(v, splat(0xEF));
    masks.wideLead |= bits(wideLead) << shift;
    masks.gapAscii |=
        bits(orMask(orMask(equal(v, splat(' ')), equal(v, splat('\t'))), equal(v, splat('-'))))
        << shift;
    masks.gapLead |= bits(orMask(orMask(equal(v, splat(0xC2)), equal(v, splat(0xE2))),
                                 orMask(equal(v, splat(0xE3)), wideLead)))
                     << shift;
    masks.lineFeed |= bits(equal(v, splat('\n'))) << shift;
    masks.carriageReturn |= bits(equal(v, splat('\r'))) << shift;
    masks.nonAscii |= bits(inRange(v, 0x80, 0xFF)) << shift;
    masks.continuation |= bits(inRange(v, 0x80, 0xBF)) << shift;
    masks.lead2 |= bits(inRange(v, 0xC2, 0xDF)) << shift;
    masks.lead3 |= (bits(inRange(v, 0xE1, 0xEF)) & ~bits(equal(v, splat(0xED)))) << shift;
}

static inline void classifyBlock(const unsigned char *block, ByteMasks &masks)
{
    masks = ByteMasks{};
    for (unsigned lane = 0; lane < 64; lane += kLanes)
        classifyLanes(block + lane, lane, masks);
}
