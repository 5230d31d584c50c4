// SPDX-License-Identifier: MIT
// Counts the mentions in a UTF-8 file with Hyperscan, the yardstick of an automaton built for
// speed. Hyperscan has no look-around, so the whole-word rule becomes a character on either side
// (or the start or end of the text) that is no letter or digit. Hyperscan reports every end of a
// match, so a mention whose longer form is also whole ("E160a" before "(ii)", and
// "E160a(ii)") is found twice; a second expression matches exactly those, and its matches are
// taken off the count. (Hyperscan's leftmost start would tell them apart, but with the Unicode
// letter classes it makes the expression too large to compile.) Compiling takes about a second,
// so it is done once, before the clock runs, into a file the count then reads.
// With --bytes the expressions are of single bytes, not UTF-8: an 8-bit charset's text, its
// letters written as the byte ranges of that charset.
// Usage: korvena_hyperscan_count compile [--bytes] DATABASE PATTERN [TWICE-PATTERN]
//        korvena_hyperscan_count DATABASE FILE   (prints the count)
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <hs.h>
#include <string>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

int onMatch(unsigned id, unsigned long long, unsigned long long, unsigned, void *context)
{
    auto *count = static_cast<long long *>(context);
    *count += id == 0 ? 1 : -1;
    return 0;
}

// The file's bytes, mapped; an empty view for an empty file, nullptr on failure.
const char *mapFile(const char *path, std::size_t &size)
{
    const int fd = open(path, O_RDONLY);
    struct stat status;
    if (fd < 0 || fstat(fd, &status) != 0) {
        std::perror(path);
        return nullptr;
    }
    size = static_cast<std::size_t>(status.st_size);
    if (size == 0)
        return "";
    void *bytes = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    close(fd);
    if (bytes == MAP_FAILED) {
        std::perror(path);
        return nullptr;
    }
    return static_cast<const char *>(bytes);
}

int compile(const char *database, const char *pattern, const char *twice, bool oneByte)
{
    const char *patterns[] = {pattern, twice};
    const unsigned flag = oneByte ? 0u : HS_FLAG_UTF8 | HS_FLAG_UCP;
    const unsigned flags[] = {flag, flag};
    const unsigned ids[] = {0, 1};
    hs_database_t *compiled = nullptr;
    hs_compile_error_t *error = nullptr;
    if (hs_compile_multi(patterns, flags, ids, twice ? 2 : 1, HS_MODE_BLOCK, nullptr, &compiled,
                         &error) != HS_SUCCESS) {
        std::fprintf(stderr, "korvena_hyperscan_count: %s\n", error->message);
        return 2;
    }
    char *bytes = nullptr;
    std::size_t length = 0;
    if (hs_serialize_database(compiled, &bytes, &length) != HS_SUCCESS)
        return 2;
    std::FILE *out = std::fopen(database, "wb");
    if (!out || std::fwrite(bytes, 1, length, out) != length || std::fclose(out) != 0) {
        std::perror(database);
        return 2;
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc >= 4 && std::strcmp(argv[1], "compile") == 0) {
        const bool bytes = std::strcmp(argv[2], "--bytes") == 0;
        const int first = bytes ? 3 : 2;
        if (argc - first == 2 || argc - first == 3)
            return compile(argv[first], argv[first + 1],
                           argc - first == 3 ? argv[first + 2] : nullptr, bytes);
    }
    if (argc != 3 || std::strcmp(argv[1], "compile") == 0) {
        std::fputs(
            "usage: korvena_hyperscan_count compile [--bytes] DATABASE PATTERN [TWICE-PATTERN]\n"
            "       korvena_hyperscan_count DATABASE FILE\n",
            stderr);
        return 2;
    }
    std::size_t serializedSize = 0;
    const char *serialized = mapFile(argv[1], serializedSize);
    hs_database_t *database = nullptr;
    if (!serialized || hs_deserialize_database(serialized, serializedSize, &database) != HS_SUCCESS)
        return 2;
    hs_scratch_t *scratch = nullptr;
    if (hs_alloc_scratch(database, &scratch) != HS_SUCCESS)
        return 2;
    std::size_t size = 0;
    const char *text = mapFile(argv[2], size);
    if (!text)
        return 2;
    long long count = 0;
    // Block mode takes at most 4 GiB at once; the benchmark's texts are far smaller.
    if (hs_scan(database, text, static_cast<unsigned>(size), 0, scratch, onMatch, &count) !=
        HS_SUCCESS)
        return 2;
    std::printf("%lld\n", count);
    hs_free_scratch(scratch);
    hs_free_database(database);
    return 0;
}
