// SPDX-License-Identifier: MIT
#include "search/input.h"

#include "search/sniff.h"

#include <algorithm>
#include <cerrno>
#include <vector>
#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace korvena::search {

// Reads through the descriptor under the stream, past stdio's own buffer, so the position that
// RegularFile() reports and SeekTo() sets is the one the next read here starts from. A short count
// is normal; 0 means the end, or a `size` of 0.
long ReadSome(std::FILE *stream, unsigned char *buffer, std::size_t size)
{
    for (;;) {
#ifdef _WIN32
        const long got = _read(_fileno(stream), buffer, static_cast<unsigned>(size));
#else
        const long got = ::read(fileno(stream), buffer, size);
#endif
        // errno means something only after a negative result; a read that a signal broke off is
        // simply tried again.
        if (got >= 0 || errno != EINTR)
            return got;
    }
}

// With `opened` the caller vouches that nothing has been read yet, so the position is taken as 0
// without asking the system. Pipes and terminals give false, as does a position already past the
// end, so on true `size - position` can't wrap.
bool RegularFile(std::FILE *stream, std::uint64_t &position, std::uint64_t &size, bool opened)
{
#ifdef _WIN32
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
    LARGE_INTEGER length, at, none{};
    if (handle == INVALID_HANDLE_VALUE || GetFileType(handle) != FILE_TYPE_DISK ||
        !GetFileSizeEx(handle, &length) ||
        (!opened && !SetFilePointerEx(handle, none, &at, FILE_CURRENT)))
        return false;
    size = static_cast<std::uint64_t>(length.QuadPart);
    position = opened ? 0 : static_cast<std::uint64_t>(at.QuadPart);
#else
    struct stat status;
    if (fstat(fileno(stream), &status) != 0 || !S_ISREG(status.st_mode))
        return false;
    const off_t at = opened ? 0 : lseek(fileno(stream), 0, SEEK_CUR);
    if (at < 0)
        return false;
    size = static_cast<std::uint64_t>(status.st_size);
    position = static_cast<std::uint64_t>(at);
#endif
    return position <= size;
}

bool SeekTo(std::FILE *stream, std::uint64_t position)
{
#ifdef _WIN32
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
    LARGE_INTEGER at;
    at.QuadPart = static_cast<LONGLONG>(position);
    return handle != INVALID_HANDLE_VALUE && SetFilePointerEx(handle, at, nullptr, FILE_BEGIN);
#else
    return lseek(fileno(stream), static_cast<off_t>(position), SEEK_SET) >= 0;
#endif
}

// Loops until `size` bytes are in, so a count below `size` means the file ended there; an error
// gives -1 even when earlier rounds had read something.
long long ReadAt(std::FILE *stream, std::uint64_t offset, unsigned char *buffer, std::size_t size)
{
    std::size_t done = 0;
    while (done < size) {
#ifdef _WIN32
        const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
        OVERLAPPED at{};
        // The offset travels in two 32-bit halves: 0x100000010 becomes Offset 0x10 and OffsetHigh
        // 1.
        at.Offset = static_cast<DWORD>(offset + done);
        at.OffsetHigh = static_cast<DWORD>((offset + done) >> 32);
        DWORD got = 0;
        const auto want = static_cast<DWORD>(std::min<std::size_t>(size - done, 1u << 30));
        if (!ReadFile(handle, buffer + done, want, &got, &at)) {
            // Reading at or past the end with an explicit offset fails with this code instead of
            // giving 0 bytes; it counts as the end, not as an error.
            if (GetLastError() == ERROR_HANDLE_EOF)
                break;
            errno = EIO;
            return -1;
        }
#else
        const ssize_t got =
            pread(fileno(stream), buffer + done, size - done, static_cast<off_t>(offset + done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return -1;
#endif
        if (got == 0)
            break;
        done += static_cast<std::size_t>(got);
    }
    return static_cast<long long>(done);
}

bool ScanStream(std::FILE *stream, scan::TextScanner &scanner, std::size_t readSize,
                const std::function<bool()> &afterRead, std::span<const unsigned char> head)
{
    if (!head.empty()) {
        scanner.feed(head);
        // A false from afterRead() ends the scan early without finish(), and still returns true:
        // false is kept for read errors.
        if (!afterRead())
            return true;
    }
    std::vector<unsigned char> buffer(readSize);
    for (;;) {
        const long got = ReadSome(stream, buffer.data(), buffer.size());
        if (got < 0) {
            // Saved because finish() may run code that changes errno, which the caller reads after
            // a false.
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

bool ReadHead(std::FILE *stream, std::vector<unsigned char> &head, std::size_t least)
{
    for (;;) {
        // A small file comes in one read.
        const std::size_t had = head.size();
        // With 4096 bytes had and `least` 10000, this asks for 5904; once `least` is met, for 4096
        // at a time while Sniff() is undecided.
        const std::size_t want = std::max<std::size_t>(4096, least > had ? least - had : 0);
        head.resize(had + want);
        const long got = ReadSome(stream, head.data() + had, want);
        // Cuts off the part the read didn't fill; after an error `head` is back at its earlier
        // length.
        head.resize(had + static_cast<std::size_t>(std::max(got, 0L)));
        if (got < 0)
            return false;
        if (got == 0 || (!Sniff(head, true).undecided && head.size() >= least))
            return true;
    }
}

bool ReadAll(std::FILE *stream, std::vector<unsigned char> &bytes, std::size_t most)
{
    unsigned char buffer[64 * 1024];
    for (;;) {
        const long got = ReadSome(stream, buffer, sizeof buffer);
        if (got <= 0)
            return got == 0;
        // Tested before the append, so earlier pieces stay in `bytes` on failure: with `most`
        // 100000, a full first read keeps 65536 bytes and a full second one fails with EFBIG.
        if (bytes.size() + static_cast<std::size_t>(got) > most) {
            errno = EFBIG;
            return false;
        }
        bytes.insert(bytes.end(), buffer, buffer + got);
    }
}

} // namespace korvena::search
