// SPDX-License-Identifier: MIT
// What the tests of the scan share: a mention as the tests compare it, sinks that keep what
// the decoder hands on, as code points and as UTF-8, and a decoding in pieces into both.
#pragma once

#include "scan/charsets.h"
#include "scan/decoder.h"
#include "scan/utf8.h"

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace korvena::scantest {

struct Hit
{
    std::string code;
    std::uint64_t line;
    std::uint64_t column;
    std::string text; // as UTF-8
    bool operator==(const Hit &) const = default;
};

inline void PrintTo(const Hit &hit, std::ostream *out)
{
    *out << hit.code << " @" << hit.line << ":" << hit.column << " \"" << hit.text << "\"";
}

// Keeps every code point the decoder hands on.
class Collect final : public scan::CodePointSink
{
public:
    std::u32string text;
    std::span<char32_t> space() override { return room_; }
    void commit(std::size_t count) override { text.append(room_.data(), count); }

private:
    std::vector<char32_t> room_ = std::vector<char32_t>(4096);
};

inline std::span<const unsigned char> asBytes(std::string_view text)
{
    return {reinterpret_cast<const unsigned char *>(text.data()), text.size()};
}

// Takes whatever valid UTF-8 comes, as the scan on bytes does, and keeps it.
class Record final : public scan::Utf8Sink
{
public:
    std::string bytes;
    bool ended = false;
    std::size_t most = 0; // the most bytes of one take()
    bool misused = false; // bytes came after the end, or the decoder asked for some back
    bool take(std::span<const unsigned char> more, bool end) override
    {
        misused = misused || ended;
        most = std::max(most, more.size());
        bytes.append(reinterpret_cast<const char *>(more.data()), more.size());
        ended = end;
        return true;
    }
    std::size_t takeLines(std::span<const unsigned char> more, bool &nonAscii) override
    {
        const auto valid = more.first(scan::ValidUtf8Prefix(more));
        std::size_t lines = valid.size();
        while (lines > 0 && valid[lines - 1] != '\n' && valid[lines - 1] != '\r')
            --lines;
        for (const unsigned char b : more.first(lines))
            nonAscii = nonAscii || b >= 0x80;
        take(more.first(lines), false);
        return lines;
    }
    std::vector<unsigned char> giveBack() override
    {
        misused = true;
        return {};
    }
};

struct Handed
{
    std::string bytes;         // to the scan on bytes
    std::u32string codePoints; // as code points
    std::string charset;
    bool ended;   // the scan on bytes was told the text ended
    bool misused; // Record's
};

// The text decoded in pieces: the first `split` bytes, then pieces of `piece`.
inline Handed decode(std::string_view text, const char *forced, std::size_t split,
                     std::size_t piece, bool onBytes)
{
    Collect collect;
    Record record;
    scan::Decoder decoder(collect, forced ? scan::OpenEncoding(forced) : nullptr,
                          forced ? forced : "");
    if (onBytes)
        decoder.setUtf8Sink(&record);
    decoder.feed(asBytes(text.substr(0, split)));
    for (std::size_t at = split; at < text.size(); at += piece)
        decoder.feed(asBytes(text.substr(at, piece)));
    decoder.finish();
    return {record.bytes, collect.text, decoder.charset(), record.ended, record.misused};
}

} // namespace korvena::scantest
