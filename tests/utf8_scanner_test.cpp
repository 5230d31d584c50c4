// SPDX-License-Identifier: MIT
// The scan on UTF-8 bytes against its references: every vector kernel gives the scalar
// kernel's masks, and the byte scanner, with every kernel and bytes in pieces of every size,
// gives exactly the mentions (code, line, column, text) the code-point scanner gives.
#include "scan/byte_rules.h"
#include "scan/classes.h"
#include "scan/rules.h"
#include "scan/scanner.h"
#include "scan/simd_blocks.h"
#include "scan/utf8.h"
#include "scan/utf8_scanner.h"

#include <algorithm>
#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using namespace korvena;
using namespace korvena::scan;

// The machine's best kernel, and candidates decided on the bytes, again after each test.
class KernelGuard
{
public:
    ~KernelGuard()
    {
        SetActiveKernel(AvailableKernels().front());
        SetConfirmsOnBytes(true);
    }
};

std::span<const unsigned char> bytesOf(std::string_view text)
{
    return {reinterpret_cast<const unsigned char *>(text.data()), text.size()};
}

// A deterministic generator, so a failure repeats.
class Random
{
public:
    std::uint32_t next()
    {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 7;
        state_ ^= state_ << 17;
        return static_cast<std::uint32_t>(state_ >> 11);
    }

private:
    std::uint64_t state_ = 0x2545f4914f6cdd1du;
};

TEST(BlockKernels, GiveTheScalarMasksOnEveryByte)
{
    KernelGuard guard;
    // Every byte value at every place of a block, then blocks of random bytes.
    std::vector<std::string> blocks;
    for (unsigned value = 0; value < 256; ++value) {
        std::string block(kBlockBytes, 'x');
        for (std::size_t k = value % 7; k < kBlockBytes; k += 7)
            block[k] = static_cast<char>(value);
        blocks.push_back(block);
    }
    Random random;
    for (int n = 0; n < 200; ++n) {
        std::string block(kBlockBytes, 0);
        for (char &c : block)
            c = static_cast<char>(random.next());
        blocks.push_back(block);
    }
    ASSERT_STREQ(AvailableKernels().back().name, "scalar");
    for (const BlockKernel &kernel : AvailableKernels()) {
        for (const std::string &block : blocks) {
            ByteMasks expected, got;
            ClassifyBlockScalar(bytesOf(block).data(), expected);
            kernel.classify(bytesOf(block).data(), 1, &got);
            ASSERT_EQ(got, expected) << kernel.name;
        }
    }
}

TEST(BlockKernels, FindTheValidUtf8ThatTheDecoderFinds)
{
    KernelGuard guard;
    // Pieces of every length class, cut anywhere, bad bytes and four-byte characters among them.
    static const char *const kPieces[] = {
        "a",    "я",    "€", "Ｅ", "😀", "\xED\x9F\xBF", "\xE0\xA0\x80", "\xC0\xAF", "\xED\xA0\x80",
        "\xFF", "\x80", "\n"};
    Random random;
    for (const BlockKernel &kernel : AvailableKernels()) {
        SetActiveKernel(kernel);
        for (int n = 0; n < 300; ++n) {
            std::string text;
            const std::size_t pieces = random.next() % 120;
            for (std::size_t k = 0; k < pieces; ++k)
                text += kPieces[random.next() % (n % 2 ? std::size(kPieces) : 5)];
            text.resize(text.size() - random.next() % (text.size() < 3 ? 1 : 3));
            EXPECT_EQ(ValidUtf8Length(bytesOf(text)), ValidUtf8Prefix(bytesOf(text)))
                << kernel.name << " " << n;
        }
    }
}

TEST(BlockKernels, ScalarMasksMeanWhatTheySay)
{
    // Bytes 0..15: E 3 3 0 CR LF D0 95 - 1 EF BC 91 space s 9, then spaces.
    const std::string block = "E330\r\nЕ-1\xEF\xBC\x91 s9" + std::string(kBlockBytes - 16, ' ');
    ASSERT_EQ(block.size(), kBlockBytes);
    ByteMasks m;
    ClassifyBlockScalar(bytesOf(block).data(), m);
    const auto bitsAt = [](std::initializer_list<unsigned> places) {
        std::uint64_t mask = 0;
        for (const unsigned k : places)
            mask |= std::uint64_t{1} << k;
        return mask;
    };
    EXPECT_EQ(m.digit, bitsAt({1, 2, 3, 9, 15}));
    EXPECT_EQ(m.nonZeroDigit, bitsAt({1, 2, 9, 15}));
    EXPECT_EQ(m.prefixEnd, bitsAt({0, 7, 14}));
    EXPECT_EQ(m.lineFeed, bitsAt({5}));
    EXPECT_EQ(m.carriageReturn, bitsAt({4}));
    EXPECT_EQ(m.lead2, bitsAt({6}));
    EXPECT_EQ(m.lead3, bitsAt({10}));
    EXPECT_EQ(m.wideLead, bitsAt({10}));
    EXPECT_EQ(m.continuation, bitsAt({7, 11, 12}));
    EXPECT_EQ(m.nonAscii, m.continuation | m.lead2 | m.lead3);
}

struct Hit
{
    std::string code;
    bool known;
    std::uint64_t line;
    std::uint64_t column;
    std::uint64_t byteColumn;
    std::string text;
    bool operator==(const Hit &) const = default;
};

void PrintTo(const Hit &hit, std::ostream *out)
{
    *out << hit.code << (hit.known ? "" : "?") << " @" << hit.line << ":" << hit.column << " (byte "
         << hit.byteColumn << ") \"" << hit.text << "\"";
}

std::vector<Hit> scan(std::string_view bytes, std::size_t piece, bool onBytes)
{
    std::vector<Hit> hits;
    TextScanner scanner([&](const Mention &m) {
        hits.push_back(
            {m.code.text(), m.record != nullptr, m.line, m.column, m.byteColumn, ToUtf8(m.text)});
    });
    if (!onBytes)
        scanner.decodeEverything();
    for (std::size_t at = 0; at < bytes.size(); at += piece)
        scanner.feed(bytesOf(bytes.substr(at, piece)));
    scanner.finish();
    return hits;
}

// Texts from pieces labels are made of, mentions and near misses among them, and bytes no
// UTF-8 has, so that a text may change to the decoder midway.
std::string labelText(Random &random, std::size_t pieces, bool withBadBytes)
{
    static const char *const kPieces[] = {"E330",
                                          "Е-211",
                                          "е 124",
                                          "INS 1105",
                                          "E160a(ii)",
                                          "(e202a(ii))",
                                          "(INS 954c)",
                                          "(Е330а)",
                                          "vitamins: E330",
                                          "E330 mg",
                                          "E330 мг",
                                          "E--330",
                                          "E330.5",
                                          "E\u2011110",
                                          "E\u00A0102",
                                          "Е — 129",
                                          "E - 476",
                                          "Е\n202",
                                          "Е-\r\n211",
                                          "Ｅ３３０",
                                          "E150с",
                                          "E\u2009 330",
                                          "E\u2009\u2014\u2009\u3000330",
                                          "ｅ\u3000\u2014\u3000\u3000１０２",
                                          "INS\u2009\u2009\u2009\u2009211",
                                          "E0330",
                                          "E330mg",
                                          "E33",
                                          "E12345",
                                          "XE330",
                                          "info@e330.ru",
                                          "Vitamin E 400 IU",
                                          "witamina E 400 j.m.",
                                          "E 400 I.E.",
                                          "Lot: E1803",
                                          "партия Е-1803",
                                          "E500ii",
                                          "Е500іі",
                                          "E 160 d",
                                          "E 330 a",
                                          "INS No. 330",
                                          "ins no",
                                          "450 г",
                                          "3,2%",
                                          "12.05.2027",
                                          "4607001234567",
                                          "ГОСТ 31361-2008",
                                          ", ",
                                          " (",
                                          ")",
                                          "\n",
                                          "\r\n",
                                          "\r",
                                          "сахар",
                                          "вода",
                                          "emulsifier",
                                          "°C",
                                          "\u00AD",
                                          "\t",
                                          "😀",
                                          "\u0800",
                                          "\uFFFD",
                                          "е",
                                          "E",
                                          "S",
                                          "5"};
    std::string text;
    for (std::size_t n = 0; n < pieces; ++n) {
        text += kPieces[random.next() % std::size(kPieces)];
        if (withBadBytes && random.next() % 50 == 0)
            text += static_cast<char>(0x80 + random.next() % 0x80);
    }
    return text;
}

struct Text
{
    const char *name;
    std::string bytes;
};

std::vector<Text> texts()
{
    std::vector<Text> all = {
        {"empty", ""},
        {"one_mention", "E330"},
        {"mention_across_lines", "a\r\nb\rc\nЕ\n202, Е-\r\n211 x E330"},
        {"full_width", "Ｅ３３０ and ｅ１０２"},
        {"bom_then_text", "\xEF\xBB\xBF"
                          "E330 е211"},
        {"cut_at_the_end", "E330 \xD0"},
        {"bad_byte_midway", std::string(70000, 'a') + " E330 \xFF E211 \n E102"},
        {"bad_byte_in_the_head", "E330 \xC0\xAF E211"},
        {"four_byte_characters", "😀E330😀 E211"},
        {"long_line", std::string(200000, 'x') + " E330" + std::string(100000, ' ') + "E211"},
    };
    // One character beyond ASCII at every distance before and after a mention, in and out of
    // what the rules look at: a window of ASCII alone is read straight from the bytes.
    const char *const kAround[][2] = {
        {"xé", "E330,"}, {"витамин", "E 400"}, {"Vitamin", "E 400"},  {"", "E330 мг"},
        {"", "E-211 г"}, {"д", "INS 211"},     {"ГОСТ", "Е-\r\n211"},
    };
    for (const auto &[before, mention] : kAround) {
        std::string text;
        for (std::size_t d = 0; d < 72; ++d)
            text += before + std::string(d, ' ') + mention + "\n" + mention + std::string(d, ' ') +
                    "é\n";
        all.push_back({"non_ascii_at_every_distance", text});
    }
    Random random;
    for (int n = 0; n < 12; ++n)
        all.push_back({"label_text", labelText(random, 400, false)});
    for (int n = 0; n < 6; ++n)
        all.push_back({"label_text_bad_bytes", labelText(random, 400, true)});
    // Past the 64 KiB the decoder reads before choosing, with a bad byte or not.
    all.push_back({"large_label_text", labelText(random, 10000, false)});
    all.push_back({"large_label_text_bad_bytes", labelText(random, 10000, true)});
    return all;
}

TEST(Utf8Scanner, FindsWhatTheCodePointScannerFinds)
{
    KernelGuard guard;
    for (const Text &text : texts()) {
        const std::vector<Hit> expected = scan(text.bytes, text.bytes.size() + 1, false);
        for (const bool onBytes : {true, false}) {
            SetConfirmsOnBytes(onBytes);
            for (const BlockKernel &kernel : AvailableKernels()) {
                SetActiveKernel(kernel);
                for (const std::size_t piece :
                     {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{5},
                      std::size_t{63}, std::size_t{64}, std::size_t{65}, std::size_t{4099},
                      text.bytes.size() + 1}) {
                    if (text.bytes.size() > 4096 && piece < 4096)
                        continue; // a few bytes at a time are tried on the smaller texts
                    ASSERT_EQ(scan(text.bytes, piece, true), expected)
                        << text.name << ", kernel " << kernel.name << ", pieces of " << piece
                        << (onBytes ? "" : ", every candidate decoded");
                }
            }
        }
    }
}

// The verdicts on the bytes, for each shape they decide and each reason to leave a candidate
// to the rules on code points. The candidate is the first byte of `from`; `before` stands
// before it, after enough ASCII that the look back stays in the bytes, unless `atStart`; the
// text goes on with enough ASCII after it, unless `atEnd`. A mention is held to the one the
// rules on code points find.
TEST(ByteRules, DecideTheCommonShapesAndLeaveTheRest)
{
    using V = ByteConfirmed::Verdict;
    struct Case
    {
        const char *before;
        const char *from;
        V verdict;
        const char *code = nullptr; // of a mention
        bool atStart = false;
        bool atEnd = false;
    };
    const Case cases[] = {
        {"(E", "330), ", V::Mention, "330"},
        {"(E-", "330), ", V::Mention, "330"},
        {"(E ", "330), ", V::Mention, "330"},
        {"(e", "202a(ii)), ", V::Mention, "202a"},
        {"(INS ", "954c), ", V::Mention, "954c"},
        {"(ins\t", "1105) ", V::Mention, "1105"},
        {"(Е", "160а), ", V::Mention, "160a"},
        {"(е-", "551д), ", V::Mention, "551d"},
        {"(E", "330С), ", V::Mention, "330c"},
        {"(E", "330Е(iv)), ", V::Mention, "330e"},
        {"E", "330ѿ ", V::No},
        {"E", "330аб ", V::No},
        {"E", "330а° ", V::Mention, "330a"},
        {"E\u2011", "110, ", V::Mention, "110"},
        {"E\u00A0", "102, ", V::Mention, "102"},
        {"E\u2009\u2014\u3000", "330 ", V::Mention, "330"},
        // Blanks and dashes beyond ASCII in the gap count as the ASCII ones do.
        {"E\u2011\u2011", "330 ", V::No},
        {"E-\u2013", "330 ", V::No},
        {"E\u2212 ", "330, ", V::Mention, "330"},
        {"Е\u00A0\u2011\u00A0", "330, ", V::Mention, "330"},
        {"E\u2009\u2009\u2009\u3000", "330 ", V::Mention, "330"},
        {"E\u00A0\u00A0\u00A0\u00A0\u00A0", "330 ", V::No},
        {"E \u00A0 \u00A0 ", "330 ", V::No},
        {"E\u00B7", "330 ", V::No},
        {"E\u00AD", "330 ", V::Mention, "330"},
        {"Ｅ\u00A0", "330 ", V::Mention, "330"},
        {"Е", "330(v) ", V::Mention, "330"},
        {"E", "330(vi) ", V::Mention, "330"},
        {"E", "330(iii)", V::Mention, "330"},
        {"E", "330(ivi)", V::Mention, "330"},
        {"E", "330(iv)x", V::Mention, "330"},
        {"сахар, Е", "330, мука", V::Mention, "330"},
        {"salt E ", "330, water", V::Mention, "330"},
        {"vitamins: E", "330 ", V::Mention, "330"},
        {"E", "33０, ", V::Mention, "330"},
        {"E", "330\u00A0kcal2", V::Mention, "330"},
        {"XE", "330 ", V::No},
        {"хЕ", "330 ", V::No},
        {"5E", "330 ", V::No},
        {"info@e", "330.ru ", V::No},
        {"a.E", "330 ", V::No},
        {"_E", "330 ", V::No},
        {"E--", "330 ", V::No},
        {"E-  - ", "330 ", V::No},
        {"E     ", "330 ", V::No},
        {"Ex", "330 ", V::No},
        {"INX ", "330 ", V::No},
        {"EN S", "330 ", V::No},
        {"E", "33, ", V::No},
        {"E", "12345 ", V::No},
        {"E", "330mg ", V::No},
        {"E", "330 mg ", V::No},
        {"E", "330\tKcal ", V::No},
        {"E", "330%, ", V::No},
        {"E", "330 %, ", V::No},
        {"E", "330a(ii)x ", V::Mention, "330a"},
        {"E", "330x. ", V::Mention, "330x"},
        {"E", "330xy ", V::No},
        {"E", "330.5 ", V::No},
        {"E", "330.я ", V::No},
        {"E", "330мг ", V::No},
        {"E", "330я ", V::No},
        {"Vitamin E ", "400 IU ", V::No},
        {"VITAMINE\nE ", "400 ", V::No},
        // Words of other letters, as the rules on code points read them.
        {"E", "330 мг ", V::No},
        {"E", "330 µg ", V::No},
        {"витамин E ", "400 ", V::No},
        {"Витамин\u00A0E ", "400 ", V::No},
        {"vitamín E ", "400 ", V::No},
        {"witamina E ", "400 ", V::No},
        {"E ", "400 Е\u0414 ", V::No},
        {"E ", "400 I.E. ", V::No},
        {"E ", "400 j.m. ", V::No},
        {"E ", "400 u.e. ", V::Mention, "400"},
        {"E ", "400 I.Ex ", V::Mention, "400"},
        {"E ", "400 UI ", V::No},
        {"E", "500  g ", V::No},
        {"E ", "250 kJ ", V::No},
        {"E", "330@mail.ru ", V::No},
        {"Lot E", "1803 ", V::No},
        {"Lot:E", "1803 ", V::No},
        {"LOT: E ", "1803 24 ", V::No},
        {"Lote: E-", "2611. ", V::No},
        {"партия Е-", "1803 ", V::No},
        {"Slot E", "330 ", V::Mention, "330"},
        {"lots: E", "330 ", V::Mention, "330"},
        // Roman numerals without brackets, a letter a blank apart, INS No.
        {"E", "500ii ", V::Mention, "500"},
        {"E", "322iv, ", V::Mention, "322"},
        {"E", "322iiii ", V::No},
        {"E", "322ix ", V::No},
        {"Е", "500іі ", V::Mention, "500"},
        {"E", "500iі ", V::Mention, "500"},
        {"E", "322(і) ", V::Mention, "322"},
        {"E", "330і ", V::No},
        {"E", "330i ", V::Mention, "330i"},
        {"E", "330v) ", V::Mention, "330v"},
        {"E ", "160 d, ", V::Mention, "160d"},
        {"E ", "160 D) ", V::Mention, "160d"},
        {"Е ", "160 д ", V::Mention, "160d"},
        {"E ", "160 a, ", V::Mention, "160"},
        {"E ", "160 d.x ", V::Mention, "160"},
        {"E ", "330 a lot ", V::Mention, "330"},
        {"E ", "161 g ", V::No},
        {"E", "160\uFF3A ", V::Mention, "160z"},
        {"E", "160\uFF44 ", V::Mention, "160d"},
        {"INS No. ", "330 ", V::Mention, "330"},
        {"INS No ", "415 ", V::Mention, "415"},
        {"ins  NO.", "211 ", V::Mention, "211"},
        {"INS\u00A0No ", "415 ", V::Mention, "415"},
        {"INS\u00A0 No ", "415 ", V::Mention, "415"},
        {"INS No.\u00A0", "415 ", V::Mention, "415"},
        {"INS   No ", "415 ", V::No},
        {"INSNo ", "415 ", V::No},
        {"INSNo\u00A0", "415 ", V::No},
        {"INS Nos ", "415 ", V::No},
        {"xINS No ", "415 ", V::No},
        {"No. ", "330 ", V::No},
        {"1.", "330 ", V::No},
        // Left to the rules on code points.
        {"E\n", "202 ", V::Unsure},
        {"Е-\r\n", "211 ", V::Unsure},
        {"Ｅ", "３３０ ", V::Unsure},
        {"E", "330", V::Unsure, nullptr, false, true},
        {"E", "330a(i", V::Unsure, nullptr, false, true},
        {"E", "330 m", V::Unsure, nullptr, false, true},
        {"E", "330 ", V::Unsure, nullptr, true},
        {" e", "330 ", V::Unsure, nullptr, true},
    };
    const std::string ascii(40, '.');
    // After a bracket, most shapes are read a byte at a time; after a space, character by
    // character, for the word before may be "vitamin". Both give the same verdicts.
    for (const char *lead : {"(", " "})
        for (const Case &c : cases) {
            const std::string head = (c.atStart ? "" : ascii + lead) + c.before;
            const std::string text = head + c.from + (c.atEnd ? "" : ascii);
            const auto bytes = bytesOf(text);
            const ByteConfirmed got = ConfirmOnBytes(bytes.data(), bytes.size(), head.size());
            EXPECT_EQ(got.verdict, c.verdict) << lead << c.before << "|" << c.from;
            if (got.verdict != V::Mention || c.verdict != V::Mention)
                continue;
            EXPECT_EQ(got.code.text(), c.code) << lead << c.before << "|" << c.from;
            // The same mention the rules on code points find, from the same first character.
            std::u32string points;
            ASSERT_TRUE(FromUtf8(text.substr(0, got.prefix), points));
            const std::size_t i = kBehind + points.size();
            ASSERT_TRUE(FromUtf8(text, points));
            points.insert(0, kBehind, U' ');
            const Confirmed rules = ConfirmMention(points.data(), i, points.size(), false);
            ASSERT_EQ(rules.verdict, Confirmed::Verdict::Mention)
                << lead << c.before << "|" << c.from;
            EXPECT_EQ(rules.code, got.code);
            std::u32string mention;
            ASSERT_TRUE(FromUtf8(text.substr(got.prefix, got.end - got.prefix), mention));
            EXPECT_EQ(mention.size(), rules.length) << lead << c.before << "|" << c.from;
        }
}

TEST(ByteRules, TakeTheCyrillicOfTwoBytesLedByD0AndD1ForLetters)
{
    // The byte rules answer these without the table of letters: U+0400 to U+047F.
    for (char32_t c = U'\u0400'; c <= U'\u047F'; ++c)
        EXPECT_TRUE(IsLetterOrDigit(c)) << static_cast<unsigned>(c);
}

// Bytes that are not UTF-8 after all hand the text over to the scan of code points, which
// counts its lines, characters and bytes on from where the scan on bytes stood: after the
// last mention, here one over a line break.
TEST(Utf8Scanner, HandsItsPlaceOnToTheCodePoints)
{
    const std::string before = "Соль, сахар, вода, мука, соль, сахар, вода, мука, ";
    std::vector<Hit> hits;
    const MentionScanner::Handler handler = [&](const Mention &m) {
        hits.push_back(
            {m.code.text(), m.record != nullptr, m.line, m.column, m.byteColumn, ToUtf8(m.text)});
    };
    MentionScanner codePoints(handler);
    Utf8Scanner bytes(handler, codePoints);
    ASSERT_TRUE(bytes.take(bytesOf("E211\n" + before + "E\n102, "), false));
    ASSERT_FALSE(bytes.take(bytesOf("\xFF E330"), false));
    const std::vector<unsigned char> rest = bytes.giveBack();
    const auto utf8 = MakeUtf8Converter();
    const auto converted = utf8->convert(rest, codePoints.space(), true);
    ASSERT_EQ(converted.consumed, rest.size());
    codePoints.commit(converted.produced);
    codePoints.finish();
    const auto characters = static_cast<std::uint64_t>(
        std::count_if(before.begin(), before.end(), [](char c) { return (c & 0xC0) != 0x80; }));
    EXPECT_EQ(hits, (std::vector<Hit>{{"211", true, 1, 1, 1, "E211"},
                                      {"102", true, 2, characters + 1, before.size() + 1, "E\n102"},
                                      {"330", true, 3, 8, 10, "E330"}}));
}

TEST(Utf8Scanner, ReportsAMentionOnceItsLineHasCome)
{
    std::vector<std::string> seen;
    TextScanner scanner([&](const Mention &m) { seen.push_back(m.code.text()); });
    scanner.feed(bytesOf(std::string(70000, ' ') + "E330\n"));
    EXPECT_EQ(seen, std::vector<std::string>{"330"});
    scanner.feed(bytesOf("Е-"));
    scanner.feed(bytesOf("\n211"));
    EXPECT_EQ(seen, std::vector<std::string>{"330"}) << "E-\\n211 may go on: 2110, 211mg";
    scanner.feed(bytesOf(",\n"));
    EXPECT_EQ(seen, (std::vector<std::string>{"330", "211"}));
    scanner.finish();
}

} // namespace
