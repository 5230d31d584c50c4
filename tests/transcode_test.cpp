// SPDX-License-Identifier: MIT
// The charsets the decoder reads itself, written as UTF-8 for the scan on bytes, against the
// code points the same converters give: each writer's UTF-8 is the UTF-8 of those code points
// with every level of vector instructions and in pieces of every size; the decoder hands all of
// such a text to the scan on bytes and nothing as code points (the platform's charsets the
// other way round); and the scan finds what the scan of code points finds.
#include "scan/charsets.h"
#include "scan/decoder.h"
#include "scan/scanner.h"
#include "scan/transcode.h"
#include "scan/utf8.h"
#include "scan_helpers.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using namespace korvena::scan;
using korvena::scantest::Collect;
using korvena::scantest::decode;
using korvena::scantest::Handed;
using korvena::scantest::Hit;
using korvena::scantest::Record;

// The machine's best level again after each test.
class LevelGuard
{
public:
    ~LevelGuard() { SetTranscodeLevel(AvailableTranscodeLevels().front()); }
};

#ifdef _WIN32
constexpr bool kWindows = true;
#else
constexpr bool kWindows = false;
#endif

const char *nameOf(TranscodeLevel level)
{
    switch (level) {
    case TranscodeLevel::Words:
        return "words";
    case TranscodeLevel::Sse2:
        return "sse2";
    case TranscodeLevel::Ssse3:
        return "ssse3";
    }
    return "?";
}

std::span<const unsigned char> bytesOf(std::string_view text)
{
    return {reinterpret_cast<const unsigned char *>(text.data()), text.size()};
}

std::string utf16(std::u16string_view units, bool little)
{
    std::string bytes;
    for (const char16_t unit : units) {
        const char low = static_cast<char>(unit & 0xFF);
        const char high = static_cast<char>(unit >> 8);
        bytes += little ? low : high;
        bytes += little ? high : low;
    }
    return bytes;
}

// Bytes fed to a converter in pieces of `piece`, the ones it leaves passed again with the next.
template <typename Convert>
void inPieces(std::string_view bytes, std::size_t piece, Convert convert)
{
    std::vector<unsigned char> pending;
    for (std::size_t at = 0; at < bytes.size() || at == 0; at += piece) {
        const std::string_view next = bytes.substr(at, piece);
        pending.insert(pending.end(), next.begin(), next.end());
        const bool end = at + piece >= bytes.size();
        const std::size_t taken = convert(std::span<const unsigned char>(pending), end);
        pending.erase(pending.begin(), pending.begin() + static_cast<long>(taken));
        ASSERT_LE(pending.size(), kMaxPendingBytes);
        if (end) {
            ASSERT_TRUE(pending.empty()) << "bytes left at the end";
        }
    }
}

// The reference: the converter's code points, as UTF-8.
std::string viaCodePoints(std::string_view encoding, std::string_view bytes)
{
    const auto converter = OpenEncoding(encoding);
    std::u32string text;
    char32_t out[64];
    inPieces(bytes, bytes.size() + 1, [&](std::span<const unsigned char> in, bool end) {
        std::size_t at = 0;
        for (;;) {
            const auto result = converter->convert(in.subspan(at), std::span(out), end);
            text.append(out, result.produced);
            at += result.consumed;
            if (result.consumed == 0 && result.produced == 0)
                return at;
        }
    });
    return ToUtf8(text);
}

std::string written(std::string_view encoding, std::string_view bytes, std::size_t piece)
{
    const auto converter = OpenEncoding(encoding);
    Utf8Writer *writer = converter->utf8Writer();
    if (!writer)
        return "no writer";
    ByteBuffer out;
    inPieces(bytes, piece, [&](std::span<const unsigned char> in, bool end) {
        return writer->writeUtf8(in, out, end);
    });
    return std::string(reinterpret_cast<const char *>(out.data()), out.size());
}

struct Row
{
    const char *name;
    const char *encoding;
    std::string bytes;
};

void PrintTo(const Row &row, std::ostream *out)
{
    *out << row.name;
}

// Every byte, the upper half again backwards, and runs of ASCII between, so that the upper
// bytes stand at every place of a vector's 16.
std::string everyByte()
{
    std::string bytes;
    for (unsigned b = 0; b < 256; ++b)
        bytes += static_cast<char>(b);
    for (unsigned b = 255; b >= 0x80; --b) {
        bytes += static_cast<char>(b);
        if (b % 7 == 0)
            bytes += std::string(17 + b % 5, 'a');
    }
    return bytes;
}

const std::u16string kPieces16 = u"Состав: E330, сахар; ";

std::vector<Row> rows()
{
    std::vector<Row> table;
    for (const char *charset : {"CP1251", "KOI8-R", "CP866", "ISO-8859-5", "MACCYRILLIC"})
        table.push_back({charset, charset, everyByte()});
    for (const bool little : {true, false}) {
        const char *encoding = little ? "UTF-16LE" : "UTF-16BE";
        const auto add = [&](const char *name, std::u16string_view units, std::string tail = "") {
            table.push_back({name, encoding, utf16(units, little) + tail});
        };
        std::u16string mixed;
        for (int k = 0; k < 6; ++k)
            mixed += kPieces16 + u"ingredients and more of them; ";
        add("ascii_and_cyrillic", mixed);
        // The edges of one, two and three bytes of UTF-8, amid runs that fill vectors.
        add("edges", u"0123456789abcdef\u007F\u0080\u07FF\u0800\uD7FF\uE000\uFFFD\uFFFF"
                     u"\uFEFF\uFFFE0123456789abcdefабвгдежзийклмнопрстуфхцчшщъыьэюя");
        // Pairs: the first, the last, one amid ASCII, one across a vector's 16 units.
        add("pairs", u"\U00010000 \U0010FFFF abcdefghijklmnopqrstuvwxyz\U0001F600abcdefghijkl"
                     u"mnopq\U0001F600xyzабвгдежзийклмн\U0001F600опрстуфхцч");
        add("lone_surrogates", u"E\xD800"
                               u"330 \xDC00x \xDBFF\xDBFF\xDFFF \xDFFF\xD800 abcdefghijklmnopq"
                               u"\xD83D"
                               u"abcdefghijklmnop");
        add("high_surrogate_at_the_end", u"abc\xD83D");
        add("half_a_unit_at_the_end", u"abcdefghijklmnopqrstuvwxyz0123456789", "x");
        add("pair_then_half_a_unit", u"\U0001F600", "x");
        add("mark", u"\uFEFFE330");
        add("empty", u"");
    }
    table.push_back({"utf16_mark_little", "UTF-16", utf16(u"\uFEFF" + kPieces16, true)});
    table.push_back({"utf16_mark_big", "UTF-16", utf16(u"\uFEFF" + kPieces16, false)});
    table.push_back({"utf16_no_mark", "UTF-16", utf16(kPieces16 + u"\U0001F600", false)});
    table.push_back({"utf8", "UTF-8",
                     "\xEF\xBB\xBF"
                     "E330 \xD1\x81\xD0\xBE\xD0\xBA \xF0\x9F\x98\x80 "
                     "\xC0\xAF \xED\xA0\x80 \xF4\x90\x80\x80 \x80 \xE2\x82 \xFF"
                     "abcdefghijklmnopqrstuvwxyz \xE2\x82"});
    return table;
}

class Writers : public ::testing::TestWithParam<Row>
{};

TEST_P(Writers, WriteTheirCodePointsInEveryPieceSize)
{
    LevelGuard guard;
    const Row &row = GetParam();
    const std::string expected = viaCodePoints(row.encoding, row.bytes);
    ASSERT_EQ(ValidUtf8Prefix(bytesOf(expected)), expected.size());
    for (const TranscodeLevel level : AvailableTranscodeLevels()) {
        SetTranscodeLevel(level);
        for (std::size_t piece = 1; piece <= std::min<std::size_t>(row.bytes.size() + 1, 80);
             ++piece)
            ASSERT_EQ(written(row.encoding, row.bytes, piece), expected)
                << nameOf(level) << ", pieces of " << piece;
        ASSERT_EQ(written(row.encoding, row.bytes, row.bytes.size() + 1), expected)
            << nameOf(level);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, Writers, ::testing::ValuesIn(rows()), [](const auto &row) {
    std::string name = std::string(row.param.encoding) + "_" + row.param.name;
    std::erase_if(name, [](char c) { return c == '-'; });
    return name;
});

TEST(Writers, OnlyTheCharsetsOfTheProgramsOwnWriteUtf8)
{
    for (const char *own : {"CP1251", "windows-1251", "koi8r", "IBM866", "ISO-8859-5",
                            "x-mac-cyrillic", "UTF-8", "UTF-16", "UTF-16LE", "utf-16be"})
        EXPECT_NE(OpenEncoding(own)->utf8Writer(), nullptr) << own;
    for (const char *platform : {"CP1252", "ISO-8859-1", "SHIFT_JIS", "KOI8-U"})
        EXPECT_EQ(OpenEncoding(platform)->utf8Writer(), nullptr) << platform;
}

TEST(Writers, WriteEveryUpperByteAsThePlatformReadsIt)
{
    // The tables against the platform's own converter, byte by byte. They part in Mac Cyrillic
    // alone: 0xFF is the euro sign since 1998, the old currency sign to iconv and Windows, and
    // Windows keeps the older table's ¢ and ∂ where the newer has Ґ and ґ (0xA2, 0xB6).
    for (std::size_t k = 0; k < kByteCharsetCount; ++k) {
        const ByteCharset &charset = ByteCharsets()[k];
        const std::string name(charset.name);
#ifdef _WIN32
        // Windows knows these two by their code pages alone.
        const std::string platformName = name == "KOI8-R"        ? "CP20866"
                                         : name == "MACCYRILLIC" ? "CP10007"
                                                                 : name;
#else
        const std::string &platformName = name;
#endif
        const auto platform = OpenPlatformConverter(platformName);
        ASSERT_NE(platform, nullptr) << name;
        for (unsigned b = 0x80; b < 0x100; ++b) {
            const bool older = b == 0xFF || (kWindows && (b == 0xA2 || b == 0xB6));
            if (name == "MACCYRILLIC" && older)
                continue;
            const unsigned char byte[] = {static_cast<unsigned char>(b)};
            char32_t out[64];
            const auto result = platform->convert(byte, out, true);
            ASSERT_EQ(result.produced, 1u) << name << " " << b;
            unsigned char utf8[ByteUtf8Room(1)];
            const unsigned char *end = ByteCharsetToUtf8(Utf8TableOf(charset), byte, utf8);
            EXPECT_EQ(std::string(reinterpret_cast<const char *>(utf8),
                                  static_cast<std::size_t>(end - utf8)),
                      ToUtf8(std::u32string(1, out[0])))
                << name << " byte " << std::hex << b;
        }
    }
}

// ---- The decoder: what it hands to the scan on bytes, and what as code points --------------

std::string cp1251(std::u32string_view text)
{
    std::string bytes;
    for (const char32_t c : text) {
        if (c < 0x80)
            bytes += static_cast<char>(c);
        else if (c >= U'А' && c <= U'я')
            bytes += static_cast<char>(0xC0 + (c - U'А'));
        else if (c == U'№')
            bytes += '\xB9';
        else
            bytes += '\x98'; // undefined in CP1251
    }
    return bytes;
}

struct Text
{
    const char *name;
    const char *forced; // nullptr: the bytes choose
    std::string bytes;
    const char *charset;
};

void PrintTo(const Text &text, std::ostream *out)
{
    *out << text.name;
}

std::vector<Text> texts()
{
    const std::string russian = cp1251(U"Состав: сахар, Е330, вода №5, соль, мука\r\n");
    const std::string english = cp1251(U"Ingredients: colour (Е-110(i)), salt (Е551c), E330\n");
    const std::string utf8 = "Ingredients: \xD1\x81\xD0\xBE\xD0\xBA E330\n";
    // KOI8-R: "сахар Е330 вода"; а, с, х, р, Е, в, о, д.
    const std::string koi8 = "\xD3\xC1\xC8\xC1\xD2 \xE5"
                             "330 \xD7\xCF\xC4\xC1\n";
    std::string koi8Lines;
    for (int k = 0; k < 8; ++k)
        koi8Lines += koi8;
    std::u16string pairs = u"\uFEFFСостав: \U0001F600E330 \xD800"
                           u"E102 сок\r\n";
    return {
        {"cp1251", nullptr, "salt E330\n" + russian + russian + "E\r\n" + russian, "CP1251"},
        {"cp1251_first", nullptr, russian + "E102\n", "CP1251"},
        {"mixed", nullptr, utf8 + russian + utf8 + "\n\n" + russian + utf8, "UTF-8+CP1251"},
        {"utf8_mark_then_cp1251", nullptr, "\xEF\xBB\xBF" + utf8 + russian, "UTF-8+CP1251"},
        {"koi8r", nullptr, koi8Lines, "KOI8-R"},
        // "(Е 150)" with a no-break space, "(Е–102)": valid UTF-8 by chance, among CP1251.
        {"cp1251_utf8_by_chance", nullptr,
         russian +
             "(\xC5\xA0"
             "150)\n" +
             english +
             "x (\xC5\x96"
             "102)\r\n" +
             russian,
         "CP1251"},
        {"cp1251_utf8_by_chance_first", nullptr,
         "(\xC5\xA0"
         "150)\n" +
             english +
             "(\xC5\x96"
             "102)\n" +
             russian,
         "CP1251"},
        // UTF-8 with a stray byte reads best as ISO-8859-5, and so the English lines after it
        // ("Е" its "Х"), until Russian lines show CP1251; then a UTF-8 line.
        {"guess_changes", nullptr,
         "\xD0\xA1\xD0\xBE\xD0\xBA \xD0\xB8 \xD1\x81\xD0\xBE\xD0\xBB\xD1\x8C\xFF\n" + english +
             english + russian + russian + english + utf8,
         "UTF-8+CP1251"},
        {"utf16le", nullptr, utf16(pairs + u"\U0001F600", true) + "x", "UTF-16LE"},
        {"utf16be", nullptr, utf16(pairs, false), "UTF-16BE"},
        {"utf16le_guessed", nullptr, utf16(u"Состав: сахар, вода\n" + pairs.substr(1), true),
         "UTF-16LE"},
        {"forced_cp1251", "CP1251", utf8 + russian, "CP1251"},
        {"forced_koi8r", "koi8-r", koi8 + utf8, "koi8-r"},
        {"forced_utf16", "UTF-16", utf16(pairs, false), "UTF-16"},
        {"forced_utf16le", "UTF-16LE", utf16(pairs, true), "UTF-16LE"},
        {"forced_utf8", "UTF-8", "\xEF\xBB\xBF" + utf8 + russian, "UTF-8"},
        {"forced_platform", "CP1252", utf8 + russian, "CP1252"},
    };
}

class Decoding : public ::testing::TestWithParam<Text>
{};

TEST_P(Decoding, HandsTheCharsetsItReadsToTheScanOnBytesAsUtf8)
{
    const Text &text = GetParam();
    const Handed reference = decode(text.bytes, text.forced, 0, text.bytes.size(), false);
    EXPECT_EQ(reference.charset, text.charset);
    const bool platform = text.forced && !OpenEncoding(text.forced)->utf8Writer();
    // Cut at every byte, then the rest in pieces of a few sizes.
    for (std::size_t split = 0; split <= text.bytes.size(); ++split) {
        for (const std::size_t piece : {1u, 2u, 3u, 16u, 100000u}) {
            const Handed handed = decode(text.bytes, text.forced, split, piece, true);
            ASSERT_FALSE(handed.misused) << split << " " << piece;
            ASSERT_EQ(handed.charset, reference.charset) << split << " " << piece;
            ASSERT_EQ(handed.ended, !platform) << split << " " << piece;
            if (platform) {
                ASSERT_EQ(handed.bytes, "") << split << " " << piece;
                ASSERT_EQ(handed.codePoints, reference.codePoints) << split << " " << piece;
            } else {
                ASSERT_EQ(handed.bytes, ToUtf8(reference.codePoints)) << split << " " << piece;
                ASSERT_EQ(handed.codePoints, U"") << split << " " << piece;
            }
        }
    }
}

TEST(Decoding, WritesAFeedOfAnySizeInBoundedPieces)
{
    // What waits for the scan on bytes stays small however much comes in one feed.
    for (const Text &text : texts()) {
        if (text.forced && !OpenEncoding(text.forced)->utf8Writer())
            continue;
        std::string bytes;
        while (bytes.size() < 1024 * 1024)
            bytes += text.bytes;
        Collect collect;
        Record record;
        Decoder decoder(collect, text.forced ? OpenEncoding(text.forced) : nullptr);
        decoder.setUtf8Sink(&record);
        decoder.feed(bytesOf(bytes));
        decoder.finish();
        EXPECT_FALSE(record.misused) << text.name;
        EXPECT_GT(record.bytes.size(), bytes.size() / 2) << text.name;
        EXPECT_LE(record.most, 4 * Decoder::kWindow) << text.name;
    }
}

INSTANTIATE_TEST_SUITE_P(Table, Decoding, ::testing::ValuesIn(texts()),
                         [](const auto &text) { return std::string(text.param.name); });

// ---- The scan: on bytes as on code points ----------------------------------------------------

// The mentions, and the charset as the scanner tells it at each of them (korvena-cli prints
// that with each mention) and at the end.
std::vector<Hit> scan(std::string_view bytes, const char *forced, std::size_t piece, bool onBytes,
                      std::vector<std::string> &charsets)
{
    std::vector<Hit> hits;
    const TextScanner *reading = nullptr;
    TextScanner scanner(
        [&](const Mention &m) {
            hits.push_back({m.code.text(), m.line, m.column, ToUtf8(m.text)});
            charsets.push_back(reading->charset());
        },
        forced ? OpenEncoding(forced) : nullptr, forced ? forced : "");
    reading = &scanner;
    if (!onBytes)
        scanner.decodeEverything();
    for (std::size_t at = 0; at < bytes.size(); at += piece)
        scanner.feed(bytesOf(bytes.substr(at, piece)));
    scanner.finish();
    charsets.push_back(scanner.charset());
    return hits;
}

TEST_P(Decoding, FindsWhatTheScanOfCodePointsFinds)
{
    const Text &text = GetParam();
    // Long: lines of 64 KiB and more are decided in pieces, and the scan on bytes takes its
    // UTF-8 in many handings.
    std::string bytes;
    while (bytes.size() < 70 * 1024)
        bytes += text.bytes;
    if (text.name == std::string_view("cp1251")) {
        std::erase(bytes, '\n');
        std::erase(bytes, '\r');
    }
    std::vector<std::string> charsets;
    const std::vector<Hit> expected = scan(bytes, text.forced, bytes.size(), false, charsets);
    ASSERT_GT(expected.size(), 100u);
    for (const std::size_t piece : {7u, 4096u, 1u << 20}) {
        std::vector<std::string> onBytes;
        const std::vector<Hit> hits = scan(bytes, text.forced, piece, true, onBytes);
        ASSERT_EQ(hits.size(), expected.size()) << piece;
        EXPECT_EQ(hits, expected) << piece;
        EXPECT_EQ(onBytes, charsets) << piece;
    }
}

} // namespace
