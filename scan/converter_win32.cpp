// SPDX-License-Identifier: MIT
// The named encodings on Windows: the Win32 code-page functions. A name as iconv spells it is
// mapped to a code page; a single-byte code page is read through a table of its 256 bytes made
// once with MultiByteToWideChar, a double-byte one (Shift JIS, GBK, Big5, UHC) a character at a
// time. UTF-8, UTF-16 and the 8-bit Cyrillic charsets never come here (charsets.cpp reads them
// the same on every platform).
#include "scan/converter.h"

#include <array>
#include <cctype>
#include <charconv>
#include <string>
#include <windows.h>

namespace korvena::scan {
namespace {

struct Alias
{
    std::string_view name; // folded
    UINT codePage;
};

// Names iconv knows for code pages that have no number in their name.
constexpr std::array kAliases{
    Alias{"KOI8U", 21866},   Alias{"KOI8RU", 21866},       Alias{"LATIN1", 28591},
    Alias{"L1", 28591},      Alias{"LATIN2", 28592},       Alias{"L2", 28592},
    Alias{"LATIN3", 28593},  Alias{"LATIN4", 28594},       Alias{"ARABIC", 28596},
    Alias{"GREEK", 28597},   Alias{"HEBREW", 28598},       Alias{"LATIN5", 28599},
    Alias{"LATIN7", 28603},  Alias{"LATIN9", 28605},       Alias{"ASCII", 20127},
    Alias{"USASCII", 20127}, Alias{"ANSIX3.41968", 20127}, Alias{"MACINTOSH", 10000},
    Alias{"MAC", 10000},     Alias{"MACROMAN", 10000},     Alias{"SHIFTJIS", 932},
    Alias{"SJIS", 932},      Alias{"MSKANJI", 932},        Alias{"GBK", 936},
    Alias{"GB2312", 936},    Alias{"EUCCN", 936},          Alias{"BIG5", 950},
    Alias{"BIGFIVE", 950},   Alias{"EUCKR", 949},          Alias{"UHC", 949},
    Alias{"TIS620", 874},    Alias{"ISO885911", 874},
};

// Prefixes before a code page's number: "CP1251", "WINDOWS-1251", "IBM866", "ISO-8859-5".
UINT codePageOf(const std::string &key)
{
    for (const Alias &alias : kAliases) {
        if (key == alias.name)
            return alias.codePage;
    }
    const auto number = [&](std::string_view digits) -> UINT {
        UINT value = 0;
        const auto [end, error] =
            std::from_chars(digits.data(), digits.data() + digits.size(), value);
        return error == std::errc() && end == digits.data() + digits.size() && !digits.empty() &&
                       digits.front() != '0'
                   ? value
                   : 0;
    };
    const std::string_view k = key;
    if (k.starts_with("ISO8859")) {
        // ISO-8859-n is code page 28590 + n (28603 and 28605 for parts 13 and 15).
        const UINT part = number(k.substr(7));
        return part >= 1 && part <= 15 && part != 12 ? 28590 + part : 0;
    }
    for (const std::string_view prefix : {"WINDOWS", "CP", "IBM", "MS"}) {
        if (k.starts_with(prefix))
            return number(k.substr(prefix.size()));
    }
    return 0;
}

// A single-byte code page: one table lookup per byte.
class TableConverter final : public Converter
{
public:
    explicit TableConverter(const std::array<char32_t, 256> &table) : table_(table) {}

    Result convert(std::span<const unsigned char> in, std::span<char32_t> out, bool) override
    {
        const std::size_t count = std::min(in.size(), out.size());
        for (std::size_t i = 0; i < count; ++i)
            out[i] = table_[in[i]];
        return {count, count};
    }

private:
    std::array<char32_t, 256> table_;
};

// A double-byte code page: a lead byte and the next one make one character.
class DoubleByteConverter final : public Converter
{
public:
    DoubleByteConverter(UINT codePage, const std::array<char32_t, 256> &singles,
                        const std::array<bool, 256> &leads)
        : codePage_(codePage), singles_(singles), leads_(leads)
    {}

    Result convert(std::span<const unsigned char> in, std::span<char32_t> out, bool end) override
    {
        std::size_t consumed = 0;
        std::size_t produced = 0;
        while (consumed < in.size() && produced + 2 <= out.size()) {
            const unsigned char byte = in[consumed];
            if (!leads_[byte]) {
                out[produced++] = singles_[byte];
                ++consumed;
                continue;
            }
            if (consumed + 1 == in.size()) {
                if (!end)
                    break; // the trail byte comes next time
                out[produced++] = kReplacement;
                ++consumed;
                continue;
            }
            wchar_t units[2];
            const int length = MultiByteToWideChar(
                codePage_, MB_ERR_INVALID_CHARS,
                reinterpret_cast<const char *>(in.data() + consumed), 2, units, 2);
            if (length <= 0) {
                out[produced++] = kReplacement; // the lead byte alone; its follower is read anew
                ++consumed;
                continue;
            }
            out[produced++] = toCodePoint(units, length);
            consumed += 2;
        }
        return {consumed, produced};
    }

private:
    static char32_t toCodePoint(const wchar_t *units, int length)
    {
        const auto first = static_cast<char32_t>(units[0]);
        if (length == 2 && first >= 0xD800 && first < 0xDC00) {
            const auto second = static_cast<char32_t>(units[1]);
            return 0x10000 + ((first - 0xD800) << 10) + (second - 0xDC00);
        }
        return length == 1 && (first < 0xD800 || first > 0xDFFF) ? first : kReplacement;
    }

    UINT codePage_;
    std::array<char32_t, 256> singles_;
    std::array<bool, 256> leads_;
};

// What each byte means alone in the code page, kReplacement where it is no character. Windows
// reads more bytes than the tables define: a "best fit" (US-ASCII's 0xC5 read as 'E', which
// would make a mention of "\xC5" "330") and the undefined bytes of the windows-125x tables read
// as the C1 control of the same number. Only a byte that comes back from its character as
// itself, and a C1 control only in the ISO 8859 tables, where they belong, count as read.
std::array<char32_t, 256> singleBytes(UINT codePage, const std::array<bool, 256> &leads)
{
    const bool iso8859 = codePage >= 28591 && codePage <= 28605;
    std::array<char32_t, 256> table{};
    for (unsigned value = 0; value < 256; ++value) {
        table[value] = kReplacement;
        if (leads[value])
            continue;
        const char byte = static_cast<char>(value);
        wchar_t unit = 0;
        if (MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, &byte, 1, &unit, 1) != 1 ||
            (unit >= 0xD800 && unit <= 0xDFFF) || (unit >= 0x80 && unit < 0xA0 && !iso8859))
            continue;
        char back = 0;
        BOOL defaulted = FALSE;
        if (WideCharToMultiByte(codePage, WC_NO_BEST_FIT_CHARS, &unit, 1, &back, 1, nullptr,
                                &defaulted) == 1 &&
            !defaulted && back == byte)
            table[value] = static_cast<char32_t>(unit);
    }
    return table;
}

} // namespace

std::unique_ptr<Converter> OpenPlatformConverter(std::string_view name)
{
    const UINT codePage = codePageOf(FoldedEncodingName(name));
    CPINFO info;
    if (codePage == 0 || codePage == CP_UTF7 || !IsValidCodePage(codePage) ||
        !GetCPInfo(codePage, &info) || info.MaxCharSize > 2)
        return nullptr; // no such encoding here, or one read otherwise (UTF-7, GB18030)
    std::array<bool, 256> leads{};
    for (std::size_t i = 0; i + 1 < MAX_LEADBYTES && info.LeadByte[i] != 0; i += 2) {
        for (unsigned byte = info.LeadByte[i]; byte <= info.LeadByte[i + 1]; ++byte)
            leads[byte] = true;
    }
    const std::array<char32_t, 256> singles = singleBytes(codePage, leads);
    if (info.MaxCharSize == 1)
        return std::make_unique<TableConverter>(singles);
    return std::make_unique<DoubleByteConverter>(codePage, singles, leads);
}

} // namespace korvena::scan
