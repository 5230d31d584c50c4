// SPDX-License-Identifier: MIT
// The output formats of korvena-cli, on texts the catalogue never holds: CSV quoting and JSON
// escaping must hold for any text, not only for today's report lines.
#include "cli/formats.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>

namespace {

using namespace korvena;
using namespace std::string_literals;
using namespace korvena::cli;

// Checks the exact text korvena-cli's formatters write. The row, record and facts tests hand
// catalogue records straight to TableRow, TextRecord, JsonRecords or FactsText. The printer tests
// build mentions with `at`, or by hand for pictures, and send them through `printed`, which plays
// the part of a scan: it makes a printer, gives it each mention, closes each input and finishes.
// Expected strings hold real catalogue texts, so a change to those records changes them too.
// Outputs are compared whole, save for a few long rows, facts and JSON values that are checked in
// part.
TEST(Csv, QuotesOnlyTheFieldsThatNeedIt)
{
    // A comma, a quote, CR or LF puts the field in quotes; a tab does not, since it separates
    // nothing in CSV. Quotes inside are doubled, so the value ending in E-102" closes with three:
    // two for the quote itself and one for the field.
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

// The report's five fields first, as they always were, then the facts' seventeen.
TEST(Tables, RowsHoldTheReportThenTheFacts)
{
    // A row has 22 fields and so 21 separators. For 108, three tabs part the first four fields,
    // the one written after the status leads to the empty second status, and these 17 each open an
    // empty fact.
    const std::string noFacts(17, '\t');
    EXPECT_EQ(TableRow(*FindRecord("108"), Format::Tsv),
              "108\tПищевая добавка E-108\tКраситель.\tРазрешена к применению.\t" + noFacts + "\n");
    // Empty fields keep their places: six commas stand before Maltol because name_en is the
    // seventh column, and eight follow the second yes to reach the twenty-second. CSV rows end in
    // CRLF, TSV rows in LF alone.
    EXPECT_EQ(TableRow(*FindRecord("636"), Format::Csv),
              "636,Пищевая добавка E-636,Усилитель вкуса и аромата.,Разрешена к применению.,,"
              ",Maltol,,,,,,yes,yes,,,,,,,,\r\n");
    // A name of each language; CSV fields quoted for their commas.
    EXPECT_TRUE(
        TableRow(*FindRecord("330"), Format::Csv)
            .starts_with(
                "330,Пищевая добавка E-330,Антиокислитель.,Вызывает раковые "
                "заболевания.,,Лимонная кислота,Citric acid,лимонная кислота,"
                "Лимон қышқылы,Лімонная кіслата,Citronensäure,\"antioxidant,sequestrant\",yes,"
                "yes,2013-04-09,http://dx.doi.org/10.2903/j.efsa.2013.3152,"
                "\"Scientific Opinion on the safety evaluation"));
    // No ADI set, said so.
    EXPECT_EQ(TableRow(*FindRecord("172"), Format::Tsv),
              "172\tПищевая добавка E-172\tКраситель.\tРазрешена к применению.\t\t"
              "Оксид железа желтый\tIron oxides and iron hydroxides\t\t\t\tEisenoxide und "
              "Eisenhydroxide\tcolour\tyes\tyes\t\t\t"
              "\t\tno\t\t\tQ3045754\n");
    // A second status line.
    EXPECT_TRUE(TableRow(*FindRecord("123"), Format::Tsv)
                    .starts_with("123\tПищевая добавка E-123\tКраситель.\tЗапрещенная пищевая "
                                 "добавка\tОчень опасная!\t\tAmaranth\t"));
    // The header must name the columns in the order TableRow fills them. A new fact column means
    // changing this string, the 17 above and each whole row in this test.
    EXPECT_EQ(TableHeader(Format::Csv),
              "code,title,category,status1,status2,name_ru,name_en,name_uk,name_kk,name_be,name_de,"
              "classes,vegan,vegetarian,efsa_date,efsa_url,efsa_title,efsa_adi,"
              "efsa_adi_established,efsa_overexposure_risk,efsa_exposed_groups,wikidata\r\n");
    EXPECT_TRUE(
        TableHeader(Format::Tsv).starts_with("code\ttitle\tcategory\tstatus1\tstatus2\tname_ru\t"));
}

TEST(Text, ReportsAreSeparatedByOneEmptyLine)
{
    // The result of FindRecord is dereferenced unchecked here and in the other tests that need a
    // record, so the code has to be one the catalogue holds.
    const AdditiveRecord &e102 = *FindRecord("102");
    // The last argument tells whether this is the first report. The empty line is written before
    // every later report, not after each one, so the output never ends in a spare empty line.
    EXPECT_EQ(TextRecord(&e102, "102", Format::Text, true),
              "Пищевая добавка E-102\nКраситель.\nОпасная пищевая добавка.\n");
    EXPECT_EQ(TextRecord(&e102, "102", Format::Text, false),
              "\nПищевая добавка E-102\nКраситель.\nОпасная пищевая добавка.\n");
    // Codes stand one to a line: even a record that is not the first gets no empty line before it.
    EXPECT_EQ(TextRecord(FindRecord("160d"), "160d", Format::Codes, false), "160d\n");
    // With no record, the title is built from the code passed beside it, which is why TextRecord
    // takes both.
    EXPECT_EQ(TextRecord(nullptr, "1442", Format::Text, false),
              "\nПищевая добавка E-1442\nНет в каталоге.\n");
    EXPECT_EQ(TextRecord(nullptr, "1442", Format::Codes, true), "1442\n");
}

// Runs mentions through the printer of `settings` and returns what it wrote.
std::string printed(const PrintSettings &settings, const std::vector<Mention> &mentions,
                    std::vector<Next> *answers = nullptr)
{
    // Declared before the printer because the sink refers to it: locals are destroyed in reverse
    // order, so the string outlives the printer.
    std::string written;
    auto printer = MakePrinter(settings, [&](std::string_view text) {
        written += text;
        return true;
    });
    // Name of the input now open; empty means none has been opened. A mention with an empty file
    // name would therefore never have its input closed.
    std::string_view file;
    for (const Mention &mention : mentions) {
        // A change of name ends the previous input before the new one's first mention is printed.
        // Mentions of one file must stand together: a.txt, b.txt, a.txt would be closed as three
        // inputs.
        if (!file.empty() && mention.file != file)
            printer->endInput(file);
        file = mention.file;
        // The answer is recorded but not obeyed. Mentions keep coming after SkipInput or Stop, so
        // the summaries must themselves hold back repeated output: a.txt has three mentions and is
        // still listed once.
        const Next next = printer->mention(mention);
        if (answers)
            answers->push_back(next);
    }
    // No later mention closes the last input, so it is closed here. For an empty list the loop
    // never ran and there is nothing to close.
    if (!file.empty())
        printer->endInput(file);
    // Needed even when there were no mentions: JSON still owes its empty array, "[]".
    printer->finish();
    return written;
}

// Builds a mention found in text. Value initialisation leaves the fields not set here at their
// defaults, so no box, confidence or charset is printed, and "by" comes out as "number".
Mention at(std::string_view file, std::uint64_t line, std::uint64_t column, std::string_view text,
           std::string_view code)
{
    Mention mention{};
    mention.file = file;
    mention.line = line;
    mention.column = column;
    // The two columns agree only where the text before the mention is ASCII. A test that needs
    // them to differ sets byteColumn afterwards.
    mention.byteColumn = column;
    mention.text = text;
    mention.code = code;
    // Null for a code the catalogue lacks, such as 1442. The code itself stays in the mention, so
    // the text formats can still print its number.
    mention.record = FindRecord(code);
    return mention;
}

TEST(Json, EscapesFileNamesAndKeepsBadBytesReadable)
{
    PrintSettings json;
    json.format = Format::Json;
    // Both mentions are of 330, so they share one record object though they come from different
    // files. The byte 0xFF is not valid UTF-8 and comes out as U+FFFD, while each mention's text
    // is kept as it was written.
    EXPECT_EQ(
        printed(json, {at("a \"b\"\\\xFF.txt", 2, 9, "Е330", "330"), at("-", 1, 1, "E330", "330")}),
        R"([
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
        "text": "Е330",
        "by": "number"
      },
      {
        "file": "-",
        "line": 1,
        "column": 1,
        "text": "E330",
        "by": "number"
      }
    ]
  }
]
)");
    EXPECT_EQ(printed(json, {}), "[]\n");
}

// Strings are escaped as the JSON library escapes them: every ASCII control character, quotes
// and backslashes, characters of two to four bytes as they are, and bytes that are no UTF-8 as
// U+FFFD.
TEST(Json, EscapesAsTheLibraryDoes)
{
    std::string ascii;
    // Takes in 1 to 0x7E; 0x7F is in the next string. The bound has to stay below 0x7F: where char
    // is signed, no char exceeds 0x7F, and a loop including it would never end.
    for (char c = 1; c < 0x7F; ++c)
        ascii += c;
    PrintSettings lines;
    lines.format = Format::Jsonl;
    // The second name holds characters of two, three and four bytes. The third holds a stray 0xFF,
    // a lead byte 0xC3 followed by a plain b, and a three-byte character cut off at the end. Its
    // literal is split because a b straight after \xC3 would be read as another hex digit.
    for (const std::string &file : {ascii, std::string("\x7F \"\\ Е330 € 😀"),
                                    std::string("a\xFF\xC3"
                                                "b\xE2\x82")}) {
        const std::string line = printed(lines, {at(file, 1, 1, "E330", "330")});
        // The arguments ask for one line (-1), non-ASCII characters left as they are (false) and
        // bad bytes replaced. The library's default handler would throw on the third name instead.
        const std::string expected =
            nlohmann::json(file).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        // The opening {"file": is 8 characters, so the comparison ends with the closing quote of
        // the name and leaves the other fields alone.
        EXPECT_EQ(line.substr(0, 8 + expected.size()), "{\"file\":" + expected) << line;
    }
}

// The packed mentions come back as they went in: numbers past one byte of the packing, a
// picture's box and confidence instead of a line and column, the charset, a code the catalogue
// lacks, and records in the order of their first mention. JSON Lines writes the same fields.
TEST(Json, MentionsComeBackAsTheyWentIn)
{
    PrintSettings json;
    json.format = Format::Json;
    // The line is past what a signed 32-bit number holds (2147483647) and the column past one byte
    // (255), so a packing that cut either short would show.
    Mention far = at("big.txt", 4000000000, 300, "E-102", "102");
    far.charset = "KOI8-R";
    // Built without `at`, so its line and column stay zero and the output has neither. The
    // confidence 0.5 is exact in binary and prints without rounding digits.
    Mention picture{};
    picture.file = "label.png";
    picture.box = Box{12, 700, 130, 40};
    picture.confidence = 0.5;
    picture.text = "E330";
    picture.code = "330";
    picture.record = FindRecord("330");
    Mention unknown = at("big.txt", 5, 1, "E1442", "1442");
    PrintSettings lines;
    lines.format = Format::Jsonl;
    EXPECT_EQ(
        printed(lines, {far, picture}),
        R"({"file":"big.txt","line":4000000000,"column":300,"text":"E-102","by":"number","code":"102","title":"Пищевая добавка E-102","category":"Краситель.","status":["Опасная пищевая добавка."],"charset":"KOI8-R"}
{"file":"label.png","box":{"x":12,"y":700,"width":130,"height":40},"confidence":0.5,"text":"E330","by":"number","code":"330","title":"Пищевая добавка E-330","category":"Антиокислитель.","status":["Вызывает раковые заболевания."]}
)");
    // Grouping moves code, title, category and status from the mention to its record. The unknown
    // code's group has null for them, and its number survives only in the mention's text.
    const std::string text = printed(json, {far, picture, unknown});
    EXPECT_EQ(text, R"([
  {
    "code": "102",
    "title": "Пищевая добавка E-102",
    "category": "Краситель.",
    "status": [
      "Опасная пищевая добавка."
    ],
    "mentions": [
      {
        "file": "big.txt",
        "line": 4000000000,
        "column": 300,
        "text": "E-102",
        "by": "number",
        "charset": "KOI8-R"
      }
    ]
  },
  {
    "code": "330",
    "title": "Пищевая добавка E-330",
    "category": "Антиокислитель.",
    "status": [
      "Вызывает раковые заболевания."
    ],
    "mentions": [
      {
        "file": "label.png",
        "box": {
          "x": 12,
          "y": 700,
          "width": 130,
          "height": 40
        },
        "confidence": 0.5,
        "text": "E330",
        "by": "number"
      }
    ]
  },
  {
    "code": null,
    "title": null,
    "category": null,
    "status": [],
    "mentions": [
      {
        "file": "big.txt",
        "line": 5,
        "column": 1,
        "text": "E1442",
        "by": "number"
      }
    ]
  }
]
)");
}

// The report's fields as they always were, then "facts": null where the source has no entry.
TEST(JsonRecords, ArrayAndLinesOfTheSameRecords)
{
    // One record without facts and one with few. For 636, languages without a name are left out of
    // "names", whereas missing EFSA values are null and missing lists are empty.
    const std::vector<const AdditiveRecord *> records = {FindRecord("108"), FindRecord("636")};
    EXPECT_EQ(
        JsonRecords(records, Format::Jsonl),
        "{\"code\":\"108\",\"title\":\"Пищевая добавка E-108\",\"category\":\"Краситель.\","
        "\"status\":[\"Разрешена к применению.\"],\"facts\":null}\n"
        "{\"code\":\"636\",\"title\":\"Пищевая добавка E-636\",\"category\":\"Усилитель вкуса и "
        "аромата.\",\"status\":[\"Разрешена к применению.\"],\"facts\":{\"names\":{\"en\":["
        "\"Maltol\"]},\"classes\":[],\"vegan\":\"yes\",\"vegetarian\":\"yes\",\"efsa\":{"
        "\"date\":null,\"url\":null,\"title\":null,\"adi\":null,\"adi_established\":null,"
        "\"overexposure_risk\":null,\"exposed_groups\":[]},\"wikidata\":null,\"source\":\"Open "
        "Food Facts, ODbL\"}}\n");
    EXPECT_EQ(JsonRecords({FindRecord("108")}, Format::Json), R"([
  {
    "code": "108",
    "title": "Пищевая добавка E-108",
    "category": "Краситель.",
    "status": [
      "Разрешена к применению."
    ],
    "facts": null
  }
]
)");
    // An empty list is still a whole JSON document, written on one line.
    EXPECT_EQ(JsonRecords({}, Format::Json), "[]\n");
    // A code the catalogue lacks has no facts either.
    EXPECT_EQ(JsonRecords({nullptr}, Format::Jsonl, {"1442"}),
              "{\"code\":null,\"number\":\"1442\",\"title\":null,\"category\":null,"
              "\"status\":[],\"facts\":null}\n");
}

TEST(JsonRecords, FactsOfEveryKind)
{
    // Read back through the library, so key order and spacing do not matter here. A single record
    // in JSON Lines is one object and parses as it stands; `at` throws on a missing key, which
    // fails the test.
    const auto text = JsonRecords({FindRecord("200")}, Format::Jsonl);
    const auto facts = nlohmann::json::parse(text).at("facts");
    EXPECT_EQ(facts.at("names").at("ru").at(0), "сорбиновая кислота");
    EXPECT_EQ(facts.at("names").at("en").at(0), "Sorbic acid");
    EXPECT_EQ(facts.at("names").at("uk").at(0), "Сорбінова кислота");
    EXPECT_FALSE(facts.at("names").contains("kk"));
    EXPECT_EQ(facts.at("classes"), nlohmann::json::array({"preservative"}));
    const auto &efsa = facts.at("efsa");
    EXPECT_EQ(efsa.at("date"), "2015-06-30");
    // The intake is a string, not a number: comparing it with 3 would fail.
    EXPECT_EQ(efsa.at("adi"), "3");
    EXPECT_EQ(efsa.at("adi_established"), "yes");
    EXPECT_EQ(efsa.at("overexposure_risk"), "high");
    EXPECT_EQ(efsa.at("exposed_groups"),
              nlohmann::json::array({"adults", "elderly", "adolescents", "children", "toddlers"}));
    EXPECT_EQ(facts.at("wikidata"), "Q407131");
}

// The facts of show's text, in English (no message catalogue in the tests), each labelled.
TEST(Text, FactsAfterTheReport)
{
    // Each text is the expected beginning, not always the whole. The one for 102 stops after its
    // function, leaving its later facts unchecked.
    const std::pair<std::string_view, std::string> cases[] = {
        {"108", "Open Food Facts has no entry for E-108.\n"},
        {"636", "Name: Maltol\nVegan: yes\nVegetarian: yes\nSource: Open Food Facts, ODbL\n"},
        // the source's placeholder name is no name
        {"105", "Vegan: yes\nVegetarian: yes\nSource: Open Food Facts, ODbL\n"},
        {"172", "Name: Iron oxides and iron hydroxides\nFunction: colour\nVegan: yes\n"
                "Vegetarian: yes\nAcceptable daily intake: none set\nWikidata: Q3045754\n"
                "Source: Open Food Facts, ODbL\n"},
        {"200", "Name: Sorbic acid\nFunction: preservative\nVegan: yes\nVegetarian: yes\n"
                "EFSA evaluation: 2015-06-30, \"Scientific Opinion on the re‐evaluation of sorbic "
                "acid (E 200), potassium sorbate (E 202) and calcium sorbate (E 203) as food "
                "additives\"\nEFSA opinion: "
                "https://efsa.onlinelibrary.wiley.com/doi/epdf/10.2903/j.efsa.2015.4144\n"
                "Acceptable daily intake: 3 mg per kg of body weight a day\n"
                "Risk of intake above the ADI: high (mean intake above the ADI: adults, the "
                "elderly, adolescents, children, toddlers)\nWikidata: Q407131\n"
                "Source: Open Food Facts, ODbL\n"},
        {"102", "Name: Tartrazine\nOther names: Yellow 5, Yellow number 5, Yellow no 5, Yellow "
                "no5, FD&C Yellow 5, FD&C Yellow no 5, FD&C Yellow no5, FD and C Yellow no. 5, "
                "FD and C Yellow 5, Yellow 5 lake\nFunction: colour\n"},
    };
    for (const auto &[code, text] : cases) {
        const std::string facts = FactsText(*FindRecord(code));
        // Cuts the facts to the length of the expected text. Facts that are shorter stay shorter
        // and fail the comparison; extra lines after the expected ones pass.
        EXPECT_EQ(facts.substr(0, text.size()), text) << code;
    }
}

// Every printer of scan on the same mentions of two files: a.txt mentions 330 twice and 1442
// (no catalogue code), b.txt mentions 102.
TEST(Printers, EachFormatAndSummary)
{
    // The second mention of 330 comes after 1442, so text and codes must remember every code
    // already printed, not just the last one, to write 330 once.
    const std::vector<Mention> mentions = {
        at("a.txt", 1, 5, "Е330", "330"), at("a.txt", 2, 1, "E1442", "1442"),
        at("a.txt", 3, 7, "e-330", "330"), at("b.txt", 1, 1, "E102", "102")};
    struct Case
    {
        const char *name;
        Format format;
        Summary summary;
        bool color;
        bool null;
        // A std::string, because some outputs hold NUL bytes: a C string would end at the first.
        // Those literals carry the s suffix, and are split after \0 where a digit follows, since
        // \0 and 3 together would be read as one octal escape.
        std::string written;
    };
    // A summary outweighs the format: counting under JSON still writes plain names and numbers.
    // The count for a.txt is 3, repeats and the unknown 1442 included. With nullSeparated, NUL
    // follows the file name in place of the colon or line end, and the rest of the line is
    // unchanged.
    const Case cases[] = {
        {"text", Format::Text, Summary::None, false, false,
         "Пищевая добавка E-330\nАнтиокислитель.\nВызывает раковые заболевания.\n\n"
         "Пищевая добавка E-1442\nНет в каталоге.\n\n"
         "Пищевая добавка E-102\nКраситель.\nОпасная пищевая добавка.\n"},
        {"codes", Format::Codes, Summary::None, false, false, "330\n1442\n102\n"},
        {"jsonl", Format::Jsonl, Summary::None, false, false,
         R"({"file":"a.txt","line":1,"column":5,"text":"Е330","by":"number","code":"330","title":"Пищевая добавка E-330","category":"Антиокислитель.","status":["Вызывает раковые заболевания."]}
{"file":"a.txt","line":2,"column":1,"text":"E1442","by":"number","code":null,"title":null,"category":null,"status":[]}
{"file":"a.txt","line":3,"column":7,"text":"e-330","by":"number","code":"330","title":"Пищевая добавка E-330","category":"Антиокислитель.","status":["Вызывает раковые заболевания."]}
{"file":"b.txt","line":1,"column":1,"text":"E102","by":"number","code":"102","title":"Пищевая добавка E-102","category":"Краситель.","status":["Опасная пищевая добавка."]}
)"},
        {"grep", Format::Grep, Summary::None, false, false,
         "a.txt:1:5: Е330 -> E-330 Пищевая добавка E-330\n"
         "a.txt:2:1: E1442 -> E-1442 Нет в каталоге.\n"
         "a.txt:3:7: e-330 -> E-330 Пищевая добавка E-330\n"
         "b.txt:1:1: E102 -> E-102 Пищевая добавка E-102\n"},
        {"grep coloured", Format::Grep, Summary::None, true, true,
         "\x1b[35ma.txt\x1b[0m\0\x1b[32m1\x1b[0m:\x1b[32m5\x1b[0m: \x1b[1;31mЕ330\x1b[0m -> E-330 "
         "Пищевая добавка E-330\n"s},
        {"count", Format::Text, Summary::Count, false, false, "a.txt:3\nb.txt:1\n"},
        {"count null", Format::Json, Summary::Count, false, true,
         "a.txt\0"
         "3\nb.txt\0"
         "1\n"s},
        {"files", Format::Grep, Summary::FilesWithMatches, false, false, "a.txt\nb.txt\n"},
        {"files null", Format::Text, Summary::FilesWithMatches, false, true, "a.txt\0b.txt\0"s},
        {"quiet", Format::Jsonl, Summary::Quiet, false, false, ""},
    };
    for (const Case &c : cases) {
        PrintSettings settings;
        settings.format = c.format;
        settings.summary = c.summary;
        settings.color = c.color;
        settings.nullSeparated = c.null;
        // If coloured output had no newline, find would give npos, adding 1 would wrap to 0, and
        // the erase would empty the string: the case fails on the comparison and does not throw.
        std::string written = printed(settings, mentions);
        // The coloured case checks its first line alone.
        if (c.color)
            written.erase(written.find('\n') + 1);
        EXPECT_EQ(written, c.written) << c.name;
    }
}

// A mention wrapped over a line break stays on its one grep line.
TEST(Printers, GrepKeepsAMentionOnOneLine)
{
    // Each kind of line break, LF, CRLF and a lone CR, becomes a single space, so the two bytes of
    // CRLF do not leave two spaces.
    const std::vector<Mention> mentions = {at("a.txt", 1, 5, "Е\n202", "202"),
                                           at("a.txt", 2, 1, "Е-\r\n211", "211"),
                                           at("a.txt", 4, 1, "E\r330", "330")};
    PrintSettings settings;
    settings.format = Format::Grep;
    EXPECT_EQ(printed(settings, mentions), "a.txt:1:5: Е 202 -> E-202 Пищевая добавка E-202\n"
                                           "a.txt:2:1: Е- 211 -> E-211 Пищевая добавка E-211\n"
                                           "a.txt:4:1: E 330 -> E-330 Пищевая добавка E-330\n");
}

// "Соль Е330": grep gives the byte column editors jump to, JSON Lines the character column.
TEST(Printers, GrepColumnsAreBytesJsonColumnsCharacters)
{
    // Four letters and a space put the mention at character 6. Each Cyrillic letter takes two
    // bytes in UTF-8, so 8 + 1 bytes stand before it and its byte column is 10.
    Mention mention = at("a.txt", 2, 6, "Е330", "330");
    mention.byteColumn = 10;
    PrintSettings settings;
    settings.format = Format::Grep;
    EXPECT_EQ(printed(settings, {mention}), "a.txt:2:10: Е330 -> E-330 Пищевая добавка E-330\n");
    settings.format = Format::Jsonl;
    EXPECT_NE(printed(settings, {mention}).find(R"("line":2,"column":6,)"), std::string::npos);
}

// What a printer answers: -l is done with an input at its first mention, -q with everything.
TEST(Printers, SummariesStopReadingEarly)
{
    const std::vector<Mention> mentions = {at("a.txt", 1, 1, "E330", "330")};
    // Shared by the three runs, each adding one answer for the single mention, so the order of the
    // runs is the order expected below. Counting answers More because it needs every mention.
    std::vector<Next> answers;
    PrintSettings settings;
    settings.summary = Summary::FilesWithMatches;
    printed(settings, mentions, &answers);
    settings.summary = Summary::Quiet;
    printed(settings, mentions, &answers);
    settings.summary = Summary::Count;
    printed(settings, mentions, &answers);
    EXPECT_EQ(answers, (std::vector<Next>{Next::SkipInput, Next::Stop, Next::More}));
}

} // namespace
