// SPDX-License-Identifier: MIT
//
// The scanner of a text: bytes in, mentions out. TextScanner puts the decoder (decoder.h) in
// front of the scanner of code points (mention_scanner.h) and of the scan on UTF-8 bytes
// (utf8_scanner.h), whose header it does not need.
#pragma once

#include "scan/decoder.h"
#include "scan/mention_scanner.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace korvena::scan {

class Utf8Scanner;

// Decoder and scanners together: bytes in, mentions out. UTF-8, UTF-16 and the 8-bit Cyrillic
// charsets are scanned on UTF-8 bytes (utf8_scanner.h), the others the platform's converter
// reads decoded and scanned as code points.
class TextScanner
{
public:
    // `forced`: the converter of an encoding the user named, and that name; without one the
    // bytes choose.
    explicit TextScanner(MentionScanner::Handler handler,
                         std::unique_ptr<Converter> forced = nullptr,
                         std::string_view forcedName = {});
    ~TextScanner();
    TextScanner(const TextScanner &) = delete;
    TextScanner &operator=(const TextScanner &) = delete;
    // Every charset is decoded whole and scanned as code points: the reference the byte
    // scanner is tested against. Only before the first feed.
    void decodeEverything() { decoder_.setUtf8Sink(nullptr); }
    // No name is looked for, only numbers: what names cost is measured against it. Only
    // before the first feed.
    void numbersOnly();
    // Reads the text as a piece, from a line's start on, of an 8-bit text whose charset its
    // lines before have fixed (Decoder::presetByteCharset). Only before the first feed.
    void presetByteCharset(const ByteCharset &charset) { decoder_.presetByteCharset(charset); }
    // The 8-bit charset the lines so far have fixed, nullptr while none is.
    const ByteCharset *fixedByteCharset() const { return decoder_.fixedByteCharset(); }
    // Decodes and scans the bytes; the mentions they complete are reported before it returns.
    void feed(std::span<const unsigned char> bytes) { decoder_.feed(bytes); }
    void finish();
    // The charset the text was read in ("UTF-8", "CP1251", "UTF-8+CP1251" for a text of both),
    // as far as the bytes have decided it.
    std::string charset() const { return decoder_.charset(); }

private:
    MentionScanner::Handler handler_;
    MentionScanner mentions_;
    std::unique_ptr<Utf8Scanner> bytes_;
    Decoder decoder_;
};

} // namespace korvena::scan
