// SPDX-License-Identifier: MIT
//
// Charsets by name, and the 8-bit Cyrillic ones read through tables of our own, the same on
// every platform: CP1251, KOI8-R, CP866, ISO-8859-5 and Mac Cyrillic. This is the one place
// that names encodings: OpenEncoding() reads the name a user gives on both platforms alike
// and hands only the names it does not know to the platform's converter. A small statistical
// test tells the 8-bit charsets apart from the text itself.
#pragma once

#include "scan/converter.h"
#include "scan/transcode.h"

#include <array>
#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace korvena::scan {

struct ByteCharset
{
    std::string_view name;           // as the program names it: "CP1251", "KOI8-R"
    std::array<char32_t, 128> upper; // the bytes 0x80 to 0xFF; the lower half is ASCII
};

inline constexpr std::size_t kByteCharsetCount = 5;

// The 8-bit Cyrillic charsets, CP1251 first.
std::span<const ByteCharset> ByteCharsets();

std::unique_ptr<Converter> MakeByteConverter(const ByteCharset &charset);

// The UTF-8 of each byte of one of ByteCharsets().
const ByteUtf8Table &Utf8TableOf(const ByteCharset &charset);

// UTF-16 named without its byte order: a byte-order mark at the start decides (and is not a
// character); without one, big-endian, as iconv reads it.
std::unique_ptr<Converter> MakeUtf16MarkedConverter();

// The converter for an encoding a user names: UTF-8, UTF-16, UTF-16LE, UTF-16BE and the 8-bit
// charsets above in any spelling iconv accepts (utf8, UTF_16le, windows-1251, koi8r, IBM866,
// x-mac-cyrillic), the platform's for any other name, nullptr for a name neither knows.
std::unique_ptr<Converter> OpenEncoding(std::string_view name);

// Which 8-bit charset bytes are in: each is scored by how likely its reading of the bytes is
// as Russian or Ukrainian text (the letters' frequencies, in either case; a byte that reads as
// no letter or common sign least likely, and so a Cyrillic letter touching a Latin one: that is
// a sign misread), CP1251 given a small lead. A line in capitals of Mac Cyrillic reads as
// CP866, which has the same capitals.
class CharsetGuess
{
public:
    void add(std::span<const unsigned char> bytes);
    const ByteCharset &best() const;
    // The bytes of 0x80 and above seen.
    std::size_t evidence() const { return evidence_; }

private:
    std::array<double, kByteCharsetCount> scores_{};
    std::size_t evidence_ = 0;
};

} // namespace korvena::scan
