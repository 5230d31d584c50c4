// SPDX-License-Identifier: MIT
// Additives written by name in a scanned text: the forms labels print, the words that are no
// additive, a name beside its own number, and the order and places of names among numbers,
// whatever pieces the bytes come in.
#include "scan/names.h"
#include "scan/scanner.h"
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

// Every mention of `text`, fed in pieces of `piece` bytes (0: at once).
std::vector<Found> scanText(std::string_view text, std::size_t piece = 0)
{
    std::vector<Found> found;
    scan::TextScanner scanner([&](const scan::Mention &m) {
        found.push_back({m.record ? std::string(m.record->code) : m.code.text(),
                         m.kind == scan::MentionKind::Name, m.line, m.column,
                         scan::ToUtf8(m.text)});
    });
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
        NameCase{"two_line_breaks", "citric\n\nacid", {}},
        NameCase{"name_before_its_number", "лимонная кислота (Е330)", {"330#"}},
        NameCase{"number_before_its_name", "E330 (citric acid)", {"330#"}},
        NameCase{"number_then_name_after_a_dash", "E330 - citric acid", {"330#"}},
        NameCase{"name_beside_another_number", "лимонная кислота (E202)", {"330", "202#"}},
        NameCase{"name_apart_from_its_number", "лимонная кислота, сахар, E330", {"330", "330#"}},
        NameCase{"list_of_both", "E202, citric acid, E330", {"202#", "330", "330#"}}));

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
                                         "Gelatine", "Vanillin", "Zitrat"));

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

} // namespace
