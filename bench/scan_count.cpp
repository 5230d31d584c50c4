// SPDX-License-Identifier: MIT
// Counts every mention the scanner finds in a file, with the scanner korvena-cli uses and the
// same choice of encoding, so that the benchmark can hold its count against the other tools'.
// Usage: korvena_scan_count FILE
#include "scanner.h"

#include <cstdio>
#include <vector>

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fputs("usage: korvena_scan_count FILE\n", stderr);
        return 2;
    }
    std::FILE *stream = std::fopen(argv[1], "rb");
    if (!stream) {
        std::perror(argv[1]);
        return 2;
    }
    unsigned long long mentions = 0;
    korvena::scan::TextScanner scanner([&](const korvena::scan::Mention &) { ++mentions; });
    std::vector<unsigned char> block(64 * 1024);
    while (const std::size_t got = std::fread(block.data(), 1, block.size(), stream))
        scanner.feed({block.data(), got});
    if (std::ferror(stream)) {
        std::perror(argv[1]);
        return 2;
    }
    scanner.finish();
    std::printf("%llu\n", mentions);
    return 0;
}
