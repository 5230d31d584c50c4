// SPDX-License-Identifier: MIT
// Counts every mention the scanner finds in a file, with the scanner korvena-cli uses and the
// same choice of encoding, so that the benchmark can hold its count against the other tools'.
// Usage: korvena_scan_count FILE
#include "mentions.h"

#include <cstdio>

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
    if (!korvena::scan::ScanStream(stream, scanner, 1 << 16, [] { return true; })) {
        std::perror(argv[1]);
        return 2;
    }
    std::printf("%llu\n", mentions);
    return 0;
}
