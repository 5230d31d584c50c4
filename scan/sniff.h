// SPDX-License-Identifier: MIT
//
// The byte-order mark at a text's start, told once for the decoder, the charsets and the
// searcher that sniffs an input's head.
#pragma once

#include <cstddef>
#include <span>

namespace korvena::scan {

enum class Mark
{
    None,
    Utf8,    // EF BB BF
    Utf16LE, // FF FE
    Utf16BE, // FE FF
};

// The mark the bytes open with.
Mark ByteOrderMark(std::span<const unsigned char> bytes);

// How many bytes `mark` takes.
constexpr std::size_t MarkLength(Mark mark)
{
    return mark == Mark::None ? 0 : mark == Mark::Utf8 ? 3 : 2;
}

// Whether bytes too few to hold a whole mark may still become one as more come.
bool MayBecomeMark(std::span<const unsigned char> bytes);

} // namespace korvena::scan
