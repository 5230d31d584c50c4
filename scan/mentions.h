// SPDX-License-Identifier: MIT
//
// Mentions of additives in free text. A mention is a prefix (Latin E or e, Cyrillic Е or е, or
// INS in any case), at most one separator (a hyphen or dash, a minus, a space or a no-break
// space), a number of 3 or 4 ASCII digits not starting with 0, and optionally a Latin letter
// followed optionally by a Roman numeral (i) to (v); it stands as a whole word, with no letter
// or digit of any script just before it or just after it. It names the catalogue code "number
// and lower-case letter" when there is one, else the code "number", else nothing.
#pragma once

#include "catalogue.h"
#include "decoder.h"

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string_view>
#include <vector>

namespace korvena::scan {

// The record the parts of a mention name, or nullptr; `letter` is 0 when there is none.
const AdditiveRecord *ResolveMention(unsigned number, char32_t letter);

// The record a code given on the command line names: a catalogue code, its letter in either
// case, with at most one prefix and separator before it as a mention may have ("E102",
// "Е-102", "e 160D"); nullptr for anything else ("1020", "0102", "102x", "E--102", "E160a").
const AdditiveRecord *ParseCodeArgument(std::string_view utf8);

struct Mention
{
    const AdditiveRecord *record; // never nullptr: a mention that names nothing is not reported
    std::uint64_t line;           // 1-based, counted in line feeds
    std::uint64_t column;         // 1-based, in code points since the last line feed
    std::u32string_view text;     // as written; valid only during the call
};

// Finds the mentions in code points that arrive in blocks of any size: a mention across two
// blocks is found as if the text had come in one. Memory stays at one block.
class MentionScanner final : public CodePointSink
{
public:
    using Handler = std::function<void(const Mention &)>;

    static constexpr std::size_t kBlock = 16 * 1024;
    // The most code points a mention and the character after it can span.
    static constexpr std::size_t kReach = 16;

    explicit MentionScanner(Handler handler);

    std::span<char32_t> space() override;
    void commit(std::size_t count) override;
    // The text has ended: mentions up to its very end are reported.
    void finish();

private:
    struct Match
    {
        std::size_t length = 0; // 0: no mention starts there
        unsigned number = 0;
        char32_t letter = 0; // lower case, 0 for none
    };

    void scan(bool last);
    // The mention starting at index i of the buffer; the text ends at `end`.
    Match match(std::size_t i, std::size_t end) const;

    Handler handler_;
    // [0] is the code point before the unscanned text (a space at its start), [1, fill_) the
    // code points not yet scanned.
    std::vector<char32_t> buffer_;
    std::size_t fill_ = 1;
    std::uint64_t base_ = 0;      // index in the whole text of buffer_[1]
    std::uint64_t line_ = 1;      // line of buffer_[1]
    std::uint64_t lineStart_ = 0; // index in the whole text of that line's first code point
};

// Decoder and scanner together: bytes in, mentions out.
class TextScanner
{
public:
    explicit TextScanner(MentionScanner::Handler handler,
                         std::unique_ptr<Converter> forced = nullptr);
    void feed(std::span<const unsigned char> bytes) { decoder_.feed(bytes); }
    void finish();
    std::string_view encoding() const { return decoder_.encoding(); }

private:
    MentionScanner mentions_;
    Decoder decoder_;
};

// Reads a stream to its end, `readSize` bytes at a time, feeding the scanner, and finishes the
// scan. `afterRead` runs after every full read; returning false stops the reading there (the
// scan is then not finished). Returns false on a read error, with errno set; what was read
// before the error is scanned to its end.
bool ScanStream(std::FILE *stream, TextScanner &scanner, std::size_t readSize,
                const std::function<bool()> &afterRead);

} // namespace korvena::scan
