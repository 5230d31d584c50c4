// SPDX-License-Identifier: MIT
// The catalogue's shape, counted from the table itself.
#include "lookup/catalogue.h"

#include <algorithm>
#include <climits>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <string>

namespace korvena {
namespace {

// A code that is not in the table yields the table's size, one past the last index, so a
// comparison with an expected position fails without reading out of bounds.
std::size_t positionOf(std::string_view code)
{
    const auto found =
        std::find_if(CatalogueTable.begin(), CatalogueTable.end(),
                     [&](const AdditiveRecord &record) { return record.code == code; });
    return static_cast<std::size_t>(found - CatalogueTable.begin());
}

// True for an empty string as well, so the caller checks the length of a code first.
bool isNumeric(std::string_view code)
{
    return std::all_of(code.begin(), code.end(), [](char c) { return c >= '0' && c <= '9'; });
}

TEST(Catalogue, HoldsDistinctWellFormedCodesInOrder)
{
    // A set drops repeats, so its size equals the table's only when no code occurs twice.
    std::set<std::string_view> codes;
    for (const auto &record : CatalogueTable) {
        SCOPED_TRACE(std::string(record.code));
        codes.insert(record.code);
        // ASSERT leaves the test on failure, which keeps front(), back() and the conversion below
        // from running on an empty or overlong code.
        ASSERT_GE(record.code.size(), 3u);
        ASSERT_LE(record.code.size(), 4u);
        EXPECT_NE(record.code.front(), '0');
        const bool lettered = !isNumeric(record.code);
        if (lettered) {
            // Together with the length limits this admits only three digits and one small letter:
            // "160d" passes, while "16a" fails because its first three characters are not all
            // digits.
            EXPECT_TRUE(isNumeric(record.code.substr(0, 3)));
            EXPECT_TRUE(record.code.back() >= 'a' && record.code.back() <= 'z');
        } else {
            // At most four digits reach this conversion, so it cannot throw or overflow. The two
            // gaps in the numbering are checked for purely numeric codes only.
            const int number = std::stoi(std::string(record.code));
            EXPECT_FALSE(number >= 183 && number <= 199);
            EXPECT_FALSE(number >= 700 && number <= 899);
        }
        EXPECT_EQ(record.title, std::string(kTitlePrefix) + std::string(record.code));
    }
    EXPECT_EQ(CatalogueTable.size(), 693u);
    EXPECT_EQ(codes.size(), 693u);
    EXPECT_EQ(CatalogueTable.front().code, "100");
    EXPECT_EQ(CatalogueTable.back().code, "1521");
    // The titles above are compared with this same constant, so its text is pinned separately
    // here.
    EXPECT_EQ(kTitlePrefix, "Пищевая добавка E-");
}

TEST(Catalogue, PlacesLetteredCodes)
{
    // Lettered codes follow their plain number directly, and nothing else may stand between 160
    // and 161.
    const auto at160 = positionOf("160");
    EXPECT_EQ(positionOf("160d"), at160 + 1);
    EXPECT_EQ(positionOf("160f"), at160 + 2);
    EXPECT_EQ(positionOf("161"), at160 + 3);

    // These three lettered codes stand after 999, not beside their own numbers, so the table is
    // not in plain numeric order and a binary search by number could miss them. Positions count
    // from 0: 999 is at 684, which puts 1000 at 688.
    const auto at999 = positionOf("999");
    EXPECT_EQ(at999, 684u); // the 685th record
    EXPECT_EQ(positionOf("924b"), at999 + 1);
    EXPECT_EQ(positionOf("943a"), at999 + 2);
    EXPECT_EQ(positionOf("943b"), at999 + 3);
    EXPECT_EQ(positionOf("1000"), at999 + 4);
}

TEST(Catalogue, CountsByCategory)
{
    // Comparing whole maps also catches a category that is not expected, since it would add a key.
    // The expected counts add up to 693, the size of the table, so a record that is added or moved
    // to another category must be reflected here.
    std::map<AdditiveCategory, int> counts;
    for (const auto &record : CatalogueTable)
        ++counts[record.category];
    const std::map<AdditiveCategory, int> expected = {
        {AdditiveCategory::Colourant, 84},    {AdditiveCategory::CitrusRedColourant, 1},
        {AdditiveCategory::Preservative, 99}, {AdditiveCategory::FormaldehydePreservative, 1},
        {AdditiveCategory::Antioxidant, 100}, {AdditiveCategory::Stabiliser, 100},
        {AdditiveCategory::Emulsifier, 100},  {AdditiveCategory::FlavourEnhancer, 100},
        {AdditiveCategory::Antifoam, 108},
    };
    EXPECT_EQ(counts, expected);
}

TEST(Catalogue, CountsByStatus)
{
    // A key appears only when a record carries that status, so a status without records must be
    // left out of the expected map, not listed with 0. These counts also add up to 693.
    std::map<AdditiveStatus, int> counts;
    for (const auto &record : CatalogueTable)
        ++counts[record.status];
    using S = AdditiveStatus;
    const std::map<AdditiveStatus, int> expected = {
        {S::Permitted, 469},
        {S::Dangerous, 4},
        {S::NotPermittedUntested, 168},
        {S::Suspicious, 5},
        {S::Forbidden, 6},
        {S::ForbiddenVeryDangerous, 1},
        {S::Carcinogenic, 6},
        {S::CarcinogenicUntested, 6},
        {S::IntestinalUpset, 12},
        {S::RaisesBloodPressure, 2},
        {S::LiverKidneyHarm, 3},
        {S::IntestinalUpsetUntested, 4},
        {S::SkinHarmUntested, 4},
        {S::StrongAllergenUntested, 3},
    };
    // StrongAllergen and SkinHarm are absent from the map: no record has them.
    EXPECT_EQ(counts, expected);
}

TEST(Vocabularies, GiveNoLineOutsideTheirRange)
{
    // 9 is the first value past the categories (0 to 8), and 16 below is the first past the
    // statuses (0 to 15). The negative and extreme values check that any integer is refused on
    // both ends.
    for (const std::int32_t value : {-1, 9, 16, INT_MIN, INT_MAX}) {
        SCOPED_TRACE(value);
        EXPECT_FALSE(CategoryLine(value).has_value());
    }
    for (const std::int32_t value : {-1, 16, 17, INT_MIN, INT_MAX}) {
        SCOPED_TRACE(value);
        EXPECT_TRUE(StatusLines(value).empty());
    }
    // The lowest and highest valid values must still give text, so that a range check which is too
    // strict fails too.
    EXPECT_EQ(CategoryLine(0), "Краситель.");
    EXPECT_EQ(CategoryLine(8), "консервант формальдегид.");
    EXPECT_EQ(StatusLines(0).size(), 1u);
    EXPECT_EQ(StatusLines(15).size(), 2u);
}

TEST(Vocabularies, LineCountsAndUnusedStatuses)
{
    // The statuses whose text takes two lines; each other value below kStatusCount must give
    // exactly one.
    const std::set<std::int32_t> twoLines = {2, 5, 7, 13, 14, 15};
    for (std::int32_t value = 0; value < kStatusCount; ++value) {
        SCOPED_TRACE(value);
        const auto lines = StatusLines(value);
        EXPECT_EQ(lines.size(), twoLines.count(value) ? 2u : 1u);
        for (const auto line : lines) {
            EXPECT_FALSE(line.empty());
            // A line break inside an entry would make the number of entries differ from the number
            // of lines shown.
            EXPECT_EQ(line.find_first_of("\r\n"), std::string_view::npos);
        }
    }
    for (std::int32_t value = 0; value < kCategoryCount; ++value)
        EXPECT_EQ(CategoryLine(value)->back(), '.');

    // The catalogue's records never carry these two texts' statuses, so they are checked by value
    // here.
    EXPECT_EQ(StatusLines(10)[0], "Сильный аллерген.");
    EXPECT_EQ(StatusLines(12)[0], "Вредна для кожи.");
    // The four "untested" statuses share their second line, which ends the split word.
    for (const std::int32_t value : {7, 13, 14, 15}) {
        // Only the end of the first line is compared, as its beginning may differ between the four
        // statuses. The word is split as "примене-" and "нию", so the two lines must stay adjacent
        // and in this order to be readable.
        EXPECT_TRUE(StatusLines(value)[0].ends_with("Не разрешена к примене-"));
        EXPECT_EQ(StatusLines(value)[1], "нию в связи с незавершенностью комплекса испытаний.");
    }
}

} // namespace
} // namespace korvena
