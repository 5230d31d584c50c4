// SPDX-License-Identifier: MIT
// Drives the decoder and the mention scanner with arbitrary bytes, checking what must always
// hold: every mention lies in the decoded text exactly where it is reported, spells a mention,
// stands as a whole word and names the catalogue code its parts name; feeding the bytes in
// pieces gives the same mentions as one read; and the scan on UTF-8 bytes, with every vector
// kernel and the scalar one, gives the mentions of the scan of decoded code points. Input: one
// byte choosing the encoding, one the piece size, then the text.
#include "catalogue.h"
#include "classes.h"
#include "decoder.h"
#include "scanner.h"
#include "simd_blocks.h"
#include "utf8.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace korvena;
using namespace korvena::scan;

void require(bool holds)
{
    if (!holds)
        std::abort();
}

struct Hit
{
    const AdditiveRecord *record;
    std::uint64_t line;
    std::uint64_t column;
    std::u32string text;
    bool operator==(const Hit &) const = default;
};

class Collect final : public CodePointSink
{
public:
    std::u32string text;
    std::span<char32_t> space() override
    {
        text.resize(used + 4096);
        return std::span<char32_t>(text).subspan(used);
    }
    void commit(std::size_t count) override
    {
        used += count;
        text.resize(used);
    }
    std::size_t used = 0;
};

std::unique_ptr<Converter> converterFor(std::uint8_t choice)
{
    switch (choice % 4) {
    case 1:
        return OpenEncoding("UTF-16LE");
    case 2:
        return OpenEncoding("CP1251");
    case 3:
        return OpenEncoding("UTF-8");
    default:
        return nullptr; // chosen from the bytes
    }
}

std::vector<Hit> scanPieces(std::span<const unsigned char> bytes, std::uint8_t choice,
                            std::size_t piece, bool onBytes = true)
{
    std::vector<Hit> hits;
    TextScanner scanner(
        [&](const Mention &m) {
            hits.push_back({m.record, m.line, m.column, std::u32string(m.text)});
        },
        converterFor(choice));
    if (!onBytes)
        scanner.decodeEverything();
    for (std::size_t at = 0; at < bytes.size(); at += piece)
        scanner.feed(bytes.subspan(at, std::min(piece, bytes.size() - at)));
    scanner.finish();
    return hits;
}

bool isSeparator(char32_t c)
{
    return std::u32string_view(U"-\u2010\u2011\u2012\u2013\u2212 \u00A0\u202F").find(c) !=
           std::u32string_view::npos;
}

// Reads a text by the rules, independently of the scanner: whether it spells a mention, all of
// it, and which code that mention names ("" for none).
bool spells(std::u32string_view text, std::string &code)
{
    std::size_t p = 0;
    const auto at = [&](std::size_t k) -> char32_t { return k < text.size() ? text[k] : 0; };
    const auto lower = [&](std::size_t k) { return at(k) | 0x20; };
    if (lower(0) == U'e' || lower(0) == U'\u0435')
        p = 1;
    else if (lower(0) == U'i' && lower(1) == U'n' && lower(2) == U's')
        p = 3;
    if (p == 0)
        return false;
    if (isSeparator(at(p)))
        ++p;
    std::string number;
    while (at(p) >= U'0' && at(p) <= U'9')
        number += static_cast<char>(at(p++));
    if (number.size() < 3 || number.size() > 4 || number[0] == '0')
        return false;
    char letter = 0;
    if (lower(p) >= U'a' && lower(p) <= U'z')
        letter = static_cast<char>(lower(p++));
    const std::u32string_view rest = text.substr(std::min(p, text.size()));
    if (!(rest.empty() || rest == U"(i)" || rest == U"(ii)" || rest == U"(iii)" ||
          rest == U"(iv)" || rest == U"(v)"))
        return false;
    if (letter && FindRecord(number + letter))
        code = number + letter;
    else
        code = FindRecord(number) ? number : "";
    return true;
}

// Every mention of the text, found the slow way: at each word start the longest text that
// spells a mention and ends a word, then on after it.
std::vector<std::pair<std::size_t, std::size_t>> slowMentions(const std::u32string &text)
{
    std::vector<std::pair<std::size_t, std::size_t>> found;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t taken = 0;
        if (pos == 0 || !IsLetterOrDigit(text[pos - 1])) {
            for (std::size_t length = std::min<std::size_t>(15, text.size() - pos); length > 0;
                 --length) {
                std::string code;
                const std::size_t end = pos + length;
                if (spells(std::u32string_view(text).substr(pos, length), code) &&
                    (end == text.size() || !IsLetterOrDigit(text[end]))) {
                    found.emplace_back(pos, length);
                    taken = length;
                    break;
                }
            }
        }
        pos += taken ? taken : 1;
    }
    return found;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 2)
        return 0;
    const std::uint8_t choice = data[0];
    const std::size_t piece = 1 + data[1] % 97;
    const std::span<const unsigned char> bytes(data + 2, size - 2);

    const std::vector<Hit> whole = scanPieces(bytes, choice, bytes.size() + 1, false);
    require(scanPieces(bytes, choice, piece, false) == whole);
    for (const BlockKernel &kernel : AvailableKernels()) {
        SetActiveKernel(kernel);
        require(scanPieces(bytes, choice, piece) == whole);
        require(scanPieces(bytes, choice, bytes.size() + 1) == whole);
    }

    // The decoded text, to find each mention where it is reported.
    Collect decoded;
    Decoder decoder(decoded, converterFor(choice));
    decoder.feed(bytes);
    decoder.finish();
    std::vector<std::pair<std::size_t, std::size_t>> reported;
    std::vector<std::size_t> lineStarts = {0};
    for (std::size_t k = 0; k < decoded.text.size(); ++k)
        if (decoded.text[k] == U'\n')
            lineStarts.push_back(k + 1);

    for (const Hit &hit : whole) {
        require(hit.record == nullptr ||
                (hit.record >= CatalogueTable.data() &&
                 hit.record < CatalogueTable.data() + CatalogueTable.size()));
        require(hit.line >= 1 && hit.line <= lineStarts.size() && hit.column >= 1);
        const std::size_t start = lineStarts[hit.line - 1] + hit.column - 1;
        require(start + hit.text.size() <= decoded.text.size());
        require(decoded.text.compare(start, hit.text.size(), hit.text) == 0);
        require(start == 0 || !IsLetterOrDigit(decoded.text[start - 1]));
        const std::size_t end = start + hit.text.size();
        require(end == decoded.text.size() || !IsLetterOrDigit(decoded.text[end]));
        std::string code;
        require(spells(hit.text, code) && code == (hit.record ? hit.record->code : ""));
        reported.emplace_back(start, hit.text.size());
    }
    // And no mention is missed.
    require(reported == slowMentions(decoded.text));
    return 0;
}
