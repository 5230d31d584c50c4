// SPDX-License-Identifier: MIT
//
// The decoder turns a stream of bytes, arriving in pieces of any size, into code points, and
// hands them on as soon as it can: a line's code points once the line has come in.
// Without a forced encoding the bytes choose. A byte-order mark decides UTF-16; so does the
// look of the first line on strong evidence (four code units or more, nine in ten of Latin or
// Cyrillic letters in one byte order, and bytes that are not UTF-8 without a NUL: a text that
// reads as UTF-8 is never UTF-16).
// Any other text is read line by line: a line that is valid UTF-8 as UTF-8, any other in the
// 8-bit Cyrillic charset (charsets.h) that the 8-bit lines so far read best in, chosen anew
// with each such line until 64 KiB of them have decided it. Once an 8-bit line has come, a
// line that is valid UTF-8 only by chance ("(Е 150)" with a no-break space in CP1251 reads as
// "(Š150)") is an 8-bit line too; so is such a first line, and the lines like it after it,
// when an 8-bit line follows before a line of UTF-8 that reads as text (at most 64 KiB wait
// for that); other lines before the first 8-bit line are read as UTF-8. A line
// longer than 64 KiB is decided in pieces of 64 KiB. Memory is bounded: at most 64 KiB wait for a
// decision.
//
// The charsets it reads itself (UTF-8, UTF-16, the 8-bit tables of charsets.h) go to the scan
// on bytes (Utf8Sink) as UTF-8, one character for each the code points would have: UTF-8 lines
// as they are, the others written as UTF-8 (transcode.h). Only the platform's converters hand
// on code points when there is a Utf8Sink.
#pragma once

#include "scan/charsets.h"
#include "scan/converter.h"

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
    // Takes the bytes, whole characters, or refuses them when they, with those it holds, are
    // not all valid UTF-8; `end`: the text ends after them. After a refusal it takes nothing
    // more.
    virtual bool take(std::span<const unsigned char> bytes, bool end) = 0;
    // Takes the whole lines of valid UTF-8 at the start of the bytes, checking them in the
    // same pass that scans them, and returns their length (0: none; nothing is refused).
    // `nonAscii` becomes true when a byte of them is not ASCII.
    virtual std::size_t takeLines(std::span<const unsigned char> bytes, bool &nonAscii) = 0;
    // The bytes it holds that it did not scan (the refused ones among them), for the code
    // points to go on from; it takes nothing more.
    virtual std::vector<unsigned char> giveBack() = 0;
};

class Decoder
{
public:
    static constexpr std::size_t kWindow = 64 * 1024;

    // `forced` decodes every byte when given (`forcedName` names it); otherwise the bytes
    // choose as above. Either way a byte-order mark at the start is no character.
    explicit Decoder(CodePointSink &sink, std::unique_ptr<Converter> forced = nullptr,
                     std::string_view forcedName = {});

    // The text goes to `direct` as UTF-8 when the charset is one the decoder writes as UTF-8
    // itself; nullptr: always as code points. Only before the first feed.
    void setUtf8Sink(Utf8Sink *direct);

    // Reads the text as the lines of an 8-bit text go on once 64 KiB of them have fixed
    // `charset`: each line (or 64 KiB piece of a long one) that is UTF-8 with evidence as UTF-8,
    // any other in `charset`, and no byte-order mark at the start. A text cut at the start of
    // a line after that point reads so as its whole does. Only after setUtf8Sink() and before
    // the first feed.
    void presetByteCharset(const ByteCharset &charset);
    // The 8-bit charset once 64 KiB of 8-bit lines have fixed it (or preset), nullptr before.
    const ByteCharset *fixedByteCharset() const
    {
        return byteLines_ >= kWindow ? byteCharset_ : nullptr;
    }

    void feed(std::span<const unsigned char> bytes);
    // The input has ended: whatever is unfinished becomes a replacement character.
    void finish();

    // The charset read: the forced name; "UTF-16LE" or "UTF-16BE"; for a text read line by
    // line "UTF-8" (ASCII too), the 8-bit charset's name, or both joined by '+'
    // ("UTF-8+CP1251") when lines of each came. "" while nothing is decided.
    std::string charset() const;

private:
    void start(bool end);
    void feedLines(std::span<const unsigned char> bytes, bool end);
    // One line, or a piece of a long one (`cut`), decided and decoded.
    void decodeLine(std::span<const unsigned char> line, bool cut, bool end);
    // Hands on the whole lines of valid UTF-8 at the start of the bytes; returns their length.
    std::size_t decodeUtf8Lines(std::span<const unsigned char> bytes);
    // Commits code points written into the sink's space, less a byte-order mark at the start.
    void handOn(std::span<char32_t> space, std::size_t count);
    // Converts through the whole-text converter, keeping an unfinished character for later.
    void convert(std::span<const unsigned char> bytes, bool end);
    // Converts as far as the bytes go; returns how many at their end wait for more.
    std::size_t run(Converter &converter, std::span<const unsigned char> bytes, bool end);
    // The same through the whole-text converter's UTF-8 writer, into out_.
    std::size_t write(std::span<const unsigned char> bytes, bool end);

    CodePointSink &sink_;
    std::string name_;                     // of the forced or UTF-16 encoding
    std::unique_ptr<Converter> converter_; // the whole text's, when not read line by line
    bool decided_ = false;
    bool lines_ = false;
    bool first_ = true;               // nothing handed on yet: a U+FEFF now is a byte-order mark
    std::vector<unsigned char> head_; // bytes waiting for the choice
    std::size_t headSearched_ = 0;    // of head_, searched for the first line's end
    // Of head_, the lines looked at after a first line that is valid UTF-8 only by chance (0:
    // no such line); they tell whether the text is 8-bit from its start.
    std::size_t aheadFrom_ = 0;
    bool eightBit_ = false; // an 8-bit line came, or lookAhead() found one
    // Looks at the lines in head_ from aheadFrom_ on: true once they decide (an 8-bit line, a
    // line of UTF-8 that reads as text, the window full or the end), false while they wait.
    bool lookAhead(bool end);
    std::vector<unsigned char> pending_; // an unfinished character from the last piece
    Utf8Sink *utf8Sink_ = nullptr;
    Utf8Sink *direct_ = nullptr; // utf8Sink_ while the text goes to it as UTF-8
    // Hands whole UTF-8 lines to direct_; false when there is none.
    bool takeDirect(std::span<const unsigned char> text);
    // The UTF-8 bytes direct_ took and did not scan, decoded from here on.
    void endDirect();
    // UTF-8 written for direct_, handed on at the end of each feed (or sooner when it grows):
    // the scan on bytes costs less in few large takes than in a take a line.
    ByteBuffer out_;
    // Hands out_ on to direct_.
    void flush();
    // Bytes were written to out_ from `from` on: a byte-order mark at the start goes, and a
    // full out_ is handed on.
    void wrote(std::size_t from);
    // Whole lines from the start of the bytes, once an 8-bit line has come, written to out_;
    // returns their length (0 at a line not whole in the bytes, or of 64 KiB or more).
    std::size_t writeLines(std::span<const unsigned char> bytes);
    // An 8-bit line: the charset chosen with it, as decodeLine() chooses.
    void chooseByteCharset(std::span<const unsigned char> line);
    void writeByteLine(std::span<const unsigned char> line);
    // Line by line: the line so far, the converters, and what the 8-bit lines chose.
    std::vector<unsigned char> line_;
    std::unique_ptr<Converter> utf8_;
    std::unique_ptr<Converter> byte_;
    const ByteCharset *byteCharset_ = nullptr;
    const ByteUtf8Table *byteUtf8_ = nullptr; // byteCharset_'s
    CharsetGuess guess_;
    std::size_t byteLines_ = 0; // bytes of 8-bit lines seen
    bool utf8Lines_ = false;    // a line with UTF-8 beyond ASCII came
};

} // namespace korvena::scan
