// SPDX-License-Identifier: MIT
#include "split.h"

#include <cstring>

namespace korvena::scan {

std::size_t FindSplitPoint(std::span<const unsigned char> bytes, std::size_t from)
{
    std::size_t at = from > 0 ? from - 1 : 0; // the line feed may stand just before `from`
    while (at < bytes.size()) {
        const void *feed = std::memchr(bytes.data() + at, '\n', bytes.size() - at);
        if (!feed)
            break;
        at = static_cast<std::size_t>(static_cast<const unsigned char *>(feed) - bytes.data()) + 1;
        if (at >= from && IsSplitPoint(bytes, at))
            return at;
    }
    return bytes.size();
}

std::size_t CountLineEnds(std::span<const unsigned char> bytes, bool crBefore)
{
    const unsigned char *p = bytes.data();
    const unsigned char *end = p + bytes.size();
    std::size_t lines = 0;
    // Line feeds one memchr at a time, for lines are long; carriage returns only if any.
    for (const unsigned char *at = p; (at = static_cast<const unsigned char *>(std::memchr(
                                           at, '\n', static_cast<std::size_t>(end - at))));
         ++at)
        ++lines;
    if (!std::memchr(p, '\r', bytes.size()))
        return lines - (crBefore && !bytes.empty() && p[0] == '\n');
    lines = 0;
    bool cr = crBefore;
    for (; p < end; ++p) {
        lines += *p == '\r' || (*p == '\n' && !cr);
        cr = *p == '\r';
    }
    return lines;
}

} // namespace korvena::scan
