// SPDX-License-Identifier: MIT
// The encodings `--encoding` names, as each platform's converter reads them: iconv on POSIX,
// the Win32 code pages on Windows. The same table runs on both, so both read the same names
// the same way: a letter from the upper half of each single-byte table, a character of two
// bytes in a double-byte one, and bytes that are no character becoming separators.
#include "scan/charsets.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using namespace korvena::scan;

// The code points of `bytes` in `converter`, fed in one piece or a byte at a time.
std::u32string decode(Converter &converter, std::string_view bytes, bool byteByByte)
{
    std::u32string text;
    std::vector<unsigned char> pending;
    char32_t out[64];
    const auto feed = [&](std::string_view piece, bool end) {
        pending.insert(pending.end(), piece.begin(), piece.end());
        std::size_t at = 0;
        for (;;) {
            const auto result =
                converter.convert(std::span(pending).subspan(at), std::span(out), end);
            text.append(out, result.produced);
            at += result.consumed;
            if (result.consumed == 0 && result.produced == 0)
                break;
        }
        EXPECT_LE(pending.size() - at, kMaxPendingBytes);
        pending.erase(pending.begin(), pending.begin() + static_cast<long>(at));
    };
    if (byteByByte) {
        for (std::size_t i = 0; i < bytes.size(); ++i)
            feed(bytes.substr(i, 1), i + 1 == bytes.size());
    } else {
        feed(bytes, true);
    }
    EXPECT_TRUE(pending.empty()) << "bytes left over at the end";
    return text;
}

struct Named
{
    const char *row;
    const char *name;
    std::string bytes;
    std::u32string text;
};

void PrintTo(const Named &named, std::ostream *out)
{
    *out << named.name;
}

class Names : public ::testing::TestWithParam<Named>
{};

TEST_P(Names, ReadTheirTables)
{
    const Named &named = GetParam();
    const auto converter = OpenEncoding(named.name);
    ASSERT_NE(converter, nullptr) << named.name;
    EXPECT_EQ(decode(*converter, named.bytes, false), named.text);
    const auto again = OpenEncoding(named.name);
    EXPECT_EQ(decode(*again, named.bytes, true), named.text);
}

constexpr char32_t R = kReplacement;

INSTANTIATE_TEST_SUITE_P(
    Encodings, Names,
    ::testing::Values(
        // "Е330 сок" in each Cyrillic table; Е is U+0415, с о к U+0441 U+043E U+043A.
        Named{"cp1251", "CP1251",
              "\xC5"
              "330 \xF1\xEE\xEA",
              U"Е330 сок"},
        Named{"windows1251", "windows-1251",
              "\xC5"
              "330 \xF1\xEE\xEA",
              U"Е330 сок"},
        Named{"koi8r", "KOI8-R",
              "\xE5"
              "330 \xD3\xCF\xCB",
              U"Е330 сок"},
        Named{"koi8r_lower", "koi8-r",
              "\xE5"
              "330",
              U"Е330"},
        Named{"koi8r_box", "KOI8-R", "\xA4", U"\u2553"},
        Named{"koi8u", "KOI8-U", "\xA4\xE5", U"\u0454Е"},
        Named{"cp866", "CP866",
              "\x85"
              "330 \xE1\xAE\xAA",
              U"Е330 сок"},
        Named{"ibm866", "IBM866",
              "\x85"
              "330",
              U"Е330"},
        Named{"iso88595", "ISO-8859-5",
              "\xB5"
              "330 \xE1\xDE\xDA",
              U"Е330 сок"},
        Named{"maccyrillic", "MACCYRILLIC",
              "\x85"
              "330",
              U"Е330"},
        // UTF-16 without its byte order: the mark decides and is no character; without a
        // mark, big-endian.
        Named{"utf16_little_mark", "UTF-16",
              std::string("\xFF\xFE\x15\x04"
                          "3\0",
                          6),
              U"Е3"},
        Named{"utf16_big_mark", "utf-16",
              std::string("\xFE\xFF\x04\x15\0"
                          "3",
                          6),
              U"Е3"},
        Named{"utf16_no_mark", "UTF16",
              std::string("\x04\x15\0"
                          "3",
                          4),
              U"Е3"},
        Named{"utf8_mark", "UTF-8",
              "\xEF\xBB\xBF"
              "E3",
              U"\uFEFFE3"},
        Named{"latin1", "latin1", "\xC5\xE9", U"\u00C5\u00E9"},
        Named{"iso88591", "ISO-8859-1", "\xC5\xE9", U"\u00C5\u00E9"},
        Named{"iso885915", "ISO-8859-15", "\xA4", U"\u20AC"},
        Named{"cp1252", "CP1252",
              "\x80"
              "330",
              U"\u20AC"
              "330"},
        Named{"ascii", "ASCII", "E330", U"E330"},
        // Double-byte: a character of two bytes amid single ones, and a lead byte at the end.
        Named{"shiftjis", "SHIFT_JIS",
              "E\x82\xA0"
              "330",
              U"E\u3042"
              "330"},
        Named{"shiftjis_cut", "SHIFT_JIS", "E330\x82", std::u32string(U"E330") + R},
        Named{"cp936", "CP936",
              "\xC4\xE3"
              "E330",
              U"\u4F60E330"},
        // Bytes that are no character of the table.
        Named{"cp1251_undefined", "CP1251",
              "\x98"
              "E330",
              std::u32string(1, R) + U"E330"},
        Named{"ascii_high", "US-ASCII",
              "\xC5"
              "E",
              std::u32string(1, R) + U"E"}),
    [](const auto &named) { return std::string(named.param.row); });

TEST(Encodings, UnknownNamesOpenNothing)
{
    for (const char *name :
         {"no-such-encoding", "CP99999", "KOI9-R", "CP", "ISO-8859-99", "WINDOWS-"})
        EXPECT_EQ(OpenEncoding(name), nullptr) << name;
}

} // namespace
