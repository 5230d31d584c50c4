// SPDX-License-Identifier: MIT
#include "search/sniff.h"

#include "ocr/picture.h"
#include "scan/sniff.h"

#include <algorithm>
#include <cstring>

namespace korvena::search {
namespace {

// Notes on which side of its byte pair each NUL falls and calls the head binary only when both
// sides occur. "A\0B\0" has its NULs at offsets 1 and 3, so it stays text; "\0\0" has them at 0
// and 1 and is binary.
bool looksBinary(std::span<const unsigned char> bytes)
{
    const std::span<const unsigned char> head =
        bytes.first(std::min<std::size_t>(bytes.size(), kBinaryWindow));
    bool even = false;
    bool odd = false;
    for (const unsigned char *at = head.data(), *end = head.data() + head.size();
         (at = static_cast<const unsigned char *>(
              std::memchr(at, 0, static_cast<std::size_t>(end - at))));
         ++at)
        ((at - head.data()) % 2 ? odd : even) = true;
    return even && odd;
}

} // namespace

Head Sniff(std::span<const unsigned char> bytes, bool more)
{
    Head head;
    const scan::Mark mark = scan::ByteOrderMark(bytes);
    const bool utf16 = mark == scan::Mark::Utf16LE || mark == scan::Mark::Utf16BE;
    // Marked UTF-16 may hold NULs on both sides: little-endian U+0100 is 00 01 while "A" is 41 00.
    // The mark therefore overrides the NUL test.
    head.binary = !utf16 && looksBinary(bytes);
    head.picture = ocr::PictureKind(bytes);
    if (!head.picture.empty()) {
        head.kind = HeadKind::Picture;
        return head;
    }
    // Set only once no picture kind matched; `kind` below still gets the answer the present bytes
    // give.
    head.undecided = more && ocr::MayBecomePicture(bytes);
    head.kind = mark == scan::Mark::Utf16LE   ? HeadKind::Utf16LE
                : mark == scan::Mark::Utf16BE ? HeadKind::Utf16BE
                : head.binary                 ? HeadKind::Binary
                                              : HeadKind::Text;
    return head;
}

bool MayBeUtf16(std::span<const unsigned char> head)
{
    return std::find(head.begin(), head.end(), 0) != head.end() ||
           (head.size() >= 2 && (head[0] == 0xFE || head[0] == 0xFF));
}

} // namespace korvena::search
