// SPDX-License-Identifier: MIT
// Additives written by name in a scanned text: the forms labels print, the words that are no
// additive, a name beside its own number, and the order and places of names among numbers,
// whatever pieces the bytes come in, and whatever pieces a text is cut into at its split points.
#include "lookup/facts.h"
#include "scan/charsets.h"
#include "scan/names.h"
#include "scan/scanner.h"
#include "scan/split.h"
#include "scan/utf8.h"

#include <bit>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

using namespace korvena;

namespace {

struct Found
{
    std::string code;
    bool byName;
    std::uint64_t line;
    std::uint64_t column;
    std::string text;
    bool operator==(const Found &) const = default;
};

void PrintTo(const Found &found, std::ostream *out)
{
    *out << found.code << (found.byName ? " by name" : " by number") << " @" << found.line << ":"
         << found.column << " \"" << found.text << "\"";
}

// Every mention of `text`, fed in pieces of `piece` bytes (0: at once), read in `forced`;
// their byte columns to `byteColumns` when given.
std::vector<Found> scanText(std::string_view text, std::size_t piece = 0,
                            const char *forced = nullptr,
                            std::vector<std::uint64_t> *byteColumns = nullptr)
{
    std::vector<Found> found;
    scan::TextScanner scanner(
        [&](const scan::Mention &m) {
            found.push_back({m.record ? std::string(m.record->code) : m.code.text(),
                             m.kind == scan::MentionKind::Name, m.line, m.column,
                             scan::ToUtf8(m.text)});
            if (byteColumns)
                byteColumns->push_back(m.byteColumn);
        },
        forced ? scan::OpenEncoding(forced) : nullptr, forced ? forced : "");
    const auto *bytes = reinterpret_cast<const unsigned char *>(text.data());
    const std::size_t step = piece ? piece : std::max<std::size_t>(text.size(), 1);
    for (std::size_t at = 0; at < text.size(); at += step)
        scanner.feed({bytes + at, std::min(step, text.size() - at)});
    scanner.finish();
    return found;
}

std::vector<std::string> namedCodes(std::string_view text)
{
    std::vector<std::string> codes;
    for (const Found &found : scanText(text))
        codes.push_back(found.code + (found.byName ? "" : "#"));
    return codes;
}

struct NameCase
{
    const char *name;
    const char *text;
    std::vector<std::string> codes; // in text order; "330#" found by number
};

void PrintTo(const NameCase &c, std::ostream *out)
{
    *out << c.name;
}

class Names : public testing::TestWithParam<NameCase>
{};

TEST_P(Names, AreFoundAsLabelsWriteThem)
{
    EXPECT_EQ(namedCodes(GetParam().text), GetParam().codes) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(
    Forms, Names,
    testing::Values(
        NameCase{"russian", "лимонная кислота", {"330"}},
        NameCase{"capitals_and_yo", "ЛИМОННАЯ КИСЛОТА, Кислота Лимонная", {"330", "330"}},
        NameCase{"word_order", "сорбат калия; калия сорбат", {"202", "202"}},
        NameCase{"ukrainian", "Склад: сорбінова кислота", {"200"}},
        NameCase{"kazakh_capitals", "Құрамы: Лимон Қышқылы, ЛИМОН ҚЫШҚЫЛЫ", {"330", "330"}},
        NameCase{"english", "Ingredients: Citric Acid, potassium sorbate", {"330", "202"}},
        NameCase{"german", "Zutaten: Citronensäure, Sorbinsäure", {"330", "200"}},
        NameCase{"hyphen_at_line_end", "лимон-\nная кислота", {"330"}},
        NameCase{"line_break_inside", "citric\r\nacid", {"330"}},
        NameCase{"no_break_space", "citric\u00a0acid", {"330"}},
        NameCase{"longest_wins", "моно- и диглицериды жирных кислот", {"471"}},
        NameCase{"in_brackets", "(pectin)", {"440"}}, NameCase{"guillemets", "«пектин»", {"440"}},
        NameCase{"not_inside_a_word", "pectinase, apectin, pectins2", {}},
        NameCase{"not_before_a_digit", "pectin5", {}},
        NameCase{"too_wide_a_gap", "citric      acid", {}},
        NameCase{"no_blank_inside_a_word", "лимон ная кислота, citr ic acid", {}},
        NameCase{"no_words_run_together", "сорбаткалия, citricacid", {}},
        NameCase{"blanks_beside_punctuation", "sodium ( E , E ) - hexa-2 , 4-dienoate", {"201"}},
        NameCase{"no_blanks_beside_punctuation", "Sodium(E,E)-hexa-2,4-dienoate", {"201"}},
        NameCase{"dots_with_blanks", "C. I. Food Red 1", {"125"}},
        NameCase{"hyphen_and_cr_lf_at_line_end",
                 "citric aci-\r\nd; лимонная кис-\r\nлота",
                 {"330", "330"}},
        NameCase{"dash_past_ascii", "лимонная\u2011кислота, E\u2011330", {"330", "330#"}},
        NameCase{"two_line_breaks", "citric\n\nacid", {}},
        NameCase{"name_before_its_number", "лимонная кислота (Е330)", {"330#"}},
        NameCase{"number_before_its_name", "E330 (citric acid)", {"330#"}},
        NameCase{"number_then_name_after_a_dash", "E330 - citric acid", {"330#"}},
        NameCase{"name_beside_another_number", "лимонная кислота (E202)", {"330", "202#"}},
        NameCase{"name_apart_from_its_number", "лимонная кислота, сахар, E330", {"330", "330#"}},
        NameCase{"list_of_both", "E202, citric acid, E330", {"202#", "330", "330#"}},
        NameCase{"name_holding_its_number", "Patentblau E 131, E 1520.", {"131#", "1520#"}},
        NameCase{"yo_in_one_place", "Зелёный S, ЗЕЛЁНЫЙ S", {"142", "142"}}));

// Words a label prints that are no additive, whatever the facts call them.
class NoAdditive : public testing::TestWithParam<const char *>
{};

TEST_P(NoAdditive, IsNeverFound)
{
    EXPECT_EQ(namedCodes(GetParam()), std::vector<std::string>{}) << GetParam();
}

INSTANTIATE_TEST_SUITE_P(Words, NoAdditive,
                         testing::Values("вода", "Сахар", "соль", "крахмал", "ароматизатор",
                                         "краситель", "желатин", "желатин пищевой", "ванилин",
                                         "карамель", "water", "sugar", "salt", "starch", "gelatine",
                                         "vanillin", "caramel", "saffron", "gold", "Vitamin B2",
                                         "niacin", "цукор", "сіль", "крохмаль", "барвник",
                                         "ванілін", "Wasser", "Zucker", "Salz", "Stärke", "Aroma",
                                         "Gelatine", "Vanillin", "Zitrat", "Nitrogen",
                                         "Erythorbinsäure"));

TEST(NamesInText, ComeInTextOrderWithTheirPlaces)
{
    const std::string text = "Состав: сахар, лимонная кислота, E202,\r\nсорбат\nкалия (E202), "
                             "Е-330; pectin";
    // "сорбат\nкалия" stands beside its number: one mention.
    const std::vector<Found> expected = {
        {"330", true, 1, 16, "лимонная кислота"},
        {"202", false, 1, 34, "E202"},
        {"202", false, 3, 8, "E202"},
        {"330", false, 3, 15, "Е-330"},
        {"440", true, 3, 22, "pectin"},
    };
    EXPECT_EQ(scanText(text), expected);
    // The same, whatever pieces the bytes come in.
    for (const std::size_t piece : {1u, 2u, 3u, 7u, 64u})
        EXPECT_EQ(scanText(text, piece), expected) << piece;
}

// A name ends at its last letter, whatever blanks and signs come after it.
TEST(NamesInText, EndAtTheirLastLetter)
{
    const std::vector<Found> found = scanText("лимонная кислота (E202), pectin . «citric acid »");
    ASSERT_EQ(found.size(), 4u);
    EXPECT_EQ(found[0].text, "лимонная кислота");
    EXPECT_EQ(found[2].text, "pectin");
    EXPECT_EQ(found[3].text, "citric acid");
}

TEST(NamesInText, AcrossTheScannersBlocks)
{
    // Names and numbers around every place a block of the byte scanner may end.
    std::string text;
    std::vector<std::string> expected;
    for (int k = 0; k < 400; ++k) {
        text += std::string(static_cast<std::size_t>(k % 61), ' ');
        text += k % 3 ? "сорбат калия, " : "E330 citric acid, ";
        expected.push_back(k % 3 ? "202" : "330#");
    }
    for (const std::size_t piece : {0u, 5u, 4096u}) {
        std::vector<std::string> codes;
        for (const Found &found : scanText(text, piece))
            codes.push_back(found.code + (found.byName ? "" : "#"));
        EXPECT_EQ(codes, expected) << piece;
    }
}

// A name whose bytes come in two reads, cut anywhere, UTF-8 or UTF-16 (where each read is
// turned into UTF-8 on its own): the first read ends inside the name's first word, right after
// it, or inside what follows it.
TEST(NamesInText, CutBetweenReadsAnywhere)
{
    for (const std::string name :
         {"Sodium (E, E)-hexa-2, 4-dienoate", "Calcium Phosphate", "калия сорбат", "pectin"}) {
        const std::string utf8 = "мука, " + name + ", хлеб.";
        const std::vector<Found> whole = scanText(utf8);
        ASSERT_EQ(whole.size(), 1u) << name;
        std::u16string wide;
        std::u32string letters;
        ASSERT_TRUE(scan::FromUtf8(utf8, letters));
        for (const char32_t c : letters)
            wide += static_cast<char16_t>(c);
        std::string utf16 = "\xFF\xFE";
        for (const char16_t c : wide) {
            utf16 += static_cast<char>(c & 0xFF);
            utf16 += static_cast<char>(c >> 8);
        }
        for (const std::string &text : {utf8, utf16}) {
            for (std::size_t cut = 1; cut < text.size(); ++cut) {
                std::vector<Found> found;
                scan::TextScanner scanner([&](const scan::Mention &m) {
                    found.push_back({std::string(m.record->code), m.kind == scan::MentionKind::Name,
                                     m.line, m.column, scan::ToUtf8(m.text)});
                });
                const auto *bytes = reinterpret_cast<const unsigned char *>(text.data());
                scanner.feed({bytes, cut});
                scanner.feed({bytes + cut, text.size() - cut});
                scanner.finish();
                ASSERT_EQ(found, whole)
                    << name << (text == utf8 ? " in UTF-8" : " in UTF-16") << ", cut at " << cut;
            }
        }
    }
}

TEST(NamesInText, PlainIngredientListsHaveNone)
{
    std::ifstream file(KORVENA_TEST_DATA "/ingredients-without-additives.txt", std::ios::binary);
    ASSERT_TRUE(file) << "the ingredient lists are missing";
    std::stringstream text;
    text << file.rdbuf();
    ASSERT_GT(text.str().size(), 2000u);
    EXPECT_EQ(scanText(text.str()), std::vector<Found>{});
}

TEST(NameFinder, FindsTheFirstLettersOfWords)
{
    // "«abc» c-d é", a no-break space, an em dash, "5z": the starts of abc, c, d, é, x, y.
    const std::string text = "\u00ababc\u00bb c-d \u00e9\u00a0x\u2014y 5z";
    const auto *bytes = reinterpret_cast<const unsigned char *>(text.data());
    std::uint64_t starts[1] = {};
    scan::FindWordStarts(bytes, 0, text.size(), starts);
    std::vector<std::size_t> at;
    for (std::uint64_t bits = starts[0]; bits; bits &= bits - 1)
        at.push_back(static_cast<std::size_t>(std::countr_zero(bits)));
    const std::size_t x = text.find('x'), y = text.find('y');
    EXPECT_EQ(at, (std::vector<std::size_t>{2, 8, 10, 12, x, y})) << "5z starts with a digit";
    // From the middle: the byte before is read, and a C2 or E2 just before too.
    std::uint64_t from[1] = {};
    scan::FindWordStarts(bytes, 3, text.size(), from);
    EXPECT_EQ(from[0] & 1, 0u) << "b continues a word";
    scan::FindWordStarts(bytes, y, text.size(), from);
    EXPECT_EQ(from[0] & 1, 1u) << "y follows an em dash";
}

TEST(NameFinder, HoldsEveryFoldedName)
{
    EXPECT_GT(scan::NameCount(), 1500u);
    EXPECT_EQ(scan::FindNameInText("Лимонная кислота"), FindRecord("330"));
    EXPECT_EQ(scan::FindNameInText("кислота лимонная"), FindRecord("330"));
    EXPECT_EQ(scan::FindNameInText("Zitronensäure"), FindRecord("330"));
    EXPECT_EQ(scan::FindNameInText("лимонная"), nullptr);
}

// The capital of a letter of the facts' alphabets (Latin, Latin-1, Cyrillic); others as they are.
char32_t upper(char32_t c)
{
    if ((c >= U'a' && c <= U'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7) ||
        (c >= 0x0430 && c <= 0x044F))
        return c - 0x20;
    if (c >= 0x0450 && c <= 0x045F)
        return c - 0x50;
    if (c >= 0x0460 && c <= 0x04FF && c % 2 == 1 && (c < 0x04C1 || c > 0x04CE))
        return c - 1;
    return c;
}

// Calls `each` with every name of the facts the trie holds, as written, and its record.
template <class Each>
void forEveryNameOfTheFacts(Each each)
{
    for (const AdditiveFacts &facts : AllFacts()) {
        for (const auto &language : facts.names) {
            for (const std::string_view name : language) {
                if (const AdditiveRecord *record = scan::FindNameInText(name))
                    each(name, record);
            }
        }
    }
}

// Every name the trie holds is found in a text as written, capitalised and in capitals: the
// filters before the walk let none of them by.
TEST(NameFinder, FiltersLetEveryNameThrough)
{
    std::size_t checked = 0;
    forEveryNameOfTheFacts([&](std::string_view name, const AdditiveRecord *record) {
        std::u32string letters;
        ASSERT_TRUE(scan::FromUtf8(name, letters));
        std::u32string capitalised = letters, capitals = letters;
        capitalised[0] = upper(capitalised[0]);
        for (char32_t &c : capitals)
            c = upper(c);
        for (const std::u32string &form : {letters, capitalised, capitals}) {
            const std::string written = scan::ToUtf8(form);
            if (scan::FindNameInText(written) != record)
                continue; // a capital folding to another name
            const std::vector<Found> found = scanText("Состав: " + written + "; вода");
            ASSERT_EQ(found.size(), 1u) << written << " " << testing::PrintToString(found);
            EXPECT_EQ(found[0].code, record->code) << written;
            // A name that holds its own number is that number's mention.
            if (found[0].byName)
                EXPECT_EQ(found[0].text, written);
            else
                EXPECT_NE(written.find(found[0].text), std::string::npos) << written;
            ++checked;
        }
    });
    EXPECT_GT(checked, 4000u);
}

// ---- Pieces cut at split points ---------------------------------------------------------------

// The mentions of a text cut at `cuts`, each piece scanned on its own in `forced` (the first as
// the bytes choose) and its lines and columns put after those of the pieces before, as the
// search puts them; their byte columns to `byteColumns`. `unit`: 2 for UTF-16.
std::vector<Found> scanCut(std::string_view text, const std::vector<std::size_t> &cuts,
                           const char *forced, std::vector<std::uint64_t> &byteColumns)
{
    const bool utf16 = forced != nullptr;
    const bool bigEndian = utf16 && std::string_view(forced) == "UTF-16BE";
    const auto *bytes = reinterpret_cast<const unsigned char *>(text.data());
    std::vector<Found> found;
    scan::PiecePlace place;
    std::size_t start = 0;
    for (std::size_t k = 0; k <= cuts.size(); ++k) {
        const std::size_t end = k < cuts.size() ? cuts[k] : text.size();
        std::vector<std::uint64_t> pieceBytes;
        const std::vector<Found> piece =
            scanText(text.substr(start, end - start), 0, start > 0 ? forced : nullptr, &pieceBytes);
        for (std::size_t n = 0; n < piece.size(); ++n) {
            Found mention = piece[n];
            if (mention.line == 1) {
                mention.column += place.columns;
                pieceBytes[n] += place.byteColumns;
            }
            mention.line += place.lines;
            found.push_back(mention);
            byteColumns.push_back(pieceBytes[n]);
        }
        scan::PiecePlace after;
        if (utf16) {
            const std::size_t from = start == 0 ? 2 : start; // past the mark
            const auto unit = [&](std::size_t at) {
                return static_cast<char16_t>(bigEndian ? (bytes[at] << 8) | bytes[at + 1]
                                                       : bytes[at] | (bytes[at + 1] << 8));
            };
            after.advance16({bytes + from, end - from}, bigEndian,
                            start > 0 ? unit(start - 2) : u'\0');
        } else {
            after.advance({bytes + start, end - start}, start > 0 && text[start - 1] == '\r');
        }
        place = place.then(after);
        start = end;
    }
    return found;
}

// The split points of a text, of UTF-8 or, after its mark, of UTF-16.
std::vector<std::size_t> splitPoints(std::string_view text, const char *utf16)
{
    const std::span bytes(reinterpret_cast<const unsigned char *>(text.data()), text.size());
    const bool bigEndian = utf16 && std::string_view(utf16) == "UTF-16BE";
    const auto next = [&](std::size_t from) {
        return utf16 ? scan::FindSplitPoint16(bytes, from, bigEndian)
                     : scan::FindSplitPoint(bytes, from);
    };
    std::vector<std::size_t> points;
    for (std::size_t at = next(utf16 ? 4 : 1); at < text.size(); at = next(at + (utf16 ? 2 : 1)))
        points.push_back(at);
    return points;
}

// The text with the mark of UTF-16 in that order.
std::string toUtf16(std::string_view text, bool bigEndian)
{
    std::u32string points;
    EXPECT_TRUE(scan::FromUtf8(text, points));
    std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    const auto put = [&](char32_t unit) {
        const char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
        bytes += bigEndian ? high : low;
        bytes += bigEndian ? low : high;
    };
    for (const char32_t c : points) {
        if (c >= 0x10000) {
            put(0xD800 + ((c - 0x10000) >> 10));
            put(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            put(c);
        }
    }
    return bytes;
}

// Checks that the text (UTF-8), cut at all its split points, at each alone, and in UTF-16 of
// either order at all of its, gives the mentions of the whole at their places; returns how
// many pieces the UTF-8 is cut into.
std::size_t checkPieces(std::string_view text, const std::string &what)
{
    std::vector<std::uint64_t> wholeBytes;
    const std::vector<Found> whole = scanText(text, 0, nullptr, &wholeBytes);
    const std::vector<std::size_t> points = splitPoints(text, nullptr);
    std::vector<std::uint64_t> cutBytes;
    EXPECT_EQ(scanCut(text, points, nullptr, cutBytes), whole) << what;
    EXPECT_EQ(cutBytes, wholeBytes) << what;
    for (const std::size_t point : points) {
        cutBytes.clear();
        EXPECT_EQ(scanCut(text, {point}, nullptr, cutBytes), whole) << what << " cut at " << point;
        EXPECT_EQ(cutBytes, wholeBytes) << what << " cut at " << point;
    }
    for (const char *order : {"UTF-16LE", "UTF-16BE"}) {
        const std::string units = toUtf16(text, std::string_view(order) == "UTF-16BE");
        const std::vector<std::size_t> unitPoints = splitPoints(units, order);
        EXPECT_EQ(unitPoints.size(), points.size()) << what << " in " << order;
        cutBytes.clear();
        EXPECT_EQ(scanCut(units, unitPoints, order, cutBytes), whole) << what << " in " << order;
        EXPECT_EQ(cutBytes, wholeBytes) << what << " in " << order;
    }
    return points.size() + 1;
}

struct PiecesCase
{
    const char *name;
    const char *text;
    std::vector<std::string> codes; // in text order; "330#" found by number
    std::size_t pieces;             // the UTF-8 is cut into
};

void PrintTo(const PiecesCase &c, std::ostream *out)
{
    *out << c.name;
}

class NamesInPieces : public testing::TestWithParam<PiecesCase>
{};

// A name, or a name and its number, over a line break or a ", ": never cut apart, so found
// once, as the whole text has it; the cuts beside them still made.
TEST_P(NamesInPieces, AreFoundAsInTheWholeText)
{
    const PiecesCase &row = GetParam();
    EXPECT_EQ(namedCodes(row.text), row.codes) << row.text;
    EXPECT_EQ(checkPieces(row.text, row.name), row.pieces) << row.text;
}

INSTANTIATE_TEST_SUITE_P(
    OverABreak, NamesInPieces,
    testing::Values(
        PiecesCase{"name_over_a_line", "Сахар.\nлимонная\nкислота.\nсоль", {"330"}, 3},
        PiecesCase{"hyphen_at_a_line_end", "Сахар.\nлимон-\nная кислота.\nсоль", {"330"}, 3},
        PiecesCase{"cr_lf_inside_a_name", "Salt.\r\ncitric\r\nacid.\r\nbread", {"330"}, 3},
        PiecesCase{"other_order_over_a_line", "Вода, калия\nсорбат; вода", {"202"}, 2},
        PiecesCase{"dots_of_a_name_over_a_line", "Вода.\nC.I.\nFood Red 1, вода", {"125"}, 3},
        PiecesCase{"comma_of_a_name_over_a_line",
                   "Bone phosphate (Essentiale Calcium Phosphate,\nTribasic)",
                   {"542"},
                   1},
        PiecesCase{
            "number_then_name_over_a_line", "Хлеб, вода, E330\nлимонная кислота", {"330#"}, 2},
        PiecesCase{
            "number_then_name_after_a_blank_line", "Хлеб, вода, E330\n\ncitric acid", {"330#"}, 2},
        PiecesCase{"number_then_name_after_a_bracket",
                   "Хлеб, вода, E330 (\nлимонная кислота)",
                   {"330#"},
                   2},
        PiecesCase{
            "number_then_name_after_a_colon", "Хлеб, вода, E202:\r\nкалия сорбат", {"202#"}, 2},
        PiecesCase{
            "number_then_name_after_a_slash", "Хлеб, вода, E202 /\nсорбат калия", {"202#"}, 2},
        PiecesCase{"name_then_number_over_a_line", "лимонная кислота\n(E330), вода", {"330#"}, 2},
        PiecesCase{"name_holding_a_comma", "L-Glutamic acid, monosodium salt, вода", {"621"}, 2},
        PiecesCase{"name_holding_commas_and_brackets",
                   "Хлеб, вода, Sodium silicates (i), sodium silicate (ii), sodium metasilicate",
                   {"550"},
                   2},
        PiecesCase{"name_holding_a_comma_and_a_capital",
                   "Bone phosphate (Essentiale Calcium Phosphate, Tribasic), вода",
                   {"542"},
                   2},
        PiecesCase{"name_holding_commas_and_e", "Sodium (E, E)-hexa-2, 4-dienoate", {"201"}, 1},
        PiecesCase{"cuts_beside_names",
                   "лимонная кислота.\nкалия сорбат, pectin, лимонная кислота; сорбат калия.\r\n"
                   "Вода, E330, citric acid",
                   {"330", "202", "440", "330", "202", "330#", "330"},
                   6}));

// Every name of the facts found as a whole text, written with a line break between any two of
// its characters, after its number on the line before, or with a blank after each comma it
// holds: never cut apart.
TEST(NamesInPieces, NoNameOfTheFactsIsCutApart)
{
    std::size_t names = 0, texts = 0;
    forEveryNameOfTheFacts([&](std::string_view name, const AdditiveRecord *record) {
        ++names;
        const std::string code(record->code);
        std::vector<std::string> variants = {"E" + code + "\n" + std::string(name),
                                             "E" + code + " (\n" + std::string(name) + ")"};
        std::string commas;
        for (const char c : name)
            commas += c == ',' ? std::string(", ") : std::string(1, c);
        variants.push_back(commas);
        for (std::size_t at = 1; at < name.size(); ++at) {
            if ((name[at] & 0xC0) == 0x80)
                continue; // inside a character
            std::string left(name.substr(0, at));
            std::string_view right = name.substr(at);
            while (!left.empty() && left.back() == ' ')
                left.pop_back();
            while (!right.empty() && right.front() == ' ')
                right.remove_prefix(1);
            if (left.empty() || right.empty())
                continue;
            variants.push_back("Хлеб. " + left + "\n" + std::string(right));
        }
        for (const std::string &text : variants) {
            const std::string what = std::string(name) + " as \"" + text + "\"";
            std::vector<std::uint64_t> wholeBytes, cutBytes;
            const std::vector<Found> whole = scanText(text, 0, nullptr, &wholeBytes);
            ASSERT_EQ(scanCut(text, splitPoints(text, nullptr), nullptr, cutBytes), whole) << what;
            ++texts;
        }
    });
    EXPECT_GT(names, 1500u);
    EXPECT_GT(texts, 20000u);
}

} // namespace
