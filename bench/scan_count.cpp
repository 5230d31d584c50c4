// SPDX-License-Identifier: MIT
// Counts every mention the scanner finds in a file, with the scanner korvena-cli uses and the
// same choice of encoding, so that the benchmark can hold its count against the other tools'.
// With --code-points, every charset is decoded whole and scanned as code points: the scan
// before it worked on bytes, to compare with. With --numbers-only, no name is looked for: what
// names cost. Additives written by name are counted apart, on standard error: the other tools
// count numbers only.
// Usage: korvena_scan_count [--code-points | --numbers-only] FILE
#include "scan/scanner.h"

#include <cstdio>
#include <string_view>
#include <vector>

int main(int argc, char **argv)
{
    const bool codePoints = argc == 3 && std::string_view(argv[1]) == "--code-points";
    const bool numbersOnly = argc == 3 && std::string_view(argv[1]) == "--numbers-only";
    if (argc != 2 && !codePoints && !numbersOnly) {
        std::fputs("usage: korvena_scan_count [--code-points | --numbers-only] FILE\n", stderr);
        return 2;
    }
    const char *path = argv[argc - 1];
    std::FILE *stream = std::fopen(path, "rb");
    if (!stream) {
        std::perror(path);
        return 2;
    }
    unsigned long long mentions = 0, names = 0;
    korvena::scan::TextScanner scanner([&](const korvena::scan::Mention &mention) {
        ++(mention.kind == korvena::scan::MentionKind::Name ? names : mentions);
    });
    if (codePoints)
        scanner.decodeEverything();
    if (numbersOnly)
        scanner.numbersOnly();
    std::vector<unsigned char> block(64 * 1024);
    while (const std::size_t got = std::fread(block.data(), 1, block.size(), stream))
        scanner.feed({block.data(), got});
    if (std::ferror(stream)) {
        std::perror(path);
        return 2;
    }
    scanner.finish();
    std::printf("%llu\n", mentions);
    std::fprintf(stderr, "names: %llu\n", names);
    return 0;
}
