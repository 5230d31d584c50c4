// SPDX-License-Identifier: MIT
// What the vectors alone cost: read() in 1 MiB blocks, each 64-byte block classified into its
// bit masks by the kernel the scanner uses, and from those the candidates found as the scanner
// finds them (a digit 1 to 9 that starts a number, reached from a prefix's last byte across
// blanks and dashes, with an add-with-carry over the masks) and the line breaks counted. No
// rule is asked, no position kept, nothing printed but the counts: the limit of a scan built on
// these masks, to hold the whole scan against. The bytes are classified as they are, whatever
// their charset: on a Windows-1251 or UTF-16 text this is what classifying those bytes would
// cost, and the candidates it counts are not that text's.
// Usage: korvena_classify_count FILE   (prints candidates and line feeds)
#include "scan/simd_blocks.h"

#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace {

using korvena::scan::ByteMasks;
using korvena::scan::kBlockBytes;

struct Counts
{
    unsigned long long candidates = 0;
    unsigned long long lineFeeds = 0;
};

// What one block carries into the next.
struct Carry
{
    std::uint64_t prefixEnds = 0;
    std::uint64_t gapLeads = 0;
    bool inGap = false;
    bool digit = false;
};

inline void count(const ByteMasks &m, Carry &before, Counts &counts)
{
    // The gap: ASCII blanks and dashes, line breaks, and the bytes of the characters C2, E2,
    // E3 and EF lead (the other blanks and dashes among them).
    const std::uint64_t gap =
        m.gapAscii | m.lineFeed | m.carriageReturn | m.gapLead |
        (m.continuation & ((m.gapLead << 1) | (m.gapLead << 2) | (before.gapLeads >> 63) |
                           ((before.gapLeads >> 63) << 1) | ((before.gapLeads >> 62) & 1)));
    const std::uint64_t afterPrefix = (m.prefixEnd << 1) | (before.prefixEnds >> 63);
    std::uint64_t sum = 0;
    const bool overflow = __builtin_add_overflow(gap, afterPrefix & gap, &sum);
    const bool overflowAgain = __builtin_add_overflow(sum, std::uint64_t{before.inGap}, &sum);
    const std::uint64_t reached = (sum & ~gap) | (afterPrefix & ~gap);
    const std::uint64_t runStart = m.nonZeroDigit & ~((m.digit << 1) | std::uint64_t{before.digit});
    counts.candidates += static_cast<unsigned long long>(std::popcount(runStart & reached));
    counts.lineFeeds += static_cast<unsigned long long>(std::popcount(m.lineFeed));
    before = {m.prefixEnd, m.gapLead, overflow || overflowAgain, (m.digit >> 63) != 0};
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fputs("usage: korvena_classify_count FILE\n", stderr);
        return 2;
    }
    const int fd = open(argv[1], O_RDONLY);
    if (fd < 0) {
        std::perror(argv[1]);
        return 2;
    }
    const korvena::scan::ClassifyBlocks classify = korvena::scan::ActiveKernel().classify;
    constexpr std::size_t kRead = 1 << 20;
    // Room for a read and the short block before it, padded with zeros to whole blocks.
    std::vector<unsigned char> buffer(kRead + kBlockBytes);
    constexpr std::size_t kChunk = 16;
    ByteMasks masks[kChunk];
    Counts counts;
    Carry carry;
    std::size_t held = 0; // bytes of a short block waiting at the buffer's start
    for (;;) {
        const ssize_t got = read(fd, buffer.data() + held, kRead);
        if (got < 0) {
            std::perror(argv[1]);
            return 2;
        }
        const std::size_t size = held + static_cast<std::size_t>(got);
        std::size_t whole = size / kBlockBytes;
        if (got == 0 && size % kBlockBytes) {
            std::memset(buffer.data() + size, 0, kBlockBytes - size % kBlockBytes);
            ++whole;
        }
        for (std::size_t block = 0; block < whole; block += kChunk) {
            const std::size_t n = whole - block < kChunk ? whole - block : kChunk;
            classify(buffer.data() + block * kBlockBytes, n, masks);
            for (std::size_t k = 0; k < n; ++k)
                count(masks[k], carry, counts);
        }
        if (got == 0)
            break;
        held = size % kBlockBytes;
        std::memmove(buffer.data(), buffer.data() + size - held, held);
    }
    std::printf("%llu %llu\n", counts.candidates, counts.lineFeeds);
    return 0;
}
