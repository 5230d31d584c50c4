// SPDX-License-Identifier: MIT
//
// The scanner of UTF-8 bytes: mentions found on the bytes as they came, not on decoded code
// points. Vectors (simd_blocks.h) turn each 64-byte block into bit masks; from those it finds
// the candidates (a digit 1 to 9, ASCII or full-width, that starts a number and has a prefix's
// last byte at most 16 bytes before it), counts lines and characters, and checks that the bytes
// are UTF-8. Most candidates the rules on bytes (byte_rules.h) decide where they stand; only
// around the others does it decode: the code points the rules read before and after it, which
// the rules (rules.h) then confirm exactly as the code-point scanner has them confirmed.
// Mentions, lines and columns come out as the code-point scanner gives them.
//
// It takes valid UTF-8 only: the decoder hands it UTF-8 lines as they came and the lines of
// every charset it has a table of written as UTF-8. Bytes that are not valid UTF-8 all the
// same are refused, and the text goes on through the decoder and the code-point scanner from
// where this scanner stopped, with its position and the code points before it.
#pragma once

#include "scan/decoder.h"
#include "scan/mention_scanner.h"
#include "scan/names.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace korvena::scan {

class Utf8Scanner final : public Utf8Sink
{
public:
    // Mentions go to `handler`; after a refusal, `fallback` scans on.
    Utf8Scanner(const MentionScanner::Handler &handler, MentionScanner &fallback);

    bool take(std::span<const unsigned char> bytes, bool end) override;
    std::size_t takeLines(std::span<const unsigned char> bytes, bool &nonAscii) override;
    std::vector<unsigned char> giveBack() override;
    // Numbers only: no name is looked for.
    void numbersOnly() { names_.stop(); }

private:
    // The first pass: masks, counts and candidates of the blocks of [from, stop); returns
    // where the valid UTF-8 among those bytes ends (stop when all are).
    std::size_t classify(std::size_t from, std::size_t stop);
    std::size_t classifyBlocks(std::size_t from, std::size_t stop);
    std::size_t classifyWithPopcnt(std::size_t from, std::size_t stop);
    // Confirms the candidates of the classified blocks before `stop` and keeps what the next
    // bytes need.
    void scanTo(std::size_t stop, bool end);
    // The position (code point index, line, line start) of buffer_[at], at in [scanned_, stop].
    ScanPosition positionAt(std::size_t at) const;
    ScanPosition positionIn(std::size_t at) const;
    ScanPosition positionWithPopcnt(std::size_t at) const;
    // Decodes around the candidate at buffer_[at] and confirms the prefixes before it; returns
    // false when a confirmation needs bytes not yet come, at buffer_[held].
    bool confirmAround(std::size_t at, std::size_t stop, bool end, std::size_t &held);
    // Hands on the mention of the bytes [prefix, after).
    void report(std::size_t prefix, std::size_t after, MentionCode code, std::u32string_view text);
    // The record a code names (ResolveMention()), from the codes resolved last: a text names
    // the same few codes again and again.
    const AdditiveRecord *resolve(MentionCode code);
    // Keeps what is not yet scanned from `from` on, and enough before it to look back.
    void keep(std::size_t from);

    const MentionScanner::Handler &handler_;
    MentionScanner &fallback_;
    // [0, scanned_) bytes already scanned, kept to look back on; [scanned_, size) not yet.
    std::vector<unsigned char> buffer_;
    std::size_t scanned_ = 0;
    ScanPosition position_;        // of buffer_[scanned_]
    std::uint64_t bufferBase_ = 0; // offset in the text of buffer_[0]
    std::uint64_t taken_ = 0;      // offset in the text up to which a mention took the bytes
    NameMentions names_;           // the additives written by name, ahead of the numbers

    struct BlockCounts
    {
        std::uint64_t index;     // code point index of the block's first byte
        std::uint64_t line;      // line of that byte
        std::uint64_t lineStart; // index of that line's first code point
        std::uint64_t lineByte;  // offset in the text of that line's first byte
        std::uint64_t charStart; // bytes that start a character
        std::uint64_t lineEnd;   // bytes that end a line: CR, or LF not after a CR
        std::uint64_t lineBreak; // CR and LF
        std::uint64_t nonAscii;  // 80 to FF
        std::uint64_t candidates;
    };
    std::vector<BlockCounts> blocks_;
    ScanPosition end_; // the position at the end of the classified bytes

    // Codes resolved, each in the slot its number and letter choose; a number no mention has
    // marks a slot not yet used.
    struct Resolved
    {
        MentionCode code{~0u, 0};
        const AdditiveRecord *record = nullptr;
    };
    static constexpr std::size_t kResolved = 256;
    Resolved resolved_[kResolved];
};

} // namespace korvena::scan
