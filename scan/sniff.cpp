// SPDX-License-Identifier: MIT
#include "scan/sniff.h"

#include <algorithm>
#include <array>

namespace korvena::scan {
namespace {

// Compares a text's first bytes with a small table of marks: one function needs a whole mark, the
// other a proper prefix of one, so the same bytes never satisfy both.
struct MarkBytes
{
    Mark mark;
    std::array<unsigned char, 3> bytes;
};

constexpr std::array<MarkBytes, 3> kMarks = {{
    {Mark::Utf8, {0xEF, 0xBB, 0xBF}},
    {Mark::Utf16LE, {0xFF, 0xFE, 0}},
    {Mark::Utf16BE, {0xFE, 0xFF, 0}},
}};

std::span<const unsigned char> bytesOf(const MarkBytes &mark)
{
    // Cuts the padding 0 off the two-byte marks; with it, FF FE 41 would not match.
    return std::span(mark.bytes).first(MarkLength(mark.mark));
}

} // namespace

Mark ByteOrderMark(std::span<const unsigned char> bytes)
{
    for (const MarkBytes &mark : kMarks) {
        const auto opening = bytesOf(mark);
        // The size test must come first: std::equal reads as many bytes as the mark has.
        if (bytes.size() >= opening.size() &&
            std::equal(opening.begin(), opening.end(), bytes.begin()))
            return mark.mark;
    }
    return Mark::None;
}

bool MayBecomeMark(std::span<const unsigned char> bytes)
{
    for (const MarkBytes &mark : kMarks) {
        const auto opening = bytesOf(mark);
        // Empty input is a prefix of every mark, so it gives true, as EF BB does; a whole EF BB BF
        // gives false.
        if (bytes.size() < opening.size() &&
            std::equal(bytes.begin(), bytes.end(), opening.begin()))
            return true;
    }
    return false;
}

} // namespace korvena::scan
