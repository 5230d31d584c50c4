// SPDX-License-Identifier: MIT
// The floor of any scan: read() in 1 MiB blocks and memchr to every line feed. Prints the
// number of line feeds.
// Usage: korvena_line_feeds FILE
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fputs("usage: korvena_line_feeds FILE\n", stderr);
        return 2;
    }
    const int fd = open(argv[1], O_RDONLY);
    if (fd < 0) {
        std::perror(argv[1]);
        return 2;
    }
    std::vector<char> block(1 << 20);
    unsigned long long lines = 0;
    for (;;) {
        const ssize_t got = read(fd, block.data(), block.size());
        if (got < 0) {
            std::perror(argv[1]);
            return 2;
        }
        if (got == 0)
            break;
        const char *p = block.data();
        const char *end = p + got;
        while ((p = static_cast<const char *>(std::memchr(p, '\n', std::size_t(end - p))))) {
            ++lines;
            ++p;
        }
    }
    std::printf("%llu\n", lines);
    return 0;
}
