// SPDX-License-Identifier: MIT
//
// The decoder turns a stream of bytes, arriving in pieces of any size, into code points. Without
// a forced encoding it chooses one from the bytes: a byte-order mark decides UTF-8 or UTF-16;
// without one the text is UTF-8 when its first 64 KiB are valid UTF-8, Windows-1251 otherwise.
// Memory is bounded: at most those 64 KiB wait for the choice, then bytes pass in small blocks.
#pragma once

#include "converter.h"

#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace korvena::scan {

// Where decoded code points go: the decoder writes into space() and then says how many with
// commit(). space() always offers room for at least kMinSpace code points.
class CodePointSink
{
public:
    static constexpr std::size_t kMinSpace = 64;
    virtual ~CodePointSink() = default;
    virtual std::span<char32_t> space() = 0;
    virtual void commit(std::size_t count) = 0;
};

// Takes valid UTF-8 straight as bytes, without its being decoded first (utf8_scanner.h).
class Utf8Sink
{
public:
    virtual ~Utf8Sink() = default;
    // Takes the bytes, or refuses them when they, with those it holds, are not all valid UTF-8;
    // `end`: the text ends after them. After a refusal it takes nothing more.
    virtual bool take(std::span<const unsigned char> bytes, bool end) = 0;
    // After a refusal: the bytes it holds that it did not scan, the refused ones among them.
    virtual std::vector<unsigned char> giveBack() = 0;
};

// The converter for an encoding a user names: the decoder's own for UTF-8, UTF-16LE and
// UTF-16BE (in any spelling iconv accepts: utf8, UTF_16le), the platform's for any other name,
// nullptr for a name neither knows.
std::unique_ptr<Converter> OpenEncoding(std::string_view name);

class Decoder
{
public:
    static constexpr std::size_t kDetectionWindow = 64 * 1024;

    // `forced` decodes every byte when given (`forcedName` names it); otherwise the bytes
    // choose as above.
    explicit Decoder(CodePointSink &sink, std::unique_ptr<Converter> forced = nullptr,
                     std::string_view forcedName = {});

    // Text the bytes choose to be UTF-8 goes to `direct` as bytes, for as long as it takes them.
    void setUtf8Sink(Utf8Sink *direct) { utf8Sink_ = direct; }

    void feed(std::span<const unsigned char> bytes);
    // The input has ended: whatever is unfinished becomes a replacement character.
    void finish();

    // The charset in use: "UTF-8", "UTF-16LE", "UTF-16BE", "CP1251", the forced name, or ""
    // while the bytes have not yet decided.
    std::string charset() const { return encoding_; }

private:
    void choose(bool end);
    void convert(std::span<const unsigned char> bytes, bool end);
    // Converts as far as the bytes go; returns how many at their end wait for more.
    std::size_t run(std::span<const unsigned char> bytes, bool end);

    CodePointSink &sink_;
    std::unique_ptr<Converter> converter_;
    std::string encoding_;
    std::vector<unsigned char> head_;    // bytes waiting for the choice of encoding
    std::vector<unsigned char> pending_; // an unfinished character from the last piece
    Utf8Sink *utf8Sink_ = nullptr;
    Utf8Sink *direct_ = nullptr; // utf8Sink_ once the text is UTF-8, until it refuses
};

} // namespace korvena::scan
