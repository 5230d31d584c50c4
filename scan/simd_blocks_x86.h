// SPDX-License-Identifier: MIT
//
// One kernel written once for the x86 vector widths: each file that includes this defines the
// vector type and its few operations for its instruction set, then this text. Only intrinsics
// and plain integers here, nothing inline from the C++ library: a function compiled for AVX2
// must never be the copy of a shared inline function that the rest of the program calls.
// Expects: Vector, kLanes, load(p), add(a, b), subtract(a, b), orBits, andBits, equal(a, b)
// and atMost(a, limit) (unsigned a <= limit) giving lane masks, orMask, bits(mask)
// giving kLanes bits, and topBits(v) the top bit of each lane.

// The constants, a row of 64 bytes each, read from memory where they are used: for want of
// registers the compiler would otherwise make each anew from a general register at each use,
// three instructions where a read folded into the instruction costs none.
constexpr unsigned char kConstantBytes[] = {0x20, 'e',  's',  'o',  '.',  '0',  1,    9,
                                            8,    ' ',  '\t', '-',  '\n', '\r', 0xFE, 0xC0,
                                            0xE0, 0xED, 0xCF, 0x85, 0xEF, 0xC2, 0xE2};
constexpr std::size_t kConstants = sizeof kConstantBytes;
struct Constants
{
    alignas(64) unsigned char rows[kConstants][64];
};
constexpr Constants makeConstants()
{
    Constants made{};
    for (std::size_t row = 0; row < kConstants; ++row) {
        for (unsigned char &b : made.rows[row])
            b = kConstantBytes[row];
    }
    return made;
}
constexpr Constants kConstantRows = makeConstants();
constexpr std::size_t rowOf(unsigned char b)
{
    std::size_t row = 0;
    while (kConstantBytes[row] != b)
        ++row;
    return row;
}
template <unsigned char B>
static inline Vector splat(const Constants *k)
{
    return load(k->rows[rowOf(B)]);
}
template <unsigned char Limit>
static inline Mask below(Vector v, const Constants *k)
{
    return atMost(v, splat<Limit>(k));
}

static inline void classifyLanes(const unsigned char *p, unsigned shift, ByteMasks &masks,
                                 const Constants *k)
{
    const Vector v = load(p);
    const std::uint64_t nonAscii = topBits(v);
    // ASCII: digits, the prefix letters E and S (the last of INS) in either case, and the O of
    // "INS No.", blanks and dashes and the dot after No, line breaks.
    const Vector folded = orBits(v, splat<0x20>(k));
    Mask prefixEnd = orMask(orMask(equal(folded, splat<'e'>(k)), equal(folded, splat<'s'>(k))),
                            equal(folded, splat<'o'>(k)));
    const Vector fromZero = subtract(v, splat<'0'>(k));
    masks.digit |= bits(below<9>(fromZero, k)) << shift;
    masks.nonZeroDigit |= bits(below<8>(subtract(fromZero, splat<1>(k)), k)) << shift;
    masks.gapAscii |= bits(orMask(orMask(equal(v, splat<' '>(k)), equal(v, splat<'\t'>(k))),
                                  orMask(equal(v, splat<'-'>(k)), equal(v, splat<'.'>(k)))))
                      << shift;
    masks.lineFeed |= bits(equal(v, splat<'\n'>(k))) << shift;
    masks.carriageReturn |= bits(equal(v, splat<'\r'>(k))) << shift;
    if (nonAscii) {
        // The bits under the top one, each brought to the top: 80-BF continue a character,
        // C0-DF lead two bytes, E0-EF three and F0-FF four; C0, C1, E0 and ED lead none that
        // needs no range check.
        const Vector twice = add(v, v);
        const Vector four = add(twice, twice);
        const std::uint64_t bit6 = topBits(twice);
        const std::uint64_t bit5 = topBits(four);
        const std::uint64_t bit4 = topBits(add(four, four));
        const std::uint64_t odd =
            bits(orMask(equal(andBits(v, splat<0xFE>(k)), splat<0xC0>(k)),
                        orMask(equal(v, splat<0xE0>(k)), equal(v, splat<0xED>(k)))));
        const std::uint64_t lead = nonAscii & bit6 & ~odd;
        masks.nonAscii |= nonAscii << shift;
        masks.continuation |= (nonAscii & ~bit6) << shift;
        masks.lead2 |= (lead & ~bit5) << shift;
        masks.lead3 |= (lead & bit5 & ~bit4) << shift;
        // 85 95 A5 B5 end Cyrillic and full-width E; C2, E2, E3 and EF lead the other blanks
        // and dashes, EF the full-width digits.
        prefixEnd = orMask(prefixEnd, equal(andBits(v, splat<0xCF>(k)), splat<0x85>(k)));
        const Mask wideLead = equal(v, splat<0xEF>(k));
        masks.wideLead |= bits(wideLead) << shift;
        masks.gapLead |= bits(orMask(orMask(equal(v, splat<0xC2>(k)), wideLead),
                                     equal(andBits(v, splat<0xFE>(k)), splat<0xE2>(k))))
                         << shift;
    }
    masks.prefixEnd |= bits(prefixEnd) << shift;
}

// The blocks one after the other, in one call.
static inline void classifyBlocks(const unsigned char *blocks, std::size_t count, ByteMasks *masks)
{
    // The compiler cannot see through the address, and so reads the rows.
    const Constants *k = &kConstantRows;
    __asm__("" : "+r"(k));
    for (std::size_t n = 0; n < count; ++n) {
        ByteMasks m;
        for (unsigned lane = 0; lane < 64; lane += kLanes)
            classifyLanes(blocks + n * 64 + lane, lane, m, k);
        masks[n] = m;
    }
}
