// SPDX-License-Identifier: MIT
// The scanner: which texts are mentions and what they name, the encodings the bytes come in,
// and that bytes arriving in pieces of any size give the same mentions as one piece.
#include "scan/byte_rules.h"
#include "scan/charsets.h"
#include "scan/decoder.h"
#include "scan/rules.h"
#include "scan/scanner.h"
#include "scan/split.h"
#include "scan/utf16.h"
#include "scan/utf8.h"
#include "scan/utf8_bytes.h"
#include "scan_helpers.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using namespace korvena;
using namespace korvena::scan;
using korvena::scantest::Hit;

// The catalogue code a mention names, or its number and letter after '?' when it names none.
std::string codeOf(const Mention &m)
{
    return m.record ? std::string(m.record->code) : "?" + m.code.text();
}

std::span<const unsigned char> bytesOf(std::string_view text)
{
    return {reinterpret_cast<const unsigned char *>(text.data()), text.size()};
}

// The mentions of `bytes` fed in pieces of `piece` bytes (0: all at once), and their byte
// columns.
std::vector<Hit> scanBytes(std::string_view bytes, std::size_t piece = 0,
                           std::unique_ptr<Converter> forced = nullptr,
                           std::string *encoding = nullptr,
                           std::vector<std::uint64_t> *byteColumns = nullptr,
                           bool decodeWhole = false)
{
    std::vector<Hit> hits;
    TextScanner scanner(
        [&](const Mention &m) {
            hits.push_back({codeOf(m), m.line, m.column, ToUtf8(m.text)});
            if (byteColumns)
                byteColumns->push_back(m.byteColumn);
        },
        std::move(forced));
    if (decodeWhole)
        scanner.decodeEverything();
    if (piece == 0)
        piece = bytes.size() + 1;
    for (std::size_t at = 0; at < bytes.size(); at += piece)
        scanner.feed(bytesOf(bytes.substr(at, piece)));
    scanner.finish();
    if (encoding)
        *encoding = scanner.charset();
    return hits;
}

std::vector<std::string> codesIn(std::string_view utf8, bool decodeWhole = false)
{
    std::vector<std::string> codes;
    for (const Hit &hit : scanBytes(utf8, 0, MakeUtf8Converter(), nullptr, nullptr, decodeWhole))
        codes.push_back(hit.code + "=" + hit.text);
    return codes;
}

// ---- What is a mention ----------------------------------------------------------------------

struct Form
{
    const char *name;
    const char *text;
    std::vector<std::string> found; // code=text, in order
    friend void PrintTo(const Form &form, std::ostream *out) { *out << form.name; }
};

class MentionForms : public ::testing::TestWithParam<Form>
{};

TEST_P(MentionForms, FindsExactlyTheseMentions)
{
    // Decided on the bytes where they can be, by the rules on code points around each candidate
    // the bytes hold, and on the text decoded whole.
    const struct
    {
        bool onBytes;
        bool decodeWhole;
        const char *name;
    } readings[] = {
        {true, false, ""}, {false, false, " (on code points)"}, {false, true, " (decoded whole)"}};
    for (const auto &reading : readings) {
        SetConfirmsOnBytes(reading.onBytes);
        EXPECT_EQ(codesIn(GetParam().text, reading.decodeWhole), GetParam().found)
            << GetParam().text << reading.name;
        // Amid long runs without digits, where the scanner skips ahead to the next digit.
        const std::string filler(40, ' ');
        EXPECT_EQ(codesIn(filler + "x, " + GetParam().text + " ," + filler, reading.decodeWhole),
                  GetParam().found)
            << GetParam().text << reading.name;
    }
    SetConfirmsOnBytes(true);
}

const Form kForms[] = {
    {"latin_capital", "E330", {"330=E330"}},
    {"latin_small", "e330", {"330=e330"}},
    {"cyrillic_capital", "Е330", {"330=Е330"}},
    {"cyrillic_small", "е330", {"330=е330"}},
    {"ins", "INS 211", {"211=INS 211"}},
    {"ins_any_case", "iNs211", {"211=iNs211"}},
    {"hyphen_minus", "E-110", {"110=E-110"}},
    {"hyphen", "E\u2010110", {"110=E\u2010110"}},
    {"non_breaking_hyphen", "E\u2011110", {"110=E\u2011110"}},
    {"figure_dash", "E\u2012110", {"110=E\u2012110"}},
    {"en_dash", "E\u2013110", {"110=E\u2013110"}},
    {"minus_sign", "E\u2212110", {"110=E\u2212110"}},
    {"space", "е 124", {"124=е 124"}},
    {"no_break_space", "E\u00A0124", {"124=E\u00A0124"}},
    {"narrow_no_break_space", "E\u202F124", {"124=E\u202F124"}},
    {"four_digits", "E1521.", {"1521=E1521"}},
    {"lettered_code", "E160d", {"160d=E160d"}},
    {"lettered_code_capital", "E160D", {"160d=E160D"}},
    {"lettered_family", "E160a, E150c", {"160=E160a", "150=E150c"}},
    {"roman_numeral", "E160a(ii)", {"160=E160a(ii)"}},
    {"roman_without_letter", "E322(i)", {"322=E322(i)"}},
    {"every_roman_numeral",
     "E322(iii) E322(iv) E322(v)",
     {"322=E322(iii)", "322=E322(iv)", "322=E322(v)"}},
    {"unknown_roman_numeral", "E322(vi)", {"322=E322"}},
    {"roman_followed_by_letter", "E322(i)x", {"322=E322"}},
    {"unknown_letter_names_family", "E330x", {"330=E330x"}},
    {"in_punctuation", "(E330),E102;", {"330=E330", "102=E102"}},
    {"after_dash_word", "-E330", {"330=E330"}},
    {"several", "сахар, Е330, краситель E-102 и INS 211", {"330=Е330", "102=E-102", "211=INS 211"}},
    // The forms labels print: a line break, blanks of every kind, dashes, full width.
    {"line_break_lf", "Е\n202", {"202=Е\n202"}},
    {"line_break_after_hyphen", "Е-\n211", {"211=Е-\n211"}},
    {"line_break_crlf", "E\r\n211", {"211=E\r\n211"}},
    {"cyrillic_letter_after", "Е160а Е150с Е160д", {"160=Е160а", "150=Е150с", "160d=Е160д"}},
    {"thin_space", "E\u2009330", {"330=E\u2009330"}},
    {"figure_space", "E\u2007330", {"330=E\u2007330"}},
    {"zero_width_space", "E\u200B330", {"330=E\u200B330"}},
    {"soft_hyphen", "E\u00AD330", {"330=E\u00AD330"}},
    {"em_dash", "Е\u2014129", {"129=Е\u2014129"}},
    {"spaced_em_dash", "Е \u2014 129", {"129=Е \u2014 129"}},
    {"spaced_hyphen_476", "E - 476", {"476=E - 476"}},
    {"two_spaces", "E  330", {"330=E  330"}},
    {"full_width", "\uFF25\uFF13\uFF13\uFF10", {"330=\uFF25\uFF13\uFF13\uFF10"}},
    {"full_width_small_and_dash",
     "\uFF45\uFF0D\uFF11\uFF10\uFF12",
     {"102=\uFF45\uFF0D\uFF11\uFF10\uFF12"}},
    {"longest_gap",
     "INS -  330 E\u2009\u2009\u2013\u2009211",
     {"330=INS -  330", "211=E\u2009\u2009\u2013\u2009211"}},
    {"longest_gap_line_break", "INS - \n330", {"330=INS - \n330"}},
    {"nine_hundreds", "E900 E951 E999", {"900=E900", "951=E951", "999=E999"}},
    {"not_in_catalogue", "E1442 E1200 E1422", {"?1442=E1442", "?1200=E1200", "?1422=E1422"}},
    {"long_word_before", "Multivitaminsäfte E 330", {"330=E 330"}},
    {"slash_between_codes", "Е471/Е472", {"471=Е471", "472=Е472"}},
    {"hair_space", "E\u200A330", {"330=E\u200A330"}},
    {"roman_without_brackets",
     "E500ii, E503ii, E322iii, E322iv",
     {"500=E500ii", "503=E503ii", "322=E322iii", "322=E322iv"}},
    {"roman_in_cyrillic_i", "Е500іі (Е322(і))", {"500=Е500іі", "322=Е322(і)"}},
    {"letter_a_blank_apart",
     "E 160 d, (E 924 b) Е 160 д",
     {"160d=E 160 d", "924b=E 924 b", "160d=Е 160 д"}},
    {"lone_word_a_blank_apart",
     "E 330 and E 330 a lot, Е 330 а также E 160 a, E 160 dd",
     {"330=E 330", "330=E 330", "330=Е 330", "160=E 160", "160=E 160"}},
    {"full_width_letter_after",
     "E160\uFF3A E160\uFF5A (E160\uFF24)",
     {"160=E160\uFF3A", "160=E160\uFF5A", "160d=E160\uFF24"}},
    {"ins_number",
     "INS No. 330, INS No 415, (ins no.211) INS  No. -  330",
     {"330=INS No. 330", "415=INS No 415", "211=ins no.211", "330=INS  No. -  330"}},
    // Near misses.
    {"gap_too_long", "E     330 E -  - 330", {}},
    {"gap_too_long_with_crlf", "E   \r\n330", {}},
    {"two_line_breaks", "E\n\n330 E\r\r330", {}},
    {"vitamin_latin", "Vitamin E 400 IU, vitamine E 120", {}},
    {"vitamin_cyrillic", "Витамин Е 100 мг, витамина Е\n120, вітамін Е 200", {}},
    {"units_after", "E 400 IU, Е 100 мг, E 120  mg, Е 300 %, E 250 kcal", {}},
    {"unit_after_two_blanks", "Масса нетто: е 500  г (e 500  g)", {}},
    {"kilojoules", "Energie: e 250 kJ (e 250 kJ)", {}},
    {"international_units",
     "E 400 UI (E 400 IE) E 400 I.E., (E 400 j.m.) E 400 m.j. Е 400 МО, Е 100 ЕД",
     {}},
    {"vitamin_more_languages", "witamina E 400, vitamín E 120, VITAMÍN E 120", {}},
    {"vitamins_on_labels",
     "witamina E 400 j.m., vitamín E 400 m.j., Vitamine: A 800 µg, E 400 I.E., vitamines A, "
     "D, E 400 UI, вітаміни: A, D, Е 400 МО",
     {}},
    {"lot_numbers",
     "Lot E1803, Lote: E-2611. LOT: E 1803 24, партия Е-1803, Lot:E1803 (lotto E1803) batch "
     "E1803 Charge: E1803 partia E1803, nr partii E1803, номер партии Е1803 партія Е1803 "
     "партії Е1803 партида Е1803, партида:  Е -  1803, партида:Е -  1803",
     {}},
    {"lot_word_whole", "Slot E330, pilot: E211, lots E102", {"330=E330", "211=E211", "102=E102"}},
    {"ins_number_near_misses",
     "INS Nov 330, INS Nos. 330, INSNo.330, INSNo\u00A0415, INS   No 330, No. 330",
     {}},
    {"at_sign_after", "E\n330@mail.ru <e330@mail.ru>", {}},
    {"address", "info@e330.ru www.e102.com e330_x e211.ru", {}},
    {"cyrillic_letter_not_read", "Е330ф Е330г", {}},
    {"two_dashes", "E--330 E-\u2013330", {}},
    {"spaced_hyphen", "E - 330", {"330=E - 330"}},
    {"line_break_in_gap", "E\n330", {"330=E\n330"}},
    {"tab_in_gap", "E\t330", {"330=E\t330"}},
    {"two_digits", "E33", {}},
    {"five_digits", "E15210", {}},
    {"leading_zero", "E0330", {}},
    {"four_digits_not_a_code", "E1002", {"?1002=E1002"}},
    {"no_such_code", "E183 E700 E899", {"?183=E183", "?700=E700", "?899=E899"}},
    {"bare_number", "330 г", {}},
    {"no_prefix_letter_only", "330d", {}},
    {"latin_letter_before", "CE330", {}},
    {"cyrillic_letter_before", "ЖЕ330", {}},
    {"digit_before", "1E330", {}},
    {"letter_after", "E330г E330mg E160dd", {}},
    {"greek_letter_after", "E330α", {}},
    {"arabic_digit_after", "E330\u0663", {}},
    {"ins_partial", "IN 211 NS211", {}},
    {"other_prefix", "Ё330 Э330 F330", {}},
};

INSTANTIATE_TEST_SUITE_P(Table, MentionForms, ::testing::ValuesIn(kForms),
                         [](const auto &row) { return std::string(row.param.name); });

// ---- Labels as printed ----------------------------------------------------------------------

struct Label
{
    const char *name;
    const char *text;
    std::vector<std::string> codes;
    friend void PrintTo(const Label &label, std::ostream *out) { *out << label.name; }
};

const Label kLabels[] = {
#include "labels.inc"
};

class Labels : public ::testing::TestWithParam<Label>
{};

TEST_P(Labels, FindWhatACarefulReaderFinds)
{
    std::vector<std::string> codes;
    for (const Hit &hit : scanBytes(GetParam().text))
        codes.push_back(hit.code);
    EXPECT_EQ(codes, GetParam().codes) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(Table, Labels, ::testing::ValuesIn(kLabels),
                         [](const auto &row) { return std::string(row.param.name); });

TEST(Mentions, NulInTheMiddleIsASeparator)
{
    EXPECT_EQ(codesIn(std::string_view("E330\0E102", 9)),
              (std::vector<std::string>{"330=E330", "102=E102"}));
}

TEST(Mentions, LineAndColumnCountCodePoints)
{
    const auto hits = scanBytes("Состав: Е330\nкраситель\r\n  Е-102 😀E330");
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0], (Hit{"330", 1, 9, "Е330"}));
    EXPECT_EQ(hits[1], (Hit{"102", 3, 3, "Е-102"}));
    EXPECT_EQ(hits[2], (Hit{"330", 3, 10, "E330"})); // the emoji is one character
}

// ---- Code arguments -----------------------------------------------------------------------

TEST(CodeArguments, ReadAsScanReadsAMention)
{
    // The argument, and the code it reads as ("?" before a code the catalogue lacks).
    const std::pair<const char *, const char *> cases[] = {
        {"102", "102"},      {"160d", "160d"},      {"160D", "160d"},
        {"E102", "102"},     {"Е-102", "102"},      {"e 160d", "160d"},
        {"INS 211", "211"},  {"E\u2013102", "102"}, {"1521", "1521"},
        {"E160a", "160"},    {"Е160а", "160"},      {"161j", "161"},
        {"1020", "?1020"},   {"E - 102", "102"},    {"\uFF25\uFF11\uFF10\uFF12", "102"},
        {"E322(ii)", "322"}, {"E102E", "102"},
    };
    for (const auto &[argument, code] : cases) {
        const auto read = ReadCodeArgument(argument);
        ASSERT_TRUE(read.has_value()) << argument;
        EXPECT_EQ(read->record ? std::string(read->record->code) : "?" + read->code.text(), code)
            << argument;
        EXPECT_EQ(ParseCodeArgument(argument), read->record) << argument;
    }
    for (const char *argument :
         {"0102", "10200", "102xy", "E--102", " 102", "102 ", "", "E", "-102", "EE102", "E102mg",
          "E 102 mg", "102x", "160z", "330q", "160k", "E160\uFF3A",
          "\xFF"
          "102"}) {
        EXPECT_FALSE(ReadCodeArgument(argument).has_value()) << argument;
        EXPECT_EQ(ParseCodeArgument(argument), nullptr) << argument;
    }
}

// ---- Encodings ------------------------------------------------------------------------------

std::string utf16(std::u16string_view text, bool little, bool mark = true)
{
    std::string bytes;
    if (mark)
        text = std::u16string_view(text);
    const auto put = [&](char16_t unit) {
        const char high = static_cast<char>(unit >> 8);
        const char low = static_cast<char>(unit & 0xFF);
        bytes += little ? low : high;
        bytes += little ? high : low;
    };
    if (mark)
        put(u'\uFEFF');
    for (const char16_t unit : text)
        put(unit);
    return bytes;
}

TEST(Encodings, ByteOrderMarksChooseAndAreNotCounted)
{
    std::string encoding;
    EXPECT_EQ(scanBytes("\xEF\xBB\xBF"
                        "E330",
                        0, nullptr, &encoding),
              (std::vector<Hit>{{"330", 1, 1, "E330"}}));
    EXPECT_EQ(encoding, "UTF-8");
    EXPECT_EQ(scanBytes(utf16(u"сок Е330", true), 0, nullptr, &encoding),
              (std::vector<Hit>{{"330", 1, 5, "Е330"}}));
    EXPECT_EQ(encoding, "UTF-16LE");
    EXPECT_EQ(scanBytes(utf16(u"сок Е330", false), 0, nullptr, &encoding),
              (std::vector<Hit>{{"330", 1, 5, "Е330"}}));
    EXPECT_EQ(encoding, "UTF-16BE");
}

TEST(Encodings, AMarkIsNoCharacterUnderAForcedEncodingEither)
{
    const std::vector<Hit> one = {{"330", 1, 1, "E330"}};
    EXPECT_EQ(scanBytes("\xEF\xBB\xBF"
                        "E330",
                        0, OpenEncoding("UTF-8")),
              one);
    for (const char *name : {"UTF-16LE", "UTF-16"})
        EXPECT_EQ(scanBytes(utf16(u"E330", true), 0, OpenEncoding(name)), one) << name;
    EXPECT_EQ(scanBytes(utf16(u"E330", false), 0, OpenEncoding("UTF-16BE")), one);
    // Only at the start: a no-break space of zero width later is a character, and a blank.
    EXPECT_EQ(scanBytes("x\xEF\xBB\xBF"
                        "E330",
                        0, OpenEncoding("UTF-8")),
              (std::vector<Hit>{{"330", 1, 3, "E330"}}));
}

TEST(Encodings, Utf16WithoutAMarkIsRecognised)
{
    std::string charset;
    EXPECT_EQ(scanBytes(utf16(u"Состав: Е330\r\nE102", true, false), 0, nullptr, &charset),
              (std::vector<Hit>{{"330", 1, 9, "Е330"}, {"102", 2, 1, "E102"}}));
    EXPECT_EQ(charset, "UTF-16LE");
    EXPECT_EQ(scanBytes(utf16(u"Сок Е330", false, false), 0, nullptr, &charset),
              (std::vector<Hit>{{"330", 1, 5, "Е330"}}));
    EXPECT_EQ(charset, "UTF-16BE");
    // An empty first line is too short to tell: the next line decides.
    EXPECT_EQ(scanBytes(utf16(u"\nСок Е330", true, false), 0, nullptr, &charset),
              (std::vector<Hit>{{"330", 2, 5, "Е330"}}));
    EXPECT_EQ(charset, "UTF-16LE");
    // Text with NULs in it is not UTF-16 for that alone.
    EXPECT_EQ(scanBytes(std::string_view("E330\0E102\0\0x", 12), 0, nullptr, &charset).size(), 2u);
    EXPECT_EQ(charset, "UTF-8");
}

TEST(Mentions, EveryLineEndCounts)
{
    // LF, CR LF and a lone CR (old Mac files) each end one line.
    EXPECT_EQ(scanBytes("E330\nx E102\r\n E211\rE110\r\rE129\n\rE160d"),
              (std::vector<Hit>{{"330", 1, 1, "E330"},
                                {"102", 2, 3, "E102"},
                                {"211", 3, 2, "E211"},
                                {"110", 4, 1, "E110"},
                                {"129", 6, 1, "E129"},
                                {"160d", 8, 1, "E160d"}}));
    // Long lines without digits, which the scanner skips through, end at a CR all the same.
    const std::string line(40, 'a');
    EXPECT_EQ(scanBytes(line + "\r" + line + "\r\r" + line + " E330", 0, MakeUtf8Converter()),
              (std::vector<Hit>{{"330", 4, 42, "E330"}}));
    // A line break inside a mention counts too.
    EXPECT_EQ(scanBytes("Е\r\n202 E-\r211\nE330"),
              (std::vector<Hit>{
                  {"202", 1, 1, "Е\r\n202"}, {"211", 2, 5, "E-\r211"}, {"330", 4, 1, "E330"}}));
}

TEST(Encodings, LoneSurrogatesAndHalfUnitsAreSeparators)
{
    // A high surrogate with no low half, a low one alone, and half a code unit at the end.
    std::u16string text = u"xE330 E102y";
    text[0] = 0xD800;
    text[10] = 0xDC00;
    std::string bytes = utf16(text, true) + "\x41";
    EXPECT_EQ(scanBytes(bytes), (std::vector<Hit>{{"330", 1, 2, "E330"}, {"102", 1, 7, "E102"}}));
    // A high surrogate as the very last code unit.
    EXPECT_EQ(scanBytes(utf16(u"E330", true) + "\x00\xD8"),
              (std::vector<Hit>{{"330", 1, 1, "E330"}}));
}

TEST(Encodings, InvalidUtf8ChoosesWindows1251)
{
    // "Краситель Е330" in Windows-1251: not UTF-8, so read as Windows-1251.
    std::string encoding;
    const auto hits = scanBytes("\xCA\xF0\xE0\xF1\xE8\xF2\xE5\xEB\xFC \xC5"
                                "330",
                                0, nullptr, &encoding);
    EXPECT_EQ(encoding, "CP1251");
    EXPECT_EQ(hits, (std::vector<Hit>{{"330", 1, 11, "Е330"}}));
}

// The codes of the mentions in bytes, in order.
std::vector<std::string> codesOf(std::string_view bytes, std::string *charset = nullptr)
{
    std::vector<std::string> codes;
    for (const Hit &hit : scanBytes(bytes, 0, nullptr, charset))
        codes.push_back(hit.code);
    return codes;
}

// A text at the edge of a guess of its charset: its mentions, and the charset read.
struct Guessed
{
    const char *name;
    std::string bytes;
    std::vector<std::string> codes;
    const char *charset;
};

TEST(Encodings, Utf16WithoutAMarkIsReadOnlyOnStrongEvidence)
{
    // A first line of valid UTF-8, longer than the window and cut by it within a character
    // ("Е"): "x" and " a", which as UTF-16LE read as units of punctuation.
    std::string cut = "x";
    while (cut.size() < Decoder::kWindow - 1)
        cut += " a";
    cut += "\xD0\x95 E330";
    const std::vector<Guessed> rows = {
        {"blank lines, then a mention", " \n \nE330\n", {"330"}, "UTF-8"},
        {"blank lines alone", " \n \n \n \n", {}, "UTF-8"},
        {"UTF-8 cut by the window", cut, {"330"}, "UTF-8"},
        {"four code units", utf16(u"E330", true, false), {"330"}, "UTF-16LE"},
        {"three code units are too few", utf16(u"E33", true, false), {}, "UTF-8"},
        // Nine in ten units plausible: U+3042 is not.
        {"nine units in ten", utf16(u"E330 x\u3042yz ", true, false), {"330"}, "UTF-16LE"},
        {"eight units in ten", utf16(u"E330 \u3042\u3042yz ", true, false), {}, "UTF-8"},
    };
    for (const Guessed &row : rows) {
        std::string charset;
        EXPECT_EQ(codesOf(row.bytes, &charset), row.codes) << row.name;
        EXPECT_EQ(charset, row.charset) << row.name;
    }
}

TEST(Encodings, EachLineIsDecidedOnItsOwn)
{
    // A UTF-8 text with one Windows-1251 line after 64 KiB: each line read in its own charset.
    std::string text;
    while (text.size() < 70000)
        text += "Состав: сахар, Е330, вода.\n";
    text += "\xCA\xF0\xE0\xF1\xE8\xF2\xE5\xEB\xFC \xC5"
            "102\r\nи Е211\n";
    std::string charset;
    const auto codes = codesOf(text, &charset);
    ASSERT_GE(codes.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(codes.end() - 2, codes.end()),
              (std::vector<std::string>{"102", "211"}));
    EXPECT_EQ(charset, "UTF-8+CP1251");
    EXPECT_EQ(codesOf("E330 \xC5"
                      "102 caf\xC3\xA9",
                      &charset),
              (std::vector<std::string>{"330", "102"}));
    EXPECT_EQ(charset, "CP1251");
    EXPECT_EQ(codesOf("E330\n", &charset), std::vector<std::string>{"330"});
    EXPECT_EQ(charset, "UTF-8");
    // ASCII lines, and an 8-bit one in the same read as some of them: no UTF-8 line came.
    std::string ascii;
    while (ascii.size() < 10000)
        ascii += "Ingredients: sugar, E330, water.\n";
    const auto hits = scanBytes(ascii + "\xCA\xF0\xE0\xF1\xE8\xF2\xE5\xEB\xFC \xC5"
                                        "102\n",
                                ascii.size() / 2 + 100, nullptr, &charset);
    ASSERT_FALSE(hits.empty());
    EXPECT_EQ(hits.back().code, "102");
    EXPECT_EQ(charset, "CP1251");
}

TEST(Encodings, An8BitLineThatIsUtf8ByChanceIsRead8Bit)
{
    // After a Windows-1251 line ("Состав: сахар"), a line that is valid UTF-8 is one of it too,
    // unless its UTF-8 reads as text: "Е" and a no-break space or an en dash read as "Š", "Ŗ".
    const std::string first = "\xD1\xEE\xF1\xF2\xE0\xE2: \xF1\xE0\xF5\xE0\xF0\n";
    std::vector<Guessed> rows = {
        {"Е and a no-break space",
         "Colour (\xC5\xA0"
         "150).\n",
         {"150"},
         "CP1251"},
        {"Е and an en dash",
         "(\xC5\x96"
         "150)\n",
         {"150"},
         "CP1251"},
        {"Cyrillic",
         "\xD0\xB8 \xD0\x95"
         "211\n",
         {"211"},
         "UTF-8+CP1251"},
        {"Cyrillic of Kazakh", "\xD3\x99 E330\n", {"330"}, "UTF-8+CP1251"},
        {"three bytes", "(\xE2\x80\x93) E330\n", {"330"}, "UTF-8+CP1251"},
        {"a Latin letter before", "caf\xC3\xA9. E330\n", {"330"}, "UTF-8+CP1251"},
        {"a Latin letter after", "5 \xC2\xB5g E330\n", {"330"}, "UTF-8+CP1251"},
        {"a digit before", "E330\xC2\xA0, x\n", {"330"}, "UTF-8+CP1251"},
        {"beside another", "25\xC2\xA0\xC2\xB0 E330\n", {"330"}, "UTF-8+CP1251"},
    };
    for (Guessed &row : rows)
        row.bytes = first + row.bytes;
    // Such a line first: the lines after it tell, until one reads as UTF-8 text or 64 KiB came.
    const std::string chance = "(\xC5\xA0"
                               "150)\n";
    std::string ascii;
    while (ascii.size() < Decoder::kWindow)
        ascii += "water\n";
    rows.push_back({"first", chance + first, {"150"}, "CP1251"});
    rows.push_back({"first, then ASCII",
                    chance + "E102\n" + chance + first + "E330",
                    {"150", "102", "150", "330"},
                    "CP1251"});
    rows.push_back(
        {"first, then UTF-8 text", chance + "\xD0\xB8 E102\n" + first, {"102"}, "UTF-8+CP1251"});
    rows.push_back({"first and last", chance, {}, "UTF-8"});
    rows.push_back({"first, then an 8-bit line with no end",
                    chance + "E102 \xC5"
                             "330",
                    {"150", "102", "330"},
                    "CP1251"});
    rows.push_back({"first, then 64 KiB", chance + ascii + first, {}, "UTF-8+CP1251"});
    for (const Guessed &row : rows) {
        for (const std::size_t piece : {0u, 1u, 5u}) {
            std::vector<std::string> codes;
            std::string charset;
            for (const Hit &hit : scanBytes(row.bytes, piece, nullptr, &charset))
                codes.push_back(hit.code);
            EXPECT_EQ(codes, row.codes) << row.name << " " << piece;
            EXPECT_EQ(charset, row.charset) << row.name << " " << piece;
        }
    }
    // No more than 64 KiB wait for the lines to tell: the text is handed on before its end.
    korvena::scantest::Collect collect;
    Decoder decoder(collect);
    decoder.feed(bytesOf(chance + ascii));
    EXPECT_FALSE(collect.text.empty());
}

TEST(Encodings, ALongLineIsDecidedIn64KiBPieces)
{
    // One line of 192 KiB: the pieces [0, 65536) and [65536, 131072) are decided apart, so a
    // UTF-8 mention and a Windows-1251 one count only when their piece is read in their own.
    std::string line(3 * 65536, ' ');
    const auto put = [&](std::size_t at, std::string_view mention) {
        line.replace(at, mention.size(), mention);
    };
    put(32768 - 30, "Е102"); // UTF-8, in a piece with Windows-1251 bytes: lost
    put(32768 + 10, "\xC5"   // Windows-1251
                    "330");
    put(65536 - 10, "\xC5"
                    "110");
    put(65536 + 2, "Е211"); // UTF-8, in a piece of UTF-8 alone
    line += "\n";
    std::string charset;
    EXPECT_EQ(codesOf(line, &charset), (std::vector<std::string>{"330", "110", "211"}));
    EXPECT_EQ(charset, "UTF-8+CP1251");
    // A character cut by a piece's end goes on in the next.
    std::string cut(65535, ' ');
    cut += "Е211 ";
    EXPECT_EQ(codesOf(cut, &charset), std::vector<std::string>{"211"});
    EXPECT_EQ(charset, "UTF-8");
}

// Text in one of the 8-bit Cyrillic charsets, through the inverse of its table.
std::string encode8(std::u32string_view text, const ByteCharset &charset)
{
    std::string bytes;
    for (const char32_t c : text) {
        if (c < 0x80) {
            bytes += static_cast<char>(c);
            continue;
        }
        const auto at = std::find(charset.upper.begin(), charset.upper.end(), c);
        EXPECT_NE(at, charset.upper.end())
            << charset.name << " lacks U+" << std::hex << unsigned(c);
        bytes += static_cast<char>(0x80 + (at - charset.upper.begin()));
    }
    return bytes;
}

TEST(Encodings, The8BitCharsetIsToldFromTheText)
{
    struct Text
    {
        const char *name;
        std::u32string text;
        bool ukrainian; // letters KOI8-R and CP866 lack
        bool capitals;  // Mac Cyrillic's capitals are CP866's: such a line reads as either
    };
    const Text texts[] = {
        {"label", U"Состав: вода, сахар, регулятор кислотности Е330, консервант Е211.\n", false,
         false},
        {"short", U"Краситель Е102\n", false, false},
        {"capitals", U"СОСТАВ: САХАР, ВОДА, ЛИМОННАЯ КИСЛОТА Е330.\n", false, true},
        {"ukrainian", U"Склад: цукор, вода, барвник Е129, консервант Е211, стабілізатор Е412.\n",
         true, false},
        {"lines",
         U"Пищевая ценность на 100 г: белки 1 г, углеводы 12 г.\r\nХранить при температуре не "
         U"выше 25 градусов. Содержит Е330 и Е102.\r\n",
         false, false},
    };
    for (const ByteCharset &charset : ByteCharsets()) {
        for (const Text &text : texts) {
            if ((text.ukrainian && (charset.name == "KOI8-R" || charset.name == "CP866")) ||
                (text.capitals && charset.name == "MACCYRILLIC"))
                continue;
            std::string read;
            std::vector<Hit> hits = scanBytes(encode8(text.text, charset), 0, nullptr, &read);
            EXPECT_EQ(read, charset.name) << text.name;
            ASSERT_FALSE(hits.empty()) << charset.name << " " << text.name;
            EXPECT_EQ(hits.back().text, ToUtf8(std::u32string(1, U'Е')) + hits.back().code)
                << charset.name << " " << text.name;
        }
    }
}

TEST(Encodings, ACyrillicLetterAmongLatinWordsKeepsItsMention)
{
    // English lines hold a lone Е or a degree sign or no-break space: too little to tell the
    // charsets apart, and what another charset reads there (А in "25 АC", а in "Eа330") is no
    // letter a Russian text puts beside Latin ones. Such lines keep their mentions whether they
    // open the text or come after Russian lines that decided it.
    const std::u32string english = U"Ingredients: salt, sugar. Store below 25 °C.\n"
                                   U"Ingredients: water (E\u00A0330), salt. Store below 25 °C.\n"
                                   U"Ingredients: antioxidant (Е211), sugar (е 102). 25 °C.\n"
                                   U"Е412\n";
    const std::vector<std::string> englishCodes{"330", "211", "102", "412"};
    struct Case
    {
        const char *name;
        std::u32string before; // Russian lines first, or none
        std::vector<std::string> codes;
    };
    const Case cases[] = {
        {"first lines", U"", {}},
        {"after Russian", U"Состав: вода, сахар, консервант Е129.\n", {"129"}},
    };
    for (const ByteCharset &charset : ByteCharsets()) {
        for (const Case &c : cases) {
            std::u32string text = c.before + english;
            if (std::find(charset.upper.begin(), charset.upper.end(), U'°') == charset.upper.end())
                std::erase(text, U'°'); // ISO-8859-5 has none
            std::vector<std::string> expected = c.codes;
            expected.insert(expected.end(), englishCodes.begin(), englishCodes.end());
            std::string read;
            EXPECT_EQ(codesOf(encode8(text, charset), &read), expected)
                << charset.name << ", " << c.name;
            if (!c.before.empty()) {
                EXPECT_EQ(read, charset.name) << c.name;
            }
        }
    }
}

TEST(Encodings, InvalidBytesSeparateWordsAndNeverEndTheScan)
{
    const auto forcedUtf8 = [](std::string_view bytes) {
        std::vector<std::string> found;
        for (const Hit &hit : scanBytes(bytes, 0, MakeUtf8Converter()))
            found.push_back(hit.text + "@" + std::to_string(hit.column));
        return found;
    };
    EXPECT_EQ(forcedUtf8("x\xFF"
                         "E330\xFF"
                         "E102\xC3"),
              (std::vector<std::string>{"E330@3", "E102@8"}));
    // An invalid byte inside a mention ends it.
    EXPECT_EQ(forcedUtf8("E3\xFF"
                         "30 E-\x80"
                         "102"),
              (std::vector<std::string>{}));
    // Overlong forms, surrogates and a truncated sequence: one replacement per byte.
    EXPECT_EQ(forcedUtf8("\xC0\xAF\xED\xA0\x80\xF0\x9F"
                         "E330"),
              (std::vector<std::string>{"E330@8"}));
    // "E330" in overlong two-byte forms, four in a row as a Cyrillic word's would be: eight
    // replacements, no mention.
    EXPECT_EQ(forcedUtf8(" \xC1\x85\xC0\xB3\xC0\xB3\xC0\xB0 E102"),
              (std::vector<std::string>{"E102@11"}));
}

TEST(Encodings, NamedEncodingsComeFromThePlatform)
{
    ASSERT_NE(OpenEncoding("KOI8-R"), nullptr);
    // "сок Е330" in KOI8-R.
    EXPECT_EQ(scanBytes("\xD3\xCF\xCB \xE5"
                        "330",
                        0, OpenEncoding("koi8-r")),
              (std::vector<Hit>{{"330", 1, 5, "Е330"}}));
    EXPECT_EQ(scanBytes(utf16(u"Е330", false, false), 0, OpenEncoding("utf_16be")),
              (std::vector<Hit>{{"330", 1, 1, "Е330"}}));
    EXPECT_EQ(OpenEncoding("no-such-encoding"), nullptr);
    EXPECT_EQ(OpenEncoding(""), nullptr);
}

// ---- Pieces of any size ---------------------------------------------------------------------

// A label-like text with mentions of every form, long enough to cross the scanner's blocks.
std::u32string labelText()
{
    const std::u32string parts[] = {
        U"Состав: вода, сахар, регулятор кислотности Е330, краситель E-110 (Sunset Yellow), ",
        U"консервант е 211, INS 160a(ii), E160d; стабилизатор E\u00A0412, E1002, 330 г.\n",
        U"Ingredients: water \U0001F4A7, sugar, acid E-330, colour e\u2011102 and E150c.\r\n",
    };
    std::u32string text;
    for (int k = 0; text.size() < 3 * MentionScanner::kBlock; ++k)
        text += parts[k % 3];
    return text;
}

// The UTF-16 code units of a text.
std::u16string unitsOf(const std::u32string &text)
{
    std::u16string units;
    for (const char32_t c : text) {
        if (c >= 0x10000) {
            units += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
            units += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            units += static_cast<char16_t>(c);
        }
    }
    return units;
}

std::string encodeAs(const std::u32string &text, const std::string &encoding)
{
    if (encoding == "UTF-8")
        return ToUtf8(text);
    if (encoding == "UTF-16LE")
        return utf16(unitsOf(text), true);
    // Windows-1251: the Cyrillic block and the two separators the text uses.
    std::string bytes;
    for (const char32_t c : text) {
        if (c < 0x80)
            bytes += static_cast<char>(c);
        else if (c >= 0x410 && c <= 0x44F)
            bytes += static_cast<char>(0xC0 + (c - 0x410));
        else if (c == 0xA0)
            bytes += '\xA0';
        else
            bytes += '?';
    }
    return bytes;
}

// The UTF-8 lines of a text, ended at LF, CR or CR LF.
std::vector<std::string> linesOf(const std::string &utf8)
{
    std::vector<std::string> lines(1);
    for (std::size_t k = 0; k < utf8.size(); ++k) {
        if (utf8[k] == '\n' || utf8[k] == '\r') {
            k += utf8[k] == '\r' && k + 1 < utf8.size() && utf8[k + 1] == '\n';
            lines.emplace_back();
        } else {
            lines.back() += utf8[k];
        }
    }
    return lines;
}

// A mention's byte column is where its prefix starts in the bytes of its line as UTF-8, from 1,
// whatever charset the text came in and whichever scanner read it.
TEST(Mentions, ByteColumnsCountTheLinesUtf8)
{
    struct Row
    {
        const char *name;
        std::u32string text;
        std::size_t mentions;
        const char *forcedUtf8 = nullptr; // bytes read as --encoding UTF-8 reads them: `text`
    };
    std::u32string longLine;
    while (longLine.size() < MentionScanner::kBlock + 100)
        longLine += U"сахар, Е330; ";
    const Row rows[] = {
        {"ascii", U"Water, E330, salt E-211", 2},
        {"cyrillic_before", U"Состав: вода, Е330, соль е 211", 2},
        {"emoji_before", U"Сок \U0001F600 E330 \U0001F600\U0001F600 E-211", 2},
        {"cr_lf", U"Соль\r\nсахар E330\r\nЖир Е-211\r\n", 2},
        {"cr_alone", U"Соль\rсахар E330\rЖир Е-211", 2},
        {"break_in_the_gap", U"Кислота Е\n202, соль Е-\r\n211 и E330", 3},
        {"long_line", longLine, longLine.size() / 13},
        // Under --encoding UTF-8 an invalid byte reads as U+FFFD, three bytes of the line.
        {"bad_bytes", U"Соль, сахар, вода, мука, соль, сахар, вода, мука, \uFFFD E330 \uFFFD E330",
         2, "Соль, сахар, вода, мука, соль, сахар, вода, мука, \xFF E330 \xFF E330"},
    };
    for (const Row &row : rows) {
        const std::string utf8 = ToUtf8(row.text);
        const std::vector<std::string> lines = linesOf(utf8);
        const bool cp1251 = encodeAs(row.text, "CP1251").find('?') == std::string::npos;
        std::vector<std::string> charsets = {"UTF-8", "UTF-16LE"};
        if (cp1251)
            charsets.emplace_back("CP1251");
        if (row.forcedUtf8)
            charsets = {"forced UTF-8"};
        for (const std::string &charset : charsets) {
            const std::string bytes = row.forcedUtf8 ? row.forcedUtf8 : encodeAs(row.text, charset);
            for (const bool codePoints : {false, true}) {
                for (const std::size_t piece :
                     {std::size_t{0}, std::size_t{1}, std::size_t{7}, std::size_t{4099}}) {
                    if (piece < 4096 && bytes.size() > 4096)
                        continue; // a few bytes at a time only on the short lines
                    const std::string where = std::string(row.name) + ", " + charset +
                                              (codePoints ? ", code points" : ", bytes") +
                                              ", pieces of " + std::to_string(piece);
                    std::vector<std::uint64_t> byteColumns;
                    const std::vector<Hit> hits =
                        scanBytes(bytes, piece, row.forcedUtf8 ? OpenEncoding("UTF-8") : nullptr,
                                  nullptr, &byteColumns, codePoints);
                    ASSERT_EQ(hits.size(), row.mentions) << where;
                    for (std::size_t k = 0; k < hits.size(); ++k) {
                        const std::string &line = lines.at(hits[k].line - 1);
                        // The bytes of the characters before the prefix: the character column
                        // taken to bytes, where the mention's text (up to a line break) stands.
                        std::size_t before = 0;
                        for (std::uint64_t c = 1; c < hits[k].column; ++c)
                            before += CharacterLength(static_cast<unsigned char>(line[before]));
                        const std::string first =
                            hits[k].text.substr(0, hits[k].text.find_first_of("\r\n"));
                        ASSERT_EQ(line.compare(before, first.size(), first), 0) << where;
                        EXPECT_EQ(byteColumns[k], before + 1) << where << ", " << hits[k].text;
                    }
                }
            }
        }
    }
}

class Pieces : public ::testing::TestWithParam<std::string>
{};

TEST_P(Pieces, AnyPieceSizeGivesTheSameMentionsAsOneRead)
{
    std::u32string text = labelText();
    if (GetParam() == "CP1251")
        for (char32_t &c : text)
            if (c == U'\u2011')
                c = U'-';
    const std::string bytes = encodeAs(text, GetParam());
    const std::vector<Hit> whole = scanBytes(bytes);
    ASSERT_GT(whole.size(), 1000u);
    EXPECT_EQ(whole.front(), (Hit{"330", 1, 44, "Е330"}));
    for (const std::size_t piece : {1u, 2u, 3u, 5u, 7u, 13u, 64u, 4095u, 65536u, 65537u}) {
        const std::vector<Hit> pieces = scanBytes(bytes, piece);
        ASSERT_EQ(pieces.size(), whole.size()) << "pieces of " << piece;
        EXPECT_EQ(pieces, whole) << "pieces of " << piece;
    }
}

INSTANTIATE_TEST_SUITE_P(Encodings, Pieces, ::testing::Values("UTF-8", "UTF-16LE", "CP1251"),
                         [](const auto &row) {
                             std::string name = row.param;
                             std::erase(name, '-');
                             return name;
                         });

TEST(Pieces, AMentionAcrossEveryBlockBoundaryIsFound)
{
    // The mention moves over the scanner's block boundary one code point at a time.
    for (std::size_t shift = 0; shift < 20; ++shift) {
        std::string text(MentionScanner::kBlock - 10 + shift, 'x');
        text += " INS\u00A0160a(iii) ";
        const auto hits = scanBytes(text);
        ASSERT_EQ(hits.size(), 1u) << shift;
        EXPECT_EQ(hits[0],
                  (Hit{"160", 1, MentionScanner::kBlock - 8 + shift, "INS\u00A0160a(iii)"}));
    }
}

TEST(Pieces, ALongFirstLineFedAByteAtATimeIsScannedOnce)
{
    // A pipe may bring a long first line a byte at a time, before the charset is chosen: each
    // byte must cost the same, not a search of all the bytes before it.
    struct Row
    {
        const char *name;
        std::string repeat;
        std::uint64_t column;     // of the first "E330"
        std::uint64_t characters; // of `repeat`
    };
    const Row rows[] = {
        {"utf8", "Sugar, E330, соль; ", 8, 19},
        {"cp1251", "\xD1\xEE\xEB\xFC, E330, salt; ", 7, 18},
    };
    for (const Row &row : rows) {
        std::string text;
        std::vector<Hit> expected;
        while (text.size() < 200 * 1000) {
            expected.push_back({"330", 1, row.column + expected.size() * row.characters, "E330"});
            text += row.repeat;
        }
        text += "\nE330\n";
        expected.push_back({"330", 2, 1, "E330"});
        const std::vector<Hit> hits = scanBytes(text, 1);
        ASSERT_EQ(hits.size(), expected.size()) << row.name;
        EXPECT_EQ(hits, expected) << row.name;
    }
}

// ---- Pieces scanned apart -------------------------------------------------------------------

// The mentions of a UTF-8 text cut at every split point, each piece scanned on its own, its
// lines and columns (and byte columns) put after those of the pieces before.
std::vector<Hit> scanSplit(std::string_view text, std::size_t &pieces,
                           std::vector<std::uint64_t> *byteColumns = nullptr)
{
    std::vector<Hit> hits;
    PiecePlace place;
    pieces = 0;
    const std::span<const unsigned char> bytes = bytesOf(text);
    for (std::size_t start = 0; start < text.size(); ++pieces) {
        const std::size_t end = FindSplitPoint(bytes, start + 1);
        std::vector<std::uint64_t> pieceBytes;
        const std::size_t first = hits.size();
        for (Hit hit :
             scanBytes(text.substr(start, end - start), 0, nullptr, nullptr, &pieceBytes)) {
            if (byteColumns)
                byteColumns->push_back(pieceBytes[hits.size() - first] +
                                       (hit.line == 1 ? place.byteColumns : 0));
            if (hit.line == 1)
                hit.column += place.columns;
            hit.line += place.lines;
            hits.push_back(hit);
        }
        PiecePlace piece;
        piece.advance(bytes.subspan(start, end - start), start > 0 && text[start - 1] == '\r');
        place = place.then(piece);
        start = end;
    }
    return hits;
}

TEST(Split, PiecesScannedApartGiveTheMentionsOfTheWhole)
{
    // Around each line feed, what may stand either side of it: only after a stop and before a
    // letter that starts no mention is a cut safe (a mention may run over the break; "vitamin"
    // before it makes a quantity).
    struct Row
    {
        const char *name;
        const char *text;
        std::size_t pieces;
    };
    const Row rows[] = {
        {"mention_over_the_break", "Acid E\n330, acid.\nbread E\r\n211;\nE\n\n202", 3},
        {"dash_then_break", "Е-\n211, соль.\nСахар Е-\n202", 3},
        {"vitamin_before_the_break", "Vitamin\nE 400 IU.\nvitamin\nE300.\nbread E330", 3},
        {"vitamin_before_ins_and_cyrillic_e", "Vitamin\nINS 300.\nвитамин\nе 300!\nbread E330", 3},
        {"ins_after_the_break", "Acid.\nINS 330\nins\n211?\nbread E330", 2},
        {"cyrillic_e_after_the_break", "Вода.\nЕ330,\nе\n211.\nсоль Е202;\nЖир Е471", 3},
        {"digits_after_the_break", "E\n\n330.\n330\nE\n330.\nxy", 2},
        {"cr_lf_lines", "Salt E330.\r\nbread E202;\r\nwater\r\nE211", 3},
        {"cr_lines", "Salt E330.\rbread E202.\rwater E211", 1},
        {"blank_after_the_break", "E\n 330.\n\tE 211.\nxy", 2},
        // Only after a stop: a line that ends in a letter, a blank, a dash, a bracket or a
        // colon may go on in a name or a name's number on the next.
        {"no_stop_before_the_break", "Соль\nсахар \nвода-\nмука)\nжир:\nлук\r\nрис", 1},
        {"stop_before_a_blank_line", "Соль.\n\nсахар,\r\n\r\nвода", 1},
        // After ", ": the line goes on in the next piece, its columns counted on.
        {"commas", "Соль, E330, e 211,E202, сахар,  Е-102, вода, lard E471", 4},
        {"commas_and_vitamins", "Vitamin, E300, vitamin E, 300, vitamin,E400", 3},
        {"commas_and_dots", "E330, .E211, x, 1.E102, a., E2, 00", 3},
        {"commas_and_lines", "a, E330,\nb, E211.\r\nc, E102", 3},
    };
    for (const Row &row : rows) {
        std::size_t pieces = 0;
        std::vector<std::uint64_t> wholeBytes, splitBytes;
        EXPECT_EQ(scanSplit(row.text, pieces, &splitBytes),
                  scanBytes(row.text, 0, nullptr, nullptr, &wholeBytes))
            << row.name;
        EXPECT_EQ(splitBytes, wholeBytes) << row.name;
        EXPECT_EQ(pieces, row.pieces) << row.name;
    }
    for (const Label &label : kLabels) {
        std::size_t pieces = 0;
        EXPECT_EQ(scanSplit(label.text, pieces), scanBytes(label.text)) << label.name;
    }
    std::size_t pieces = 0;
    const std::string text = ToUtf8(labelText());
    std::vector<std::uint64_t> wholeBytes, splitBytes;
    const std::vector<Hit> whole = scanBytes(text, 0, nullptr, nullptr, &wholeBytes);
    EXPECT_EQ(scanSplit(text, pieces, &splitBytes), whole);
    EXPECT_EQ(splitBytes, wholeBytes);
    EXPECT_GT(pieces, 100u);
}

// The mentions of UTF-16 with its mark cut at every split point: the first piece reads the
// mark, the others are read in the byte order it named.
std::vector<Hit> scanSplit16(const std::string &bytes, bool bigEndian, std::size_t &pieces,
                             std::vector<std::uint64_t> &byteColumns)
{
    std::vector<Hit> hits;
    PiecePlace place;
    pieces = 0;
    const std::span<const unsigned char> all = bytesOf(bytes);
    const char *name = bigEndian ? "UTF-16BE" : "UTF-16LE";
    for (std::size_t start = 0; start < bytes.size(); ++pieces) {
        const std::size_t end = FindSplitPoint16(all, start + 2, bigEndian);
        std::string charset;
        std::vector<std::uint64_t> pieceBytes;
        const std::size_t first = hits.size();
        for (Hit hit : scanBytes(bytes.substr(start, end - start), 0,
                                 start > 0 ? OpenEncoding(name) : nullptr, &charset, &pieceBytes)) {
            byteColumns.push_back(pieceBytes[hits.size() - first] +
                                  (hit.line == 1 ? place.byteColumns : 0));
            if (hit.line == 1)
                hit.column += place.columns;
            hit.line += place.lines;
            hits.push_back(hit);
        }
        if (start == 0) {
            EXPECT_EQ(charset, name);
        }
        PiecePlace piece;
        const std::size_t from = start == 0 ? 2 : start; // past the mark
        piece.advance16(
            all.subspan(from, end - from), bigEndian,
            start > 0 ? static_cast<char16_t>(bigEndian ? (all[start - 2] << 8) | all[start - 1]
                                                        : all[start - 2] | (all[start - 1] << 8))
                      : u'\0');
        place = place.then(piece);
        start = end;
    }
    return hits;
}

TEST(Split, Utf16PiecesScannedApartGiveTheMentionsOfTheWhole)
{
    // Lines and columns count characters: a pair of surrogates is one, a lone one too.
    std::u16string text = u"Соль, E330\r\nvitamin\nE300\nвитамин\nе 300\nВитамин\nЕ 300, "
                          u"сахар\U0001F600, E211\nа \xD800, E102, "
                          u"x\xDC00\xDC00, E\n202\nВода, Е-471, INS 954c\n";
    text += unitsOf(labelText());
    for (const bool bigEndian : {false, true}) {
        const std::string bytes =
            utf16(text, !bigEndian) + (bigEndian ? "\x45" : "E"); // half a unit
        std::size_t pieces = 0;
        std::vector<std::uint64_t> wholeBytes, splitBytes;
        const std::vector<Hit> whole = scanBytes(bytes, 0, nullptr, nullptr, &wholeBytes);
        ASSERT_GT(whole.size(), 1000u);
        EXPECT_EQ(scanSplit16(bytes, bigEndian, pieces, splitBytes), whole) << bigEndian;
        EXPECT_EQ(splitBytes, wholeBytes) << bigEndian;
        EXPECT_GT(pieces, 100u);
    }
}

TEST(Split, LineEndsAreCountedAsTheScannerCountsThem)
{
    struct Row
    {
        const char *bytes;
        bool crBefore;
        std::size_t lines;
    };
    const Row rows[] = {
        {"", false, 0},
        {"a\nb\n", false, 2},
        {"a\r\nb\r\n", false, 2},
        {"a\rb\r", false, 2},
        {"\n\r\n\r", false, 3},
        {"\nx\n", true, 1},
        {"\nx\r\n", true, 1},
        {"\rx\n", true, 2},
        {"x", true, 0},
        // Eight bytes at a time: a CR LF across two words, a CR alone before one, LF LF.
        {"abcdefg\r\nhijklmn\r\n\r\r\n\n", false, 5},
        {"\nabcdefghijklmnop\n\n\r", true, 3},
        {"\r\r\r\r\r\r\r\r\n\n\n\n\n\n\n\n", false, 15},
    };
    for (const Row &row : rows)
        EXPECT_EQ(CountLineEnds(bytesOf(row.bytes), row.crBefore), row.lines)
            << '"' << row.bytes << "\" " << row.crBefore;
    // Long enough for the lanes of the vectors to be added up several times: a line a chunk.
    std::string text;
    for (int k = 0; k < 20000; ++k)
        text += k % 3 ? "ab\r\n" : (k % 5 ? "c\n" : "\r");
    EXPECT_EQ(CountLineEnds(bytesOf(text), false), 20000u);
    EXPECT_EQ(CountLineEnds(bytesOf(text).subspan(1), false), 19999u);
}

} // namespace
