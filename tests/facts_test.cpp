// SPDX-License-Identifier: MIT
// The additive facts built into the look-up, on real rows of the data file.
#include "lookup/catalogue.h"
#include "lookup/facts.h"

#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

namespace korvena {
namespace {

using Names = std::vector<std::string_view>;

// Copies the span into a vector so that an expectation can compare the whole list with ==, which
// std::span lacks. The views still point at the same characters; just the list is new.
Names names(const AdditiveFacts &facts, FactsLanguage language)
{
    const auto span = facts.namesIn(language);
    return {span.begin(), span.end()};
}

// Checks one well-filled row field by field. English and Belarusian must hold exactly one name
// here, while Russian is checked by its first name, so further synonyms may follow it.
TEST(Facts, CitricAcidHasItsNamesAndFacts)
{
    const AdditiveFacts *facts = FindFacts("330");
    // A null result ends the test here, as the lines below read through the pointer.
    ASSERT_NE(facts, nullptr);
    EXPECT_EQ(facts->code, "330");
    EXPECT_EQ(names(*facts, FactsLanguage::English), Names{"Citric acid"});
    // front() is undefined on an empty span, so emptiness is ruled out first.
    ASSERT_FALSE(facts->namesIn(FactsLanguage::Russian).empty());
    EXPECT_EQ(facts->namesIn(FactsLanguage::Russian).front(), "Лимонная кислота");
    EXPECT_EQ(names(*facts, FactsLanguage::Belarusian), Names{"Лімонная кіслата"});
    // The outer parentheses keep the macro from taking the comma inside the braces as the start of
    // another argument.
    EXPECT_EQ(facts->classes, (Names{"antioxidant", "sequestrant"}));
    EXPECT_EQ(facts->vegan, "yes");
    EXPECT_EQ(facts->vegetarian, "yes");
    EXPECT_EQ(facts->wikidata, "Q159683");
    EXPECT_EQ(facts->efsa.url, "http://dx.doi.org/10.2903/j.efsa.2013.3152");
}

// The synonyms the project refuses stay out of the names.
TEST(Facts, RefusedSynonymsAreNoNames)
{
    const AdditiveFacts *facts = FindFacts("330");
    ASSERT_NE(facts, nullptr);
    for (const std::string_view name : facts->namesIn(FactsLanguage::Russian)) {
        EXPECT_NE(name, "Цитраты");
        EXPECT_NE(name, "Бензилоранж");
    }
}

// One row of the table for the Efsa tests: the code to look up and the evaluation expected for it.
struct EfsaCase
{
    // Becomes the last part of the generated test's name, so it must be unique in the table and
    // hold just letters, digits and underscores.
    const char *name;
    std::string_view code;
    std::string_view date;
    std::string_view adi;
    std::string_view adiEstablished;
    std::string_view risk;
    Names groups;
};

// GoogleTest finds this overload through the namespace of EfsaCase and prints the row's name in
// messages instead of its raw bytes.
void PrintTo(const EfsaCase &row, std::ostream *out)
{
    *out << row.name;
}

class Efsa : public ::testing::TestWithParam<EfsaCase>
{};

// Looks the code up once and compares five fields with EXPECT, so that one run reports every field
// that differs. The groups are compared in order, not as a set.
TEST_P(Efsa, EvaluationAsTheSourceGivesIt)
{
    const EfsaCase &row = GetParam();
    const AdditiveFacts *facts = FindFacts(row.code);
    ASSERT_NE(facts, nullptr);
    EXPECT_EQ(facts->efsa.date, row.date);
    EXPECT_EQ(facts->efsa.adi, row.adi);
    EXPECT_EQ(facts->efsa.adiEstablished, row.adiEstablished);
    EXPECT_EQ(facts->efsa.overexposureRisk, row.risk);
    EXPECT_EQ(facts->efsa.exposedGroups, row.groups);
}

// The first two rows fix the form of dates: 2010/07/26 upstream must come out as 2010-07-26, in
// the same form as a date that had dashes already.
INSTANTIATE_TEST_SUITE_P(Rows, Efsa,
                         ::testing::Values(
                             // upstream 2013-04-09
                             EfsaCase{"dashed_date", "330", "2013-04-09", "", "", "", {}},
                             // upstream 2010/07/26
                             EfsaCase{"slashed_date", "123", "2010-07-26", "", "", "no", {}},
                             EfsaCase{"adi_and_groups",
                                      "200",
                                      "2015-06-30",
                                      "3",
                                      "yes",
                                      "high",
                                      {"adults", "elderly", "adolescents", "children", "toddlers"}},
                             EfsaCase{
                                 "no_adi_set",
                                 "621",
                                 "2017-07-12",
                                 "",
                                 "",
                                 "high",
                                 {"adults", "adolescents", "children", "toddlers", "infants"}}),
                         [](const auto &row) { return std::string(row.param.name); });

// A catalogue code the source has no entry for, and texts that are no catalogue code.
TEST(Facts, NoFactsWithoutAnEntry)
{
    // Shows that 108 is a catalogue code, so the null on the next line means missing facts and not
    // an unknown code.
    ASSERT_NE(FindRecord("108"), nullptr);
    EXPECT_EQ(FindFacts("108"), nullptr);
    EXPECT_EQ(FindFacts("1442"), nullptr); // the source knows it, the catalogue does not
    EXPECT_EQ(FindFacts("479b"), nullptr);
    // 330 has an entry, yet the same code with its letter finds nothing: the look-up takes the
    // bare code and strips no prefix.
    EXPECT_EQ(FindFacts("E330"), nullptr);
    EXPECT_EQ(FindFacts(""), nullptr);
}

// An entry whose English name was a mere placeholder keeps its other facts; just the list of
// English names is empty.
TEST(Facts, PlaceholderIsNoName)
{
    const AdditiveFacts *facts = FindFacts("105");
    ASSERT_NE(facts, nullptr);
    EXPECT_TRUE(facts->namesIn(FactsLanguage::English).empty());
    EXPECT_EQ(facts->vegan, "yes");
}

// Of the 434 entries, 13 have only the source's placeholder "E105 food additive" for a name.
TEST(Facts, EveryEntryIsACatalogueCode)
{
    EXPECT_EQ(AllFacts().size(), 434U);
    std::size_t russian = 0;
    std::size_t english = 0;
    const AdditiveRecord *last = nullptr;
    // Walks the entries once and uses the record pointers as places in the catalogue. They must
    // rise strictly, so an entry out of order fails, and so does a code that comes twice, whose
    // pointer would equal the one before.
    for (const AdditiveFacts &facts : AllFacts()) {
        const AdditiveRecord *record = FindRecord(facts.code);
        ASSERT_NE(record, nullptr) << facts.code;
        EXPECT_LT(last, record) << facts.code << " out of catalogue order";
        last = record;
        if (!facts.namesIn(FactsLanguage::English).empty())
            ++english;
        // Goes through the names of all languages, also those that are not counted here.
        for (const auto &language : facts.names) {
            for (const std::string_view name : language)
                EXPECT_FALSE(name.empty()) << facts.code;
        }
        if (!facts.namesIn(FactsLanguage::Russian).empty())
            ++russian;
    }
    EXPECT_EQ(russian, 121U);
    // 421 is the 434 entries less the 13 that have just a placeholder.
    EXPECT_EQ(english, 421U);
}

TEST(Facts, NamesFoldCaseYoAndBlanks)
{
    // Pairs of a name and its folded form. Capitals lie at different distances from their small
    // letters: Є is U+0404 and є U+0454, 0x50 further, while letters from U+0410 move by 0x20. The
    // sign × at U+00D7 lies among the Latin capitals but must stay, as adding 0x20 would make it
    // ÷.
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"Citric Acid", "citricacid"},
        {"ЛИМОННАЯ КИСЛОТА", "лимоннаякислота"},
        {"Моно- и диглицериды", "моноидиглицериды"},
        {"моно – и\u00a0ди", "моноиди"}, // an en dash and a no-break space
        {"Ёлка ЁЖ", "елкаеж"},
        {"ЄЇІЎЏ", "єїіўџ"},       // Ukrainian and Belarusian capitals below U+0410
        {"ҚҒҢӨҰҮҺӘ", "қғңөұүһә"}, // Kazakh's, in pairs of their own
        {"ӁӃ", "ӂӄ"},             // the pairs of U+04C1..U+04CE, capital at the odd point
        {"Ça ÀÉ×", "çaàé×"},
        {"\xff\xfe"
         "A",
         "\xff\xfe"
         "a"}, // no UTF-8: the bytes as they are
        {" - ", ""},
    };
    for (const auto &[name, folded] : cases)
        EXPECT_EQ(FoldName(name), folded) << name;
}

// A name as a user might type it and the codes it must find, in the order they must come; an empty
// list means no match.
struct NameCase
{
    const char *name;
    std::string_view asked;
    std::vector<std::string_view> codes;
};

void PrintTo(const NameCase &row, std::ostream *out)
{
    *out << row.name;
}

class ByName : public ::testing::TestWithParam<NameCase>
{};

// Gathers the codes behind the pointers, so that a failure prints codes and not addresses. Order
// counts: "nitrogen" must give 931 before 941.
TEST_P(ByName, FindTheAdditivesSoNamed)
{
    std::vector<std::string_view> codes;
    for (const AdditiveFacts *facts : FindFactsByName(GetParam().asked))
        codes.push_back(facts->code);
    EXPECT_EQ(codes, GetParam().codes);
}

// No language is passed with a name, so Russian, English and Ukrainian ones go through the same
// search. The rows with ё and е ask from both sides, which works when the question and the stored
// names are folded alike.
INSTANTIATE_TEST_SUITE_P(
    Rows, ByName,
    ::testing::Values(NameCase{"russian", "лимонная кислота", {"330"}},
                      NameCase{"english_capitals", "CITRIC ACID", {"330"}},
                      NameCase{"synonym", "Кислота лимонная", {"330"}},
                      NameCase{"hyphen_and_blanks", "моно и диглицериды жирных кислот", {"471"}},
                      NameCase{"ukrainian", "Сорбінова кислота", {"200"}},
                      NameCase{"yo_asked", "жёлтый солнечный закат", {"110"}},
                      NameCase{"yo_in_the_name", "зеленый s", {"142"}},
                      NameCase{"two_additives", "nitrogen", {"931", "941"}},
                      NameCase{"refused_class_word", "Цитраты", {}},
                      NameCase{"placeholder", "E105 food additive", {}},
                      NameCase{"no_name", "вода", {}}, NameCase{"nothing_left", " - ", {}}),
    [](const auto &row) { return std::string(row.param.name); });

TEST(Facts, DataNamesItsSourceAndLicence)
{
    const std::string_view data = FactsData();
    EXPECT_NE(data.find("Open Food Facts"), std::string_view::npos);
    EXPECT_NE(data.find("ODbL"), std::string_view::npos);
    EXPECT_NE(data.find("DbCL"), std::string_view::npos);
    // Text cut off in the middle of its last line would fail here.
    EXPECT_EQ(data.back(), '\n');
}

} // namespace
} // namespace korvena
