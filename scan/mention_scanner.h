// SPDX-License-Identifier: MIT
//
// The scanner of code points: code points in, mentions out, pushed to a handler as soon as the
// text that decides them has come in (for the last mention of a line, the line's end). It finds
// candidates fast (a prefix letter a few code points before a digit) and has each confirmed
// by the rules (rules.h). The scan on UTF-8 bytes (utf8_scanner.h) hands it what it refuses;
// TextScanner (scanner.h) puts the decoder in front of both.
#pragma once

#include "scan/decoder.h"
#include "scan/rules.h"

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace korvena::scan {

// How a mention names its additive: by its number ("E330") or by its name ("лимонная кислота").
enum class MentionKind
{
    Number,
    Name,
};

struct Mention
{
    MentionCode code;             // as read: "330", "160a", "1442"
    const AdditiveRecord *record; // what it names; nullptr when the catalogue lacks the number
    std::uint64_t line;           // 1-based; a line ends at LF, CR or CR LF
    std::uint64_t column;         // 1-based, in code points since the line's start
    std::u32string_view text;     // as written; valid only during the call
    std::uint64_t byteColumn;     // 1-based, in bytes of UTF-8 since the line's start
    MentionKind kind = MentionKind::Number;
};

// Where in the text a scan stands.
struct ScanPosition
{
    std::uint64_t index = 0;     // of the code point, from 0
    std::uint64_t line = 1;      // its line, from 1
    std::uint64_t lineStart = 0; // index of that line's first code point
    std::uint64_t lineBytes = 0; // bytes of UTF-8 from that line's first code point to this one
};

// Finds the mentions in code points that arrive in blocks of any size: a mention across two
// blocks is found as if the text had come in one. Memory stays at one block.
class MentionScanner final : public CodePointSink
{
public:
    using Handler = std::function<void(const Mention &)>;

    static constexpr std::size_t kBlock = 16 * 1024;

    explicit MentionScanner(Handler handler);

    std::span<char32_t> space() override;
    // Scans the new code points, reporting every mention they decide.
    void commit(std::size_t count) override;
    // The text has ended: mentions up to its very end are reported.
    void finish();
    // Goes on with a text another scanner began: the next code point stands at `position`,
    // after `behind` (at most kBehind code points). Only before the first commit.
    void resume(const ScanPosition &position, std::u32string_view behind);

private:
    void scan(bool last);
    // The line break at buffer index i.
    void lineBreak(std::size_t i);
    // The bytes of UTF-8 from the line's start to buffer index i, on the line of i.
    std::uint64_t lineBytesTo(std::size_t i);

    Handler handler_;
    // [0, kBehind) the code points before the unscanned text (spaces before its start),
    // [kBehind, fill_) the code points not yet scanned.
    std::vector<char32_t> buffer_;
    std::size_t fill_ = kBehind;
    std::uint64_t base_ = 0;      // index in the whole text of buffer_[kBehind]
    std::uint64_t line_ = 1;      // line of buffer_[kBehind]
    std::uint64_t lineStart_ = 0; // index in the whole text of that line's first code point
    // The line whose bytes are counted (its first code point's index), and its bytes of UTF-8
    // before buffer_[counted_]: counted on from there as far as each mention needs.
    std::uint64_t countedLine_ = 0;
    std::uint64_t countedBytes_ = 0;
    std::size_t counted_ = kBehind;
};

} // namespace korvena::scan
