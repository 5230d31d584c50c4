// SPDX-License-Identifier: MIT
// The output formats of korvena-cli, on texts the catalogue never holds: CSV quoting and JSON
// escaping must hold for any text, not only for today's report lines.
#include "formats.h"

#include <gtest/gtest.h>

namespace {

using namespace korvena;
using namespace korvena::cli;

TEST(Csv, QuotesOnlyTheFieldsThatNeedIt)
{
    const std::pair<const char *, const char *> cases[] = {
        {"Краситель.", "Краситель."},
        {"", ""},
        {"a,b", "\"a,b\""},
        {"say \"E-102\"", "\"say \"\"E-102\"\"\""},
        {"two\r\nlines", "\"two\r\nlines\""},
        {"line\n", "\"line\n\""},
        {"a\tb", "a\tb"},
    };
    for (const auto &[field, written] : cases)
        EXPECT_EQ(CsvField(field), written) << field;
}

TEST(Tables, RowsHoldFiveFieldsWithAnEmptySecondStatus)
{
    const AdditiveRecord &e123 = *FindRecord("123");
    EXPECT_EQ(TableRow(e123, Format::Tsv),
              "123\tПищевая добавка E-123\tКраситель.\tЗапрещенная пищевая добавка\tОчень "
              "опасная!\n");
    EXPECT_EQ(TableRow(*FindRecord("102"), Format::Csv),
              "102,Пищевая добавка E-102,Краситель.,Опасная пищевая добавка.,\r\n");
    EXPECT_EQ(TableHeader(Format::Csv), "code,title,category,status1,status2\r\n");
    EXPECT_EQ(TableHeader(Format::Tsv), "code\ttitle\tcategory\tstatus1\tstatus2\n");
}

TEST(Text, ReportsAreSeparatedByOneEmptyLine)
{
    const AdditiveRecord &e102 = *FindRecord("102");
    EXPECT_EQ(TextRecord(e102, Format::Text, true),
              "Пищевая добавка E-102\nКраситель.\nОпасная пищевая добавка.\n");
    EXPECT_EQ(TextRecord(e102, Format::Text, false),
              "\nПищевая добавка E-102\nКраситель.\nОпасная пищевая добавка.\n");
    EXPECT_EQ(TextRecord(*FindRecord("160d"), Format::Codes, false), "160d\n");
}

TEST(Json, EscapesFileNamesAndKeepsBadBytesReadable)
{
    const std::vector<Found> found = {
        {FindRecord("330"), {{"a \"b\"\\\xFF.txt", 2, 9, "Е330"}, {"-", 1, 1, "E330"}}}};
    EXPECT_EQ(JsonRecords(found, true), R"([
  {
    "code": "330",
    "title": "Пищевая добавка E-330",
    "category": "Антиокислитель.",
    "status": [
      "Вызывает раковые заболевания."
    ],
    "mentions": [
      {
        "file": "a \"b\"\\�.txt",
        "line": 2,
        "column": 9,
        "text": "Е330"
      },
      {
        "file": "-",
        "line": 1,
        "column": 1,
        "text": "E330"
      }
    ]
  }
]
)");
    EXPECT_EQ(JsonRecords({}, true), "[]\n");
}

} // namespace
