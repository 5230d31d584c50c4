// SPDX-License-Identifier: MIT
// The look-up and the report it composes, on an in-memory list and memo.
#include "lookup/catalogue.h"
#include "lookup/lookup.h"
#include "report_fakes.h"

#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

namespace korvena {
namespace {

using testing::FailingList;
using testing::MemoryList;
using testing::MemoryMemo;
using Lines = std::vector<std::string>;

// Rows are named so that a failure says which case broke.
template <typename Case>
std::string caseName(const ::testing::TestParamInfo<Case> &row)
{
    // GoogleTest builds the full test name from this string, so the names within one suite must be
    // unique and made of letters, digits or underscores. That is why 160d appears as c160d and why
    // status rows carry their number at the end.
    return row.param.name;
}

const std::string kUntested1 = "Не разрешена к применению в России в связи";
const std::string kUntested2 = "с незавершенностью комплекса испытаний.";

// The list and memo are members, so GoogleTest gives each test fresh ones. The two selectors live
// outside the fixture and outlast a test, which makes them the one state that has to be put back
// by hand.
class Handling : public ::testing::Test
{
protected:
    // Some tests end with selectors still set: LookUpAloneSelectsWithoutComposing leaves 0 and 1,
    // and the bothOutOfRange row leaves 9 and 16. Without this reset the next test would start
    // with them. TearDown also runs after a fatal assertion has ended the test body.
    void TearDown() override
    {
        SelectedCategory = -1;
        SelectedStatus = -1;
    }
    // The argument is the whole text of the entry after a change, not the key pressed, so typing
    // 102 key by key would be three calls with 1, 10 and 102.
    void type(std::string_view text) { HandleEntryChange(text, list, memo); }
    void expectSelectorsClear() const
    {
        EXPECT_EQ(SelectedCategory, -1);
        EXPECT_EQ(SelectedStatus, -1);
    }

    MemoryList list;
    // A new memo already holds the text "Memo1", and LookUpAloneSelectsWithoutComposing relies on
    // that to show that nothing was staged.
    MemoryMemo memo;
};

// ---- Matches: the report, line for line ------------------------------------------------------

struct ReportCase
{
    const char *name;
    // GoogleTest finds this friend by argument-dependent lookup when it prints the parameter.
    // Without it, the struct would be dumped as raw bytes in the test listing and in failures.
    friend void PrintTo(const ReportCase &row, std::ostream *out) { *out << row.name; }
    std::string code;
    // The complete report from title to last status line. It must not be empty, since the test
    // calls back() on it.
    Lines lines;
};

class Reports : public Handling, public ::testing::WithParamInterface<ReportCase>
{};

TEST_P(Reports, AreExactlyTheRecordsLines)
{
    // Starting from a filled list proves that a match replaces what was there; with appended lines
    // the comparison below would find the two earlier ones in front.
    list.lines = {"an earlier line", "and another"};
    type(GetParam().code);
    EXPECT_EQ(list.lines, GetParam().lines);
    // Appended lines go through the memo one at a time, each taking the place of the one before,
    // so the memo ends up with just the last line of the report.
    EXPECT_EQ(memo.content, GetParam().lines.back());
    expectSelectorsClear();
}

// The rows cover three-line and four-line reports and codes with a letter. 924 and 924b are
// separate records with different status lines, so the letter must take part in the match. Texts
// are compared byte for byte, including the missing full stop in the first status line of 123 and
// the word broken over two lines in 213 and 311.
INSTANTIATE_TEST_SUITE_P(
    Catalogue, Reports,
    ::testing::Values(
        ReportCase{
            "c102", "102", {"Пищевая добавка E-102", "Краситель.", "Опасная пищевая добавка."}},
        ReportCase{"c103", "103", {"Пищевая добавка E-103", "Краситель.", kUntested1, kUntested2}},
        ReportCase{"c121",
                   "121",
                   {"Пищевая добавка E-121", "Краситель цитрусовый красный.",
                    "Запрещенная пищевая добавка."}},
        ReportCase{"c123",
                   "123",
                   {"Пищевая добавка E-123", "Краситель.", "Запрещенная пищевая добавка",
                    "Очень опасная!"}},
        ReportCase{
            "c240",
            "240",
            {"Пищевая добавка E-240", "консервант формальдегид.", "Разрешена к применению."}},
        ReportCase{"c340",
                   "340",
                   {"Пищевая добавка E-340", "Антиокислитель.", "Вызывает растройство кишечника."}},
        ReportCase{
            "c1521", "1521", {"Пищевая добавка E-1521", "Пеногаситель.", kUntested1, kUntested2}},
        ReportCase{
            "c160d", "160d", {"Пищевая добавка E-160d", "Краситель.", kUntested1, kUntested2}},
        ReportCase{
            "c924", "924", {"Пищевая добавка E-924", "Пеногаситель.", "Разрешена к применению."}},
        ReportCase{
            "c924b", "924b", {"Пищевая добавка E-924b", "Пеногаситель.", kUntested1, kUntested2}},
        ReportCase{
            "c943a", "943a", {"Пищевая добавка E-943a", "Пеногаситель.", kUntested1, kUntested2}},
        ReportCase{
            "c999", "999", {"Пищевая добавка E-999", "Пеногаситель.", "Разрешена к применению."}},
        ReportCase{"c213",
                   "213",
                   {"Пищевая добавка E-213", "Консервант.",
                    "Вызывает раковые заболевания.Не разрешена к примене-",
                    "нию в связи с незавершенностью комплекса испытаний."}},
        ReportCase{"c311",
                   "311",
                   {"Пищевая добавка E-311", "Антиокислитель.",
                    "Сильный аллерген.Не разрешена к примене-",
                    "нию в связи с незавершенностью комплекса испытаний."}}),
    caseName<ReportCase>);

// ---- Every status and every category, with texts typed out here -------------------------------

// One row per status: a code that has it and its whole report, or, for the two statuses no
// record has, only the status lines as ComposeReport gives them.
struct StatusCase
{
    const char *name;
    friend void PrintTo(const StatusCase &row, std::ostream *out) { *out << row.name; }
    // Read by the test just for the rows with an empty code; in the others the code leads to the
    // status through its record.
    std::int32_t status;
    std::string code; // empty: no record has the status
    Lines lines;
};

class Statuses : public Handling, public ::testing::WithParamInterface<StatusCase>
{};

TEST_P(Statuses, ReportTheirOwnLines)
{
    const auto &row = GetParam();
    // A row with a code goes through the full handling and expects title, category and status
    // lines. A row without one can't be reached by typing, so its status is set directly below.
    if (!row.code.empty()) {
        type(row.code);
        EXPECT_EQ(list.lines, row.lines);
        EXPECT_EQ(memo.content, row.lines.back());
        expectSelectorsClear();
        return;
    }
    // The category selector is still -1 here and the list is empty, so ComposeReport adds status
    // lines alone. For status 10 the whole list is then the single line "Сильный аллерген."
    SelectedStatus = row.status;
    ComposeReport(list, memo);
    EXPECT_EQ(list.lines, row.lines);
    expectSelectorsClear();
}

// Second half of the sentence whose first line ends in "примене-". Statuses 7, 13, 14 and 15 share
// it, whereas status 2 breaks the sentence elsewhere and has no part of it.
const std::string kUntestedTail = "нию в связи с незавершенностью комплекса испытаний.";

// The rows run through statuses 0 to 15 without a gap. A new status needs its own row here, with
// an empty code if no record uses it.
INSTANTIATE_TEST_SUITE_P(
    EachOnce, Statuses,
    ::testing::Values(
        StatusCase{
            "permitted0",
            0,
            "240",
            {"Пищевая добавка E-240", "консервант формальдегид.", "Разрешена к применению."}},
        StatusCase{"dangerous1",
                   1,
                   "124",
                   {"Пищевая добавка E-124", "Краситель.", "Опасная пищевая добавка."}},
        StatusCase{"notPermittedUntested2",
                   2,
                   "622",
                   {"Пищевая добавка E-622", "Усилитель вкуса и аромата.",
                    "Не разрешена к применению в России в связи",
                    "с незавершенностью комплекса испытаний."}},
        StatusCase{"suspicious3",
                   3,
                   "104",
                   {"Пищевая добавка E-104", "Краситель.", "Подозрительная пищевая добавка."}},
        StatusCase{"forbidden4",
                   4,
                   "105",
                   {"Пищевая добавка E-105", "Краситель.", "Запрещенная пищевая добавка."}},
        StatusCase{"forbiddenVeryDangerous5",
                   5,
                   "123",
                   {"Пищевая добавка E-123", "Краситель.", "Запрещенная пищевая добавка",
                    "Очень опасная!"}},
        StatusCase{"carcinogenic6",
                   6,
                   "330",
                   {"Пищевая добавка E-330", "Антиокислитель.", "Вызывает раковые заболевания."}},
        StatusCase{"carcinogenicUntested7",
                   7,
                   "239",
                   {"Пищевая добавка E-239", "Консервант.",
                    "Вызывает раковые заболевания.Не разрешена к примене-", kUntestedTail}},
        StatusCase{"intestinalUpset8",
                   8,
                   "466",
                   {"Пищевая добавка E-466", "Стабилизатор.", "Вызывает растройство кишечника."}},
        StatusCase{"raisesBloodPressure9",
                   9,
                   "251",
                   {"Пищевая добавка E-251", "Консервант.", "Повышает давление."}},
        StatusCase{"strongAllergen10", 10, "", {"Сильный аллерген."}},
        StatusCase{"liverKidneyHarm11",
                   11,
                   "321",
                   {"Пищевая добавка E-321", "Антиокислитель.", "Ухудшает работу печени и почек."}},
        StatusCase{"skinHarm12", 12, "", {"Вредна для кожи."}},
        StatusCase{"intestinalUpsetUntested13",
                   13,
                   "465",
                   {"Пищевая добавка E-465", "Стабилизатор.",
                    "Вызывает растройство кишечника.Не разрешена к примене-", kUntestedTail}},
        StatusCase{"skinHarmUntested14",
                   14,
                   "238",
                   {"Пищевая добавка E-238", "Консервант.",
                    "Вредна для кожи.Не разрешена к примене-", kUntestedTail}},
        StatusCase{"strongAllergenUntested15",
                   15,
                   "313",
                   {"Пищевая добавка E-313", "Антиокислитель.",
                    "Сильный аллерген.Не разрешена к примене-", kUntestedTail}}),
    caseName<StatusCase>);

// One row per category: a code that has it and the line that follows its title.
struct CategoryCase
{
    const char *name;
    friend void PrintTo(const CategoryCase &row, std::ostream *out) { *out << row.name; }
    std::string code;
    std::string line;
};

class Categories : public Handling, public ::testing::WithParamInterface<CategoryCase>
{};

TEST_P(Categories, FollowTheTitle)
{
    type(GetParam().code);
    // This must be fatal: the lines below index the list, and after a miss it would be empty.
    // Three is the shortest report: title, category line and one status line.
    ASSERT_GE(list.lines.size(), 3u);
    EXPECT_EQ(list.lines[0], "Пищевая добавка E-" + GetParam().code);
    EXPECT_EQ(list.lines[1], GetParam().line);
}

// The rows run through categories 0 to 8. Several codes sit where one category gives way to the
// next: 399 is still an antioxidant and 400 a stabiliser, 599 an emulsifier and 600 a flavour
// enhancer. A table shifted by one record would show up here.
INSTANTIATE_TEST_SUITE_P(
    EachOnce, Categories,
    ::testing::Values(CategoryCase{"colourant0", "182", "Краситель."},
                      CategoryCase{"preservative1", "299", "Консервант."},
                      CategoryCase{"antioxidant2", "399", "Антиокислитель."},
                      CategoryCase{"stabiliser3", "400", "Стабилизатор."},
                      CategoryCase{"emulsifier4", "599", "Эмульгатор."},
                      CategoryCase{"flavourEnhancer5", "600", "Усилитель вкуса и аромата."},
                      CategoryCase{"antifoam6", "1105", "Пеногаситель."},
                      CategoryCase{"citrusRedColourant7", "121", "Краситель цитрусовый красный."},
                      CategoryCase{"formaldehydePreservative8", "240", "консервант формальдегид."}),
    caseName<CategoryCase>);

TEST_F(Handling, EveryRecordReportsItsOwnTitleFirst)
{
    // All records are typed into the same list, so each report has to replace the one before it.
    // If reports piled up, the second record would already break the upper limit of four lines.
    for (const auto &record : CatalogueTable) {
        type(record.code);
        ASSERT_GE(list.lines.size(), 3u) << record.code;
        ASSERT_LE(list.lines.size(), 4u) << record.code;
        EXPECT_EQ(list.lines[0], record.title);
        // CategoryLine's result is dereferenced without a check, so this relies on the record's
        // category being one that has a line.
        EXPECT_EQ(list.lines[1], *CategoryLine(static_cast<std::int32_t>(record.category)));
        expectSelectorsClear();
    }
}

// The command line prints a record's lines without a window: the very lines the window shows.
TEST_F(Handling, RecordReportLinesAreTheWindowsLinesForEveryRecord)
{
    for (const auto &record : CatalogueTable) {
        type(record.code);
        // The named variable keeps the report alive while the view taken from it is read on the
        // next lines.
        const ReportLines report = RecordReportLines(record);
        const auto lines = report.view();
        EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.end()), list.lines) << record.code;
    }
}

TEST(FindRecord, MatchesTheWholeCodeExactly)
{
    // Fatal, because the next line dereferences the pointer.
    ASSERT_NE(FindRecord("160d"), nullptr);
    EXPECT_EQ(FindRecord("160d")->code, "160d");
    // Comparing addresses shows that the result points into the table itself and not at a copy. It
    // also fixes 1521 as the last record, so adding a record after it means changing this line.
    EXPECT_EQ(FindRecord("1521"), &CatalogueTable.back());
    // Near misses of real codes: wrong letter case, a leading zero, the E prefix, blanks on either
    // side, and 10, which is merely the start of 100. None may be trimmed, folded or completed
    // into a match.
    for (const char *text : {"160D", "0100", "E100", " 100", "100 ", "", "183", "10"})
        EXPECT_EQ(FindRecord(text), nullptr) << text;
}

// ---- Misses: nothing changes -----------------------------------------------------------------

struct MissCase
{
    const char *name;
    friend void PrintTo(const MissCase &row, std::ostream *out) { *out << row.name; }
    // A std::string and not a C string, because the nulInside row has a zero byte in the middle.
    // Its length of 4 is given explicitly, and its literal is split after \0 so that the following
    // 0 isn't read as part of the octal escape.
    std::string text;
};

class Misses : public Handling, public ::testing::WithParamInterface<MissCase>
{};

TEST_P(Misses, LeaveListAndMemoUntouched)
{
    // The list and memo start with recognisable contents, so a miss that cleared, rewrote or
    // staged anything would be seen.
    const Lines before = {"Пищевая добавка E-102", "Краситель.", "Опасная пищевая добавка."};
    list.lines = before;
    memo.content = "staged";
    type(GetParam().text);
    EXPECT_EQ(list.lines, before);
    EXPECT_EQ(memo.content, "staged");
    expectSelectorsClear();
}

// The lookalikes matter here: latinE and cyrillicE look the same on screen but differ in their
// bytes, and full-width digits aren't ASCII digits. For prefixOfNothing, 102 is a code but 1020 is
// not, so a longer text mustn't fall back to the code it begins with.
INSTANTIATE_TEST_SUITE_P(
    Texts, Misses,
    ::testing::Values(
        MissCase{"empty", ""}, MissCase{"leadingZero", "0100"}, MissCase{"latinE", "E100"},
        MissCase{"latinEDash", "E-100"}, MissCase{"lowerE", "e102"},
        MissCase{"blankBefore", " 100"}, MissCase{"blankAfter", "100 "},
        MissCase{"upperLetter", "160D"}, MissCase{"blankInside", "160 d"},
        MissCase{"unknownLetter", "160e"}, MissCase{"gapLow", "183"}, MissCase{"gapHigh", "199"},
        MissCase{"gap700", "700"}, MissCase{"gap899", "899"}, MissCase{"prefixOfNothing", "1020"},
        MissCase{"partialCode", "10"}, MissCase{"cyrillicE", "Е100"},
        MissCase{"fullwidthDigits", "１００"}, MissCase{"tab", "100\t"},
        MissCase{"nulInside", std::string("10\0"
                                          "0",
                                          4)},
        MissCase{"lineBreak", "100\n"}, MissCase{"longText", std::string(100000, '1')}),
    caseName<MissCase>);

// ---- Sequences of handlings ------------------------------------------------------------------

TEST_F(Handling, TypingOneThousandThenDeleting)
{
    const Lines report100 = {"Пищевая добавка E-100", "Краситель.", "Разрешена к применению."};
    const Lines report1000 = {"Пищевая добавка E-1000", "Пеногаситель.", kUntested1, kUntested2};

    // The first two texts miss while the list is still empty. From 100 on each step is a match, so
    // the list goes from three lines to four and back to three, with no line of the longer report
    // left behind.
    type("1");
    EXPECT_TRUE(list.lines.empty());
    type("10");
    EXPECT_TRUE(list.lines.empty());
    type("100");
    EXPECT_EQ(list.lines, report100);
    type("1000");
    EXPECT_EQ(list.lines, report1000);
    type("100");
    EXPECT_EQ(list.lines, report100);
    expectSelectorsClear();
}

TEST_F(Handling, SameCodeTwiceDoesNotPileUp)
{
    // The miss on 1020 keeps the three lines of 102, and the two matches after it must replace
    // them: appending would give six lines, then nine.
    type("102");
    type("1020");
    type("102");
    type("102");
    EXPECT_EQ(list.lines.size(), 3u);
    type("103");
    type("103");
    EXPECT_EQ(list.lines.size(), 4u);
}

TEST_F(Handling, MissKeepsWhateverTheListHeld)
{
    // The list may hold text that is no report at all. A miss on 99 leaves it alone, and the match
    // on 999 removes it.
    list.lines = {"Фаил справки находится в том же каталоге,", " где установлена программа."};
    type("99");
    EXPECT_EQ(list.lines.size(), 2u);
    type("999");
    EXPECT_EQ(list.lines.front(), "Пищевая добавка E-999");
}

TEST_F(Handling, LookUpAloneSelectsWithoutComposing)
{
    // Shows the hand-over between the two halves of a handling: LookUpCode puts the title in the
    // list and leaves category 0 and status 1 in the selectors, and ComposeReport turns them into
    // lines. The title doesn't pass through the memo.
    LookUpCode("102", list);
    EXPECT_EQ(list.lines, Lines{"Пищевая добавка E-102"});
    EXPECT_EQ(SelectedCategory, 0);
    EXPECT_EQ(SelectedStatus, 1);
    EXPECT_EQ(memo.content, "Memo1");
}

// ---- ComposeReport alone -----------------------------------------------------------------------

struct ComposeCase
{
    const char *name;
    friend void PrintTo(const ComposeCase &row, std::ostream *out) { *out << row.name; }
    std::int32_t category;
    std::int32_t status;
    Lines appended;
    // The selectors expected afterwards: -1 for one that was used, the unchanged value for one
    // that named no line.
    std::int32_t categoryAfter;
    std::int32_t statusAfter;
};

class Compose : public Handling, public ::testing::WithParamInterface<ComposeCase>
{};

TEST_P(Compose, AppendsWhatTheSelectorsName)
{
    const auto &c = GetParam();
    // The stand-alone title must survive, since ComposeReport adds to the list and never replaces
    // it.
    list.lines = {"title"};
    SelectedCategory = c.category;
    SelectedStatus = c.status;
    ComposeReport(list, memo);
    Lines expected = {"title"};
    expected.insert(expected.end(), c.appended.begin(), c.appended.end());
    EXPECT_EQ(list.lines, expected);
    EXPECT_EQ(SelectedCategory, c.categoryAfter);
    EXPECT_EQ(SelectedStatus, c.statusAfter);
}

// The two selectors are judged separately. Category 9 and status 16 are one past the last valid
// values, so they add nothing and keep their values. In categoryOnly, 5 gives its line and goes
// back to -1 while -7 stays. Zero is a real value for both, so a test for "nonzero" would lose the
// first category and the first status.
INSTANTIATE_TEST_SUITE_P(
    Selectors, Compose,
    ::testing::Values(
        ComposeCase{"statusOnly", -1, 4, {"Запрещенная пищевая добавка."}, -1, -1},
        ComposeCase{"bothOutOfRange", 9, 16, {}, 9, 16},
        ComposeCase{"zeroIsAValue", 0, 0, {"Краситель.", "Разрешена к применению."}, -1, -1},
        ComposeCase{"strongAllergen", -1, 10, {"Сильный аллерген."}, -1, -1},
        ComposeCase{"skinHarm", -1, 12, {"Вредна для кожи."}, -1, -1},
        ComposeCase{"lastOfBoth",
                    8,
                    15,
                    {"консервант формальдегид.", "Сильный аллерген.Не разрешена к примене-",
                     "нию в связи с незавершенностью комплекса испытаний."},
                    -1,
                    -1},
        ComposeCase{"categoryOnly", 5, -7, {"Усилитель вкуса и аромата."}, -1, -7},
        ComposeCase{"noneAtAll", -1, -1, {}, -1, -1}),
    caseName<ComposeCase>);

// ---- The staging memo and the list operations --------------------------------------------------

TEST_F(Handling, AppendedLinesPassThroughTheMemoWhole)
{
    type("103");
    EXPECT_EQ(memo.content, kUntested2);

    // The leading blank must come through both the memo and the list, so neither step may trim the
    // line.
    AppendReportLine(list, memo, " где установлена программа.");
    EXPECT_EQ(list.lines.back(), " где установлена программа.");
    EXPECT_EQ(memo.content, " где установлена программа.");
}

// The list gets what the memo gives back, not the caller's text.
TEST_F(Handling, AppendedLineIsWhatTheMemoReturns)
{
    class ReplyingMemo : public MemoryMemo
    {
        std::string text() const override { return "from memo"; }
    } staged;
    AppendReportLine(list, staged, "given");
    EXPECT_EQ(list.lines, Lines{"from memo"});
}

TEST(ReportText, SplitsIntoLines)
{
    using V = std::vector<std::string_view>;
    // A line break ends a line instead of separating two: "a\n" is one line, "\n" is one empty
    // line, and empty text has none. CR LF counts as a single break, while a lone CR or LF also
    // breaks. Blanks and empty lines in the middle are kept.
    EXPECT_EQ(SplitReportText(""), V{});
    EXPECT_EQ(SplitReportText("one"), V{"one"});
    EXPECT_EQ(SplitReportText(" one "), V{" one "});
    EXPECT_EQ(SplitReportText("a\r\nb"), (V{"a", "b"}));
    EXPECT_EQ(SplitReportText("a\nb\rc"), (V{"a", "b", "c"}));
    EXPECT_EQ(SplitReportText("a\n"), V{"a"});
    EXPECT_EQ(SplitReportText("a\n\nb"), (V{"a", "", "b"}));
    EXPECT_EQ(SplitReportText("\n"), V{""});
}

TEST_F(Handling, ReplaceReportWithEmptyTextEmptiesTheList)
{
    list.lines = {"x", "y"};
    // Empty text splits into no lines, so the list ends up empty and doesn't get one blank line.
    ReplaceReport(list, "");
    EXPECT_TRUE(list.lines.empty());
    ReplaceReport(list, "Пищевая добавка E-100");
    EXPECT_EQ(list.lines, Lines{"Пищевая добавка E-100"});
}

// ---- A handling that fails -----------------------------------------------------------------

TEST(FailedHandling, ClearsSelectorsAtEveryPointOfFailure)
{
    // 103 makes four list operations: the title, the category line and two status lines.
    for (int failAt = 0; failAt < 4; ++failAt) {
        SCOPED_TRACE(failAt);
        // The argument is the zero-based list operation that throws. With 2, the title and
        // category line get in and the first status line fails, which leaves two lines, the same
        // number as failAt.
        FailingList failing(failAt);
        MemoryMemo memo;
        EXPECT_THROW(HandleEntryChange("103", failing, memo), std::bad_alloc);
        EXPECT_EQ(SelectedCategory, -1);
        EXPECT_EQ(SelectedStatus, -1);
        EXPECT_EQ(failing.lines.size(), static_cast<std::size_t>(failAt));

        // A later miss must not report lines left over from the failure.
        const auto before = failing.lines;
        // 1030 is a miss and selects nothing itself. Had the selectors of 103 survived the
        // exception, this call could append its category and status lines to the partial report.
        HandleEntryChange("1030", failing, memo);
        EXPECT_EQ(failing.lines, before);
    }
}

} // namespace
} // namespace korvena
