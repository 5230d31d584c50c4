// SPDX-License-Identifier: MIT
#include "input.h"

#include <cerrno>
#include <vector>
#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace korvena::cli {
namespace {

// One read of the stream's descriptor: what is there, up to `size` bytes, without waiting for
// more (the C library's fread would wait to fill its buffer). 0 at the end, -1 on an error.
long readSome(std::FILE *stream, unsigned char *buffer, std::size_t size)
{
    for (;;) {
#ifdef _WIN32
        const long got = _read(_fileno(stream), buffer, static_cast<unsigned>(size));
#else
        const long got = ::read(fileno(stream), buffer, size);
#endif
        if (got >= 0 || errno != EINTR)
            return got;
    }
}

} // namespace

bool ScanStream(std::FILE *stream, scan::TextScanner &scanner, std::size_t readSize,
                const std::function<bool()> &afterRead)
{
    std::vector<unsigned char> buffer(readSize);
    for (;;) {
        const long got = readSome(stream, buffer.data(), buffer.size());
        if (got < 0) {
            const int error = errno;
            scanner.finish(); // what was read is still reported
            errno = error;
            return false;
        }
        if (got == 0)
            break;
        scanner.feed({buffer.data(), static_cast<std::size_t>(got)});
        if (!afterRead())
            return true;
    }
    scanner.finish();
    return true;
}

} // namespace korvena::cli
