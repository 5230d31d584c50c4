// SPDX-License-Identifier: MIT
//
// What an input is, told once from its first bytes: a text (UTF-16 when a mark says so), a
// binary file, or a picture and its kind. The decoder reads the same byte-order mark
// (scan/sniff.h); the picture's signature is the label reader's (ocr/picture.h).
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

namespace korvena::search {

enum class HeadKind
{
    Text,    // UTF-8, an 8-bit charset, or UTF-16 without a mark
    Utf16LE, // UTF-16 with the mark FF FE
    Utf16BE, // UTF-16 with the mark FE FF
    Binary,  // no text, as ripgrep decides (see Sniff)
    Picture, // `picture` names its kind
};

struct Head
{
    HeadKind kind = HeadKind::Text;
    std::string_view picture; // "PNG", "JPEG", ... for a picture
    // More bytes may follow, and they could still make the head a picture's.
    bool undecided = false;
    // Its NULs are those of no text: a head that is not a picture is then Binary (a picture
    // may be binary too).
    bool binary = false;
};

// How many leading bytes the binary test looks at.
inline constexpr std::size_t kBinaryWindow = 8192;

// What the first bytes of an input open. `more`: more bytes may follow (the head is undecided
// while they could still make a picture). A text is binary for a NUL byte in its first
// kBinaryWindow bytes, unless the NULs are those of UTF-16 (a byte-order mark, or every NUL on
// the same side of its pair, as in ASCII written in UTF-16).
Head Sniff(std::span<const unsigned char> head, bool more = false);

// Whether a text's first bytes may be UTF-16 (a byte-order mark's first byte, or a NUL): such
// a text is not cut into pieces, which may start at any byte.
bool MayBeUtf16(std::span<const unsigned char> head);

} // namespace korvena::search
