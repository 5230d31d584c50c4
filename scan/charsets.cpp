// SPDX-License-Identifier: MIT
#include "scan/charsets.h"

#include "scan/sniff.h"
#include "scan/utf16.h"
#include "scan/utf8.h"

#include <algorithm>
#include <cmath>

namespace korvena::scan {
namespace {

constexpr ByteCharset kCharsets[] = {
#include "scan/charsets.inc"
};
static_assert(std::size(kCharsets) == kByteCharsetCount);

constexpr ByteUtf8Table utf8Table(const ByteCharset &charset)
{
    ByteUtf8Table table{};
    for (unsigned b = 0; b < 256; ++b) {
        const char32_t c = b < 0x80 ? b : charset.upper[b - 0x80];
        auto &utf8 = table[b];
        if (c < 0x80) {
            utf8 = {static_cast<unsigned char>(c), 0, 0, 1};
        } else if (c < 0x800) {
            utf8 = {static_cast<unsigned char>(0xC0 | (c >> 6)),
                    static_cast<unsigned char>(0x80 | (c & 0x3F)), 0, 2};
        } else {
            utf8 = {static_cast<unsigned char>(0xE0 | (c >> 12)),
                    static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F)),
                    static_cast<unsigned char>(0x80 | (c & 0x3F)), 3};
        }
    }
    return table;
}

constexpr std::array<ByteUtf8Table, kByteCharsetCount> kUtf8Tables = [] {
    std::array<ByteUtf8Table, kByteCharsetCount> tables{};
    for (std::size_t k = 0; k < kByteCharsetCount; ++k)
        tables[k] = utf8Table(kCharsets[k]);
    return tables;
}();

// Every table's characters lie in the Basic Multilingual Plane, three bytes at most.
static_assert([] {
    for (const ByteCharset &charset : kCharsets)
        for (const char32_t c : charset.upper)
            if (c >= 0x10000 || (c >= 0xD800 && c <= 0xDFFF))
                return false;
    return true;
}());

class ByteConverter final : public Converter, Utf8Writer
{
public:
    explicit ByteConverter(const ByteCharset &charset)
        : charset_(charset), utf8_(Utf8TableOf(charset))
    {}

    Utf8Writer *utf8Writer() override { return this; }

    std::size_t writeUtf8(std::span<const unsigned char> in, ByteBuffer &out, bool) override
    {
        unsigned char *start = out.room(ByteUtf8Room(in.size()));
        out.grow(static_cast<std::size_t>(ByteCharsetToUtf8(utf8_, in, start) - start));
        return in.size();
    }

    Result convert(std::span<const unsigned char> in, std::span<char32_t> out, bool) override
    {
        const std::size_t count = std::min(in.size(), out.size());
        for (std::size_t i = 0; i < count; ++i)
            out[i] = in[i] < 0x80 ? in[i] : charset_.upper[in[i] - 0x80];
        return {count, count};
    }

private:
    const ByteCharset &charset_;
    const ByteUtf8Table &utf8_;
};

class Utf16MarkedConverter final : public Converter, Utf8Writer
{
public:
    Utf8Writer *utf8Writer() override { return this; }

    std::size_t writeUtf8(std::span<const unsigned char> in, ByteBuffer &out, bool end) override
    {
        const std::size_t mark = choose(in, end);
        if (!chosen_)
            return 0;
        return mark + chosen_->utf8Writer()->writeUtf8(in.subspan(mark), out, end);
    }

    Result convert(std::span<const unsigned char> in, std::span<char32_t> out, bool end) override
    {
        const std::size_t mark = choose(in, end);
        if (!chosen_)
            return {0, 0};
        const Result result = chosen_->convert(in.subspan(mark), out, end);
        return {result.consumed + mark, result.produced};
    }

private:
    // Chooses the byte order at the start; returns the bytes of its mark.
    std::size_t choose(std::span<const unsigned char> in, bool end)
    {
        if (chosen_ || (in.size() < 2 && !end))
            return 0;
        const Mark mark = ByteOrderMark(in);
        const bool marked = mark == Mark::Utf16LE || mark == Mark::Utf16BE;
        chosen_ =
            MakeUtf16Converter(mark == Mark::Utf16LE ? std::endian::little : std::endian::big);
        return marked ? MarkLength(mark) : 0;
    }

    std::unique_ptr<Converter> chosen_;
};

// How often each letter stands in Russian and Ukrainian text, per thousand letters, lower case
// а to я, then ё, і, ї, є, ґ, ў.
constexpr double kLetterFrequency[32] = {
    80.1, 15.9, 45.4, 17.0, 29.8, 84.5, 9.4, 16.5, 73.5, 12.1, 34.9, 44.0, 32.1, 67.0, 109.7, 28.1,
    47.3, 54.7, 62.6, 26.2, 2.6,  9.7,  4.8, 14.4, 7.3,  3.6,  0.4,  19.0, 17.4, 3.2,  6.4,   20.1};

// The likelihood of the readings no text holds, per thousand.
constexpr double kUnlikely = 0.001;

// The likelihood of a code point as the reading of a byte of 0x80 or above, per thousand.
double likelihood(char32_t c)
{
    if (c >= U'\u0430' && c <= U'\u044F')
        return kLetterFrequency[c - U'\u0430'];
    // Capitals as often as their small letters: a line in capitals ("СОСТАВ:") is read by its
    // letters, not taken for small letters of the charset that has the cases the other way
    // round (CP1251 and KOI8-R do).
    if (c >= U'\u0410' && c <= U'\u042F')
        return kLetterFrequency[c - U'\u0410'];
    switch (c) {
    case U'\u0451': // ё
    case U'\u0454': // є
    case U'\u0457': // ї
        return 3.0;
    case U'\u0456': // і
        return 20.0;
    case U'\u0491': // ґ
    case U'\u045E': // ў
    case U'\u0401':
    case U'\u0404':
    case U'\u0406':
    case U'\u0407':
        return 0.5;
    case U'\u00A0': // no-break space
    case U'\u00AB': // «
    case U'\u00BB': // »
    case U'\u2013': // –
    case U'\u2014': // —
    case U'\u2116': // №
    case U'\u00B0': // °
    case U'\u2026': // …
    case U'\u201C':
    case U'\u201D':
    case U'\u201E':
    case U'\u2019':
        return 2.0;
    default:
        return kUnlikely; // box drawing, controls, letters of other scripts, undefined bytes
    }
}

bool isCyrillicLetter(char32_t c)
{
    return c >= U'\u0400' && c <= U'\u04FF';
}

bool isLatinLetter(unsigned char byte)
{
    return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z');
}

struct ByteScores
{
    // The logarithm of each charset's likelihood for each byte of 0x80 and above, read on its
    // own and read beside a Latin letter.
    std::array<std::array<double, 128>, kByteCharsetCount> alone;
    std::array<std::array<double, 128>, kByteCharsetCount> besideLatin;
};

// A Cyrillic letter touching a Latin one ("25 АC" for "25 °C", "Eа330" for "E 330" with a
// no-break space) is no word of a Russian text but the misreading of a sign: counted as
// unlikely, the lone sign among English words speaks for the charset that reads it as one.
const ByteScores &byteScores()
{
    static const ByteScores scores = [] {
        ByteScores built{};
        for (std::size_t k = 0; k < kByteCharsetCount; ++k) {
            for (std::size_t b = 0; b < 128; ++b) {
                const char32_t c = kCharsets[k].upper[b];
                built.alone[k][b] = std::log(likelihood(c));
                built.besideLatin[k][b] =
                    isCyrillicLetter(c) ? std::log(kUnlikely) : built.alone[k][b];
            }
        }
        return built;
    }();
    return scores;
}

// Every spelling of the charsets read by tables here, folded, and which one it names.
struct Alias
{
    std::string_view folded;
    std::size_t charset;
};
constexpr Alias kAliases[] = {
    {"CP1251", 0},       {"WINDOWS1251", 0},  {"MSCYRL", 0},   {"KOI8R", 1},    {"CSKOI8R", 1},
    {"KOI8", 1},         {"CP866", 2},        {"IBM866", 2},   {"866", 2},      {"CSIBM866", 2},
    {"ISO88595", 3},     {"ISO885951988", 3}, {"CYRILLIC", 3}, {"ISOIR144", 3}, {"MACCYRILLIC", 4},
    {"XMACCYRILLIC", 4}, {"CP10007", 4},
};

} // namespace

std::span<const ByteCharset> ByteCharsets()
{
    return kCharsets;
}

std::unique_ptr<Converter> MakeByteConverter(const ByteCharset &charset)
{
    return std::make_unique<ByteConverter>(charset);
}

const ByteUtf8Table &Utf8TableOf(const ByteCharset &charset)
{
    return kUtf8Tables[static_cast<std::size_t>(&charset - kCharsets)];
}

std::unique_ptr<Converter> MakeUtf16MarkedConverter()
{
    return std::make_unique<Utf16MarkedConverter>();
}

std::unique_ptr<Converter> OpenEncoding(std::string_view name)
{
    if (name.empty())
        return nullptr;
    const std::string key = FoldedEncodingName(name);
    if (key == "UTF8" || key == "CP65001")
        return MakeUtf8Converter();
    if (key == "UTF16LE" || key == "UCS2LE")
        return MakeUtf16Converter(std::endian::little);
    if (key == "UTF16BE" || key == "UCS2BE")
        return MakeUtf16Converter(std::endian::big);
    if (key == "UTF16" || key == "UCS2")
        return MakeUtf16MarkedConverter();
    for (const Alias &alias : kAliases) {
        if (key == alias.folded)
            return MakeByteConverter(kCharsets[alias.charset]);
    }
    return OpenPlatformConverter(name);
}

std::string FoldedEncodingName(std::string_view name)
{
    std::string key;
    for (const char c : name) {
        if (c != '-' && c != '_')
            key += static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    }
    return key;
}

void CharsetGuess::add(std::span<const unsigned char> bytes)
{
    const ByteScores &scores = byteScores();
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const unsigned char byte = bytes[i];
        if (byte < 0x80)
            continue;
        ++evidence_;
        const bool besideLatin = (i > 0 && isLatinLetter(bytes[i - 1])) ||
                                 (i + 1 < bytes.size() && isLatinLetter(bytes[i + 1]));
        const auto &table = besideLatin ? scores.besideLatin : scores.alone;
        for (std::size_t k = 0; k < scores_.size(); ++k)
            scores_[k] += table[k][byte - 0x80];
    }
}

const ByteCharset &CharsetGuess::best() const
{
    // A small lead for the commonest: a line or two of capitals cannot tell the others apart.
    std::size_t best = 0;
    double bestScore = scores_[0] + 3.0;
    for (std::size_t k = 1; k < scores_.size(); ++k) {
        if (scores_[k] > bestScore) {
            best = k;
            bestScore = scores_[k];
        }
    }
    return kCharsets[best];
}

} // namespace korvena::scan
