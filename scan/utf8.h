// SPDX-License-Identifier: MIT
//
// UTF-8, both ways. One routine, DecodeUtf8(), reads a character: the converters, the validator
// and FromUtf8 all read through it, so they agree on every byte (overlong forms, surrogates,
// code points past U+10FFFF and cut-off sequences alike).
#pragma once

#include "scan/converter.h"

#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace korvena::scan {

struct Utf8Char
{
    enum class Status
    {
        Complete,
        Unfinished, // valid so far, cut off by the end of the bytes
        Invalid,    // the first byte starts no character here
    };
    Status status;
    char32_t value;     // when Complete
    std::size_t length; // bytes taken when Complete
};

// The character at s[0..available), available > 0.
Utf8Char DecodeUtf8(const unsigned char *s, std::size_t available);

// How many bytes from the start of `bytes` are whole, valid UTF-8 characters; a character cut
// off at the end is left out, so a caller can tell it from an invalid byte.
std::size_t ValidUtf8Prefix(std::span<const unsigned char> bytes);

std::unique_ptr<Converter> MakeUtf8Converter();

// Converts valid UTF-8 from the start of `in`, stopping before the first byte that starts no
// complete, valid character, or when `out` is full.
Converter::Result ConvertValidUtf8(std::span<const unsigned char> in, std::span<char32_t> out);

void AppendUtf8(std::string &out, char32_t c);
// The bytes AppendUtf8 writes for c; without a branch, so that a loop adding them up may be
// vectorised.
constexpr std::size_t Utf8Length(char32_t c)
{
    return 1 + std::size_t{c >= 0x80} + std::size_t{c >= 0x800} + std::size_t{c >= 0x10000};
}
std::string ToUtf8(std::u32string_view text);

// The code points of UTF-8 text, or nothing when the text is not valid UTF-8.
bool FromUtf8(std::string_view text, std::u32string &out);

} // namespace korvena::scan
