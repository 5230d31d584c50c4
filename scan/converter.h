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

class ByteBuffer;

// The converters of the charsets the program reads itself (charsets.h, utf8.h, utf16.h) also
// write UTF-8, for the scan on bytes to take: the characters convert() gives, each as UTF-8.
class Utf8Writer
{
public:
    virtual ~Utf8Writer() = default;
    // Appends the UTF-8 of the characters at the start of `in` to `out` and returns how many
    // bytes it took; it leaves bytes and replaces them as convert() does.
    virtual std::size_t writeUtf8(std::span<const unsigned char> in, ByteBuffer &out, bool end) = 0;
};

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

    // This converter's UTF-8 writer, sharing its state; nullptr for the platform's converters.
    // A conversion goes through one or the other, not both.
    virtual Utf8Writer *utf8Writer() { return nullptr; }
};

// A converter for an encoding named as iconv names it ("CP1251", "windows-1251", "KOI8-R",
// "CP866", "ISO-8859-5"; case does not matter), or nullptr when the platform has no such
// encoding.
std::unique_ptr<Converter> OpenPlatformConverter(std::string_view name);

// An encoding's name as iconv compares names: upper case, without the '-' and '_' between its
// parts, so that "utf-16le", "UTF16LE" and "UTF_16LE" are one key.
std::string FoldedEncodingName(std::string_view name);

} // namespace korvena::scan
