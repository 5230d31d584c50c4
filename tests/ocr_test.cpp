// SPDX-License-Identifier: MIT
// What the label reader does without Tesseract: telling a picture from a text by its first
// bytes, the repair of recognised text, and the joining of two passes' words into mentions.
#include "ocr/label.h"
#include "ocr/picture.h"
#include "ocr/repair.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using namespace korvena;
using namespace korvena::ocr;

struct RepairCase
{
    const char *seen; // as recognition gave it
    const char *read; // after the repair
};

void PrintTo(const RepairCase &c, std::ostream *out)
{
    *out << '"' << c.seen << "\" -> \"" << c.read << '"';
}

class Repairs : public testing::TestWithParam<RepairCase>
{};

TEST_P(Repairs, giveWhatTheLabelPrinted)
{
    EXPECT_EQ(RepairUtf8(GetParam().seen), GetParam().read);
}

INSTANTIATE_TEST_SUITE_P(
    LookAlikes, Repairs,
    testing::Values(
        // E look-alikes before digits
        RepairCase{"(£330, €211)", "(E330, E211)"}, RepairCase{"F450", "E450"},
        RepairCase{"@102 $120 &621", "E102 E120 E621"}, RepairCase{"Ё322", "Е322"},
        RepairCase{"(¢-206)", "(E-206)"},
        // digit look-alikes after an E, in any place of the number
        RepairCase{"EЗ30", "E330"}, RepairCase{"Е33О", "Е330"}, RepairCase{"E/02", "E702"},
        RepairCase{"E]10", "E110"}, RepairCase{"E4O7", "E407"}, RepairCase{"E2l1", "E211"},
        RepairCase{"E-SOO", "E-SOO"}, RepairCase{"E95l", "E951"},
        // misread separators and a number split by a space
        RepairCase{"E.450", "E-450"}, RepairCase{"E.3 30", "E-330"}, RepairCase{"E 3 30", "E 330"},
        RepairCase{"E33 0", "E330"}, RepairCase{"E - 476", "E-476"}, RepairCase{"E:330", "E-330"},
        RepairCase{"E  330", "E-330"},
        // a prefix at a line's end with its digits on the next line
        RepairCase{"консервант (Е\n202)", "консервант (Е202)"}, RepairCase{"(E-\n211)", "(E211)"},
        RepairCase{"(E\n 3З0)", "(E330)"},
        // Cyrillic letters after the number
        RepairCase{"Е160а", "Е160a"}, RepairCase{"E150с,", "E150c,"}, RepairCase{"E160А", "E160a"},
        // quantities: the E before them becomes the estimated sign
        RepairCase{"e 500 г", "℮ 500 г"}, RepairCase{"Vitamin E 400 IU", "Vitamin ℮ 400 IU"},
        RepairCase{"Витамин Е 100\nмг", "Витамин ℮ 100\nмг"}, RepairCase{"e 250 g.", "℮ 250 g."},
        RepairCase{"е 450 r", "℮ 450 r"}, RepairCase{"E500g", "℮500g"},
        // left alone: words, prices, codes that are right, look-alikes on both sides
        RepairCase{"Ensure EOS Elbe", "Ensure EOS Elbe"},
        RepairCase{"£5 $3.50 €12", "£5 $3.50 €12"}, RepairCase{"£3З0", "£3З0"},
        RepairCase{"ЕЗЗО", "ЕЗЗО"}, RepairCase{"E330mg", "E330mg"},
        RepairCase{"E0330 E033", "E0330 E033"}, RepairCase{"ЗОЛОТО 330", "ЗОЛОТО 330"},
        RepairCase{"FE330", "FE330"}, RepairCase{"E 1 500", "E 1 500"},
        RepairCase{"Е\n\n330", "Е\n\n330"}, RepairCase{"E330", "E330"}));

struct SniffCase
{
    std::string head;
    std::string_view kind;
};

TEST(PictureKind, isToldByTheFirstBytes)
{
    using namespace std::string_literals;
    const std::vector<SniffCase> cases = {
        {"\x89PNG\r\n\x1a\n\0\0\0\rIHDR"s, "PNG"},
        {"\xff\xd8\xff\xe1\0\x18"s, "JPEG"},
        {"II*\0\x08\0\0\0"s, "TIFF"},
        {"MM\0*\0\0\0\x08"s, "TIFF"},
        {"GIF89a\x01\0"s, "GIF"},
        {"RIFF\x24\0\0\0WEBPVP8 "s, "WebP"},
        {"BM\x36\0\x0c\0\0\0\0\0\x36\0\0\0\x28\0\0\0"s, "BMP"},
        // HEIF as phones write it, whatever the file's name; other ISO media files are not.
        {"\0\0\0\x18"
         "ftypheic\0\0\0\0"s,
         "HEIC"},
        {"\0\0\0\x1c"
         "ftypmif1\0\0\0\0"s,
         "HEIC"},
        {"\0\0\0\x18"
         "ftypisom\0\0\0\0"s,
         ""},
        {"\0\0\0\x18"
         "ftyphei"s,
         ""},
        {"RIFF\x24\0\0\0WAVEfmt "s, ""},
        {"RIFX\x24\0\0\0WEBPVP8 "s, ""},
        {"BMW E330, E211 and more text"s, ""},
        {"\x89PNG"s, ""},
        {"Состав: E330"s, ""},
        {"\xff\xfe\x15\x04"s, ""},
        {""s, ""},
    };
    for (const SniffCase &c : cases) {
        const auto bytes =
            std::span(reinterpret_cast<const unsigned char *>(c.head.data()), c.head.size());
        EXPECT_EQ(PictureKind(bytes), c.kind) << testing::PrintToString(c.head);
    }
}

// Words of one line at the given places, each 20 pixels high and 10 a character wide.
Line line(int y, std::initializer_list<std::pair<const char *, float>> words, int x = 10)
{
    Line out;
    for (const auto &[text, confidence] : words) {
        int width = 0;
        for (const char c : std::string_view(text))
            width += (static_cast<unsigned char>(c) & 0xc0) == 0x80 ? 0 : 10;
        out.push_back({text, {x, y, width, 20}, confidence});
        x += width + 10;
    }
    return out;
}

std::vector<std::string> codes(const Label &label)
{
    std::vector<std::string> out;
    for (const LabelMention &mention : label.mentions)
        out.push_back(mention.code.text());
    return out;
}

using Codes = std::vector<std::string>;

TEST(ReadLabel, countsWhatBothPassesReadInOnePlaceOnce)
{
    Reading reading;
    reading.passes = {{line(10, {{"Состав:", 96}, {"E330,", 91}, {"Е211", 88}})},
                      {line(10, {{"CoctaB:", 40}, {"E330,", 93}, {"E211", 90}})}};
    const Label label = ReadLabel(reading);
    EXPECT_EQ(codes(label), (Codes{"330", "211"}));
    EXPECT_FALSE(label.unclear);
}

TEST(ReadLabel, keepsACodePrintedTwiceAndWhatOnlyOnePassRead)
{
    Reading reading;
    reading.passes = {
        {line(10, {{"E330", 91}, {"and", 96}, {"E330", 90}})},
        {line(10, {{"E330", 91}, {"and", 96}, {"E330", 90}}), line(40, {{"E202", 85}})}};
    EXPECT_EQ(codes(ReadLabel(reading)), (Codes{"330", "330", "202"}));
}

TEST(ReadLabel, takesTheSurerOfTwoReadingsOfOnePlace)
{
    for (const float second : {70.0f, 95.0f}) {
        Reading reading;
        reading.passes = {{line(10, {{"(E530)", 80}})}, {line(11, {{"(E330)", second}})}};
        EXPECT_EQ(codes(ReadLabel(reading)), Codes{second > 80 ? "330" : "530"}) << second;
    }
}

TEST(ReadLabel, takesWhatMostPassesReadInOnePlace)
{
    struct Case
    {
        std::vector<std::pair<const char *, float>> reads; // one a pass, in one place
        Codes codes;
    };
    const std::vector<Case> cases = {
        // A surer misreading between two that agree, and before them.
        {{{"(E330)", 70}, {"(E380)", 95}, {"(E330)", 70}}, {"330"}},
        {{{"(E380)", 95}, {"(E330)", 70}, {"(E330)", 70}}, {"330"}},
        // Three readings, none agreeing: the surest.
        {{{"(E330)", 70}, {"(E380)", 95}, {"(E336)", 80}}, {"380"}},
        // Two unsure readings agreeing give way to a sure one, the surest of theirs counting.
        {{{"(E239)", 67}, {"(E238)", 83}, {"(E239)", 50}}, {"238"}},
        {{{"(E239)", 50}, {"(E238)", 83}, {"(E239)", 71}}, {"239"}},
        {{{"(E239)", 67}, {"(E238)", 78}, {"(E239)", 60}}, {"239"}},
    };
    for (const Case &c : cases) {
        Reading reading;
        for (const auto &[text, confidence] : c.reads)
            reading.passes.push_back({line(10, {{text, confidence}})});
        EXPECT_EQ(codes(ReadLabel(reading)), c.codes) << c.reads[0].first << c.reads[1].first;
    }
}

TEST(ReadLabel, givesEachMentionTheBoxOfItsWordsAndItsNumbersConfidence)
{
    Reading reading;
    // "E 330" as two words; an E at a line's end whose digits open the next line.
    reading.passes = {{line(10, {{"acid", 97}, {"E", 60}, {"330,", 93}, {"salt", 96}}),
                       line(40, {{"colour", 95}, {"(E", 91}}), line(70, {{"102)", 89}})}};
    const Label label = ReadLabel(reading);
    ASSERT_EQ(codes(label), (Codes{"330", "102"}));
    const Box &first = label.mentions[0].box;
    EXPECT_EQ((std::vector{first.x, first.y, first.width, first.height}),
              (std::vector{60, 10, 60, 20}));
    EXPECT_EQ(label.mentions[0].confidence, 93); // the prefix's 60 does not count
    EXPECT_EQ(label.mentions[0].text, "E 330");
    const Box &second = label.mentions[1].box; // the digits' word alone, not both lines
    EXPECT_EQ((std::vector{second.x, second.y, second.width, second.height}),
              (std::vector{10, 70, 40, 20}));
    EXPECT_EQ(label.mentions[1].confidence, 89);
}

// An additive printed by name is read as one, with the box of its words and the least of their
// confidences; beside its own number, it is that number's mention.
TEST(ReadLabel, readsAdditivesWrittenByName)
{
    Reading reading;
    reading.passes = {{line(10, {{"Состав:", 96}, {"сахар,", 95}, {"лимонная", 90}}),
                       line(40, {{"кислота,", 80}, {"сорбат", 93}, {"калия", 94}, {"(E202).", 92}}),
                       line(70, {{"Ingredients:", 95}, {"Citric", 91}, {"acid.", 88}})}};
    const Label label = ReadLabel(reading);
    ASSERT_EQ(codes(label), (Codes{"330", "202", "330"}));
    EXPECT_EQ(label.mentions[0].kind, scan::MentionKind::Name);
    EXPECT_EQ(label.mentions[0].text, "лимонная\nкислота");
    EXPECT_EQ(label.mentions[0].confidence, 80);
    const Box &name = label.mentions[0].box; // from "лимонная" to "кислота", over two lines
    EXPECT_EQ((std::vector{name.x, name.y, name.width, name.height}),
              (std::vector{10, 10, 230, 50}));
    EXPECT_EQ(label.mentions[1].kind, scan::MentionKind::Number);
    EXPECT_EQ(label.mentions[2].kind, scan::MentionKind::Name);
}

TEST(ReadLabel, leavesOutACodeOnlyOnePassReadWithLittleConfidence)
{
    Reading reading;
    reading.passes = {{line(10, {{"E330,", 59}, {"E211,", 60}, {"E202", 45}})},
                      {line(10, {{"Sugar,", 90}, {"Salt,", 90}, {"E202", 40}})}};
    EXPECT_EQ(codes(ReadLabel(reading)), (Codes{"211", "202"}));
}

TEST(ReadLabel, keepsANumberTheCatalogueLacksOnlyWhenBothPassesReadIt)
{
    Reading reading;
    reading.passes = {{line(10, {{"E1442,", 95}, {"E1200", 95}})},
                      {line(10, {{"E1442,", 93}, {"salt", 90}})}};
    const Label label = ReadLabel(reading);
    ASSERT_EQ(codes(label), Codes{"1442"});
    EXPECT_EQ(label.mentions[0].record, nullptr);
}

TEST(ReadLabel, isUnclearWhenLittleWasReadClearly)
{
    struct Case
    {
        std::vector<Line> lines;
        bool unclear;
        Codes codes;
    };
    const std::vector<Case> cases = {
        {{}, true, {}},
        {{line(10, {{"~", 20}, {"ll", 35}, {"Tar", 62}, {"cle", 70}})}, true, {}},
        // Blanks and specks read with confidence are no words read clearly.
        {{line(10, {{" ", 95}, {"~~", 90}, {"|", 91}, {"Tar", 62}})}, true, {}},
        {{line(10, {{"Sugar,", 90}, {"salt,", 88}, {"water.", 91}})}, false, {}},
        // Four words of ten read clearly, and of sixteen.
        {{line(10, {{"Sugar,", 90}, {"salt,", 88}, {"water.", 91}, {"E330", 90}}),
          line(40, {{"~", 20}, {"ll", 35}, {"i:", 12}, {"cle", 20}, {"o", 10}, {"..", 30}})},
         false,
         {"330"}},
        {{line(10, {{"Sugar,", 90}, {"salt,", 88}, {"water.", 91}, {"E330", 90}}),
          line(40, {{"~", 20}, {"ll", 35}, {"i:", 12}, {"cle", 20}, {"o", 10}, {"..", 30}}),
          line(70, {{"~", 20}, {"ll", 35}, {"i:", 12}, {"cle", 20}, {"o", 10}, {"..", 30}})},
         true,
         {"330"}},
    };
    for (const Case &c : cases) {
        Reading reading;
        reading.passes = {c.lines, {}};
        const Label label = ReadLabel(reading);
        EXPECT_EQ(label.unclear, c.unclear) << c.lines.size();
        EXPECT_EQ(codes(label), c.codes) << c.lines.size();
    }
}

TEST(ReadLabel, isUnclearWithoutCodesWhereNoIngredientListWasSeen)
{
    struct Case
    {
        bool ingredientsFound;
        std::vector<Line> lines;
        bool unclear;
    };
    const Line words = line(10, {{"Sugar,", 90}, {"salt,", 88}, {"water.", 91}});
    const Line withCode = line(10, {{"Sugar,", 90}, {"salt,", 88}, {"E330.", 91}});
    const std::vector<Case> cases = {
        {true, {words}, false},
        {false, {words}, true},
        // A code read is read, list or no list.
        {false, {withCode}, false},
        {true, {withCode}, false},
    };
    for (const Case &c : cases) {
        Reading reading;
        reading.passes = {c.lines, c.lines};
        reading.ingredientsFound = c.ingredientsFound;
        EXPECT_EQ(ReadLabel(reading).unclear, c.unclear)
            << c.ingredientsFound << " " << c.lines[0][2].text;
    }
}

TEST(ReadLabel, isUnclearWithoutCodesWhereTheBlockItselfReadUnclearly)
{
    struct Case
    {
        int blockPass;
        Line second; // what the second pass read
        bool unclear;
    };
    const Line clear = line(10, {{"Состав:", 96}, {"сахар,", 91}, {"соль,", 90}, {"вода.", 92}});
    const Line garbled = line(10, {{"Шкакасс", 0}, {"8D", 24}, {"saz", 54}, {"соль,", 90}});
    const Line garbledCode = line(10, {{"Шкакасс", 0}, {"8D", 24}, {"saz", 54}, {"E330", 90}});
    const std::vector<Case> cases = {
        {1, clear, false},
        {1, garbled, true},
        // Which pass read the block matters: another pass's garble is no doubt.
        {0, garbled, false},
        {-1, garbled, false},
        // A code read is read, however garbled the rest.
        {1, garbledCode, false},
    };
    for (const Case &c : cases) {
        Reading reading;
        reading.passes = {{clear}, {c.second}};
        reading.blockPass = c.blockPass;
        EXPECT_EQ(ReadLabel(reading).unclear, c.unclear) << c.blockPass << " " << c.second[0].text;
    }
}

} // namespace
