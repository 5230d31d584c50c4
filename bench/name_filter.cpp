// SPDX-License-Identifier: MIT
// How many word starts of a text the filter before the names' trie lets through, and how many
// are walked: the figures behind the cost of the names in a scan. Reads the file whole and
// looks for the names in it as the byte scanner does, in one stretch.
// Usage: korvena_name_filter FILE
#include "scan/names.h"

#include <chrono>
#include <cstdio>
#include <vector>

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fputs("usage: korvena_name_filter FILE\n", stderr);
        return 2;
    }
    std::FILE *stream = std::fopen(argv[1], "rb");
    if (!stream) {
        std::perror(argv[1]);
        return 2;
    }
    std::vector<unsigned char> text;
    std::vector<unsigned char> block(1 << 20);
    while (const std::size_t got = std::fread(block.data(), 1, block.size(), stream))
        text.insert(text.end(), block.data(), block.data() + got);
    std::fclose(stream);
    korvena::scan::NameMentions names;
    names.countFilters();
    korvena::scan::NameMentions warm; // builds the index before the clock starts
    warm.find(text.data(), 0, 0, std::min<std::size_t>(text.size(), 1), true,
              [](std::size_t) { return korvena::scan::ScanPosition{}; });
    const auto started = std::chrono::steady_clock::now();
    names.find(text.data(), 0, 0, text.size(), true,
               [](std::size_t) { return korvena::scan::ScanPosition{}; });
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    unsigned long long found = 0;
    names.flush(text.data(), 0, 0, true, [&](const korvena::scan::Mention &) { ++found; });
    const auto &counts = names.counts();
    const auto share = [&](unsigned long long part) {
        return counts.starts
                   ? 100.0 * static_cast<double>(part) / static_cast<double>(counts.starts)
                   : 0.0;
    };
    std::printf("bytes %zu\nword starts %llu (one in %.1f bytes)\n", text.size(),
                static_cast<unsigned long long>(counts.starts),
                counts.starts
                    ? static_cast<double>(text.size()) / static_cast<double>(counts.starts)
                    : 0.0);
    std::printf(
        "through the filter of the first bytes %llu (%.2f %%)\nwalked %llu (%.2f %%)\nnames %llu\n"
        "find %.3f s, %.1f ns a word start, %.0f MiB/s\n",
        static_cast<unsigned long long>(counts.passed), share(counts.passed),
        static_cast<unsigned long long>(counts.walked), share(counts.walked), found, seconds,
        counts.starts ? seconds * 1e9 / static_cast<double>(counts.starts) : 0.0,
        static_cast<double>(text.size()) / seconds / (1 << 20));
    return 0;
}
