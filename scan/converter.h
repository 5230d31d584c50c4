// SPDX-License-Identifier: MIT
//
// The one platform-specific piece of decoding: turning bytes of a named encoding into code
// points. POSIX builds implement it with iconv (converter_posix.cpp), Windows builds with the
// Win32 code-page functions (converter_win32.cpp); CMake compiles exactly one of them.
// UTF-8 and UTF-16 never come here: the decoder reads them itself, the same on every platform.
#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace korvena::scan {

// The code point that stands for bytes that are no character of the encoding.
inline constexpr char32_t kReplacement = U'\uFFFD';

// A converter may leave at most this many bytes of an unfinished character unconsumed.
inline constexpr std::size_t kMaxPendingBytes = 16;

class Converter
{
public:
    struct Result
    {
        std::size_t consumed; // bytes taken from the start of `in`
        std::size_t produced; // code points written to the start of `out`
    };

    virtual ~Converter() = default;

    // Converts bytes from the start of `in` into code points at the start of `out`, keeping
    // whatever shift state the encoding has from one call to the next. The contract:
    // - it stops when `in` is used up or `out` has no room for the next character;
    // - a byte (or, in a wide encoding, a code unit) that cannot be part of a character becomes
    //   one kReplacement, and the conversion goes on after it: bad input never ends a
    //   conversion and never throws;
    // - when `end` is false, an unfinished character at the very end of `in` (at most
    //   kMaxPendingBytes bytes) may be left unconsumed; the caller passes those bytes again,
    //   followed by the next ones. When `end` is true, nothing is left: an unfinished
    //   character becomes kReplacement.
    // `out` always has room for at least 64 code points.
    virtual Result convert(std::span<const unsigned char> in, std::span<char32_t> out,
                           bool end) = 0;
};

// A converter for an encoding named as iconv names it ("CP1251", "windows-1251", "KOI8-R",
// "CP866", "ISO-8859-5"; case does not matter), or nullptr when the platform has no such
// encoding.
std::unique_ptr<Converter> OpenPlatformConverter(std::string_view name);

// An encoding's name as iconv compares names: upper case, without the '-' and '_' between its
// parts, so that "utf-16le", "UTF16LE" and "UTF_16LE" are one key.
std::string FoldedEncodingName(std::string_view name);

} // namespace korvena::scan
