// SPDX-License-Identifier: MIT
// Label pictures rendered here with ImageMagick and Debian's fonts, from easy to hard, read by
// Tesseract: each must give exactly the codes it prints, no more.
#include "ocr/label.h"
#include "ocr/recognizer.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <vector>

namespace {

using namespace korvena::ocr;

struct PictureCase
{
    const char *name;
    std::vector<const char *> lines;
    const char *font;
    int points;                        // x-height is about half of it
    std::vector<const char *> ground;  // ImageMagick options for the colours, before the text
    std::vector<const char *> effects; // and for the distortions, after it
    const char *format;
    std::vector<std::string> codes; // in any order
    bool unclear = false;
    int orientation = 0; // an EXIF orientation written into the JPEG file, 0 for none
};

void PrintTo(const PictureCase &c, std::ostream *out)
{
    *out << c.name;
}

std::string shellQuoted(std::string_view argument)
{
    std::string out = "'";
    for (const char c : argument)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// Renders the case's picture; the file's name, or "" when ImageMagick failed.
std::string render(const PictureCase &c)
{
    const std::string path = testing::TempDir() + "korvena-label-" + c.name + "." + c.format;
    // The noise is the same at every run.
    std::string command = shellQuoted(KORVENA_CONVERT) + " -seed 1";
    for (const char *option : c.ground)
        command += " " + shellQuoted(option);
    if (!c.lines.empty()) {
        command += std::string(" -font ") + c.font + " -pointsize " + std::to_string(c.points);
        command += " '(' -gravity West";
        for (const char *line : c.lines)
            command += " " + shellQuoted(std::string("label:") + line);
        command += " -append ')' -border " + std::to_string(c.points);
    }
    for (const char *option : c.effects)
        command += " " + shellQuoted(option);
    command += " " + shellQuoted(path);
    return std::system(command.c_str()) == 0 ? path : "";
}

// A JPEG file's EXIF segment that holds nothing but the orientation, big- or little-endian as
// different cameras write it; placed right after the start-of-image marker.
std::vector<unsigned char> withOrientation(std::vector<unsigned char> jpeg, int orientation,
                                           bool little)
{
    const auto u16 = [&](unsigned v) {
        return little ? std::vector<unsigned char>{static_cast<unsigned char>(v & 0xff),
                                                   static_cast<unsigned char>(v >> 8)}
                      : std::vector<unsigned char>{static_cast<unsigned char>(v >> 8),
                                                   static_cast<unsigned char>(v & 0xff)};
    };
    std::vector<unsigned char> exif = {0xff, 0xe1, 0, 34, 'E', 'x', 'i', 'f', 0, 0};
    const auto put = [&](const std::vector<unsigned char> &bytes) {
        exif.insert(exif.end(), bytes.begin(), bytes.end());
    };
    put(little ? std::vector<unsigned char>{'I', 'I'} : std::vector<unsigned char>{'M', 'M'});
    put(u16(42));
    put(little ? std::vector<unsigned char>{8, 0, 0, 0} : std::vector<unsigned char>{0, 0, 0, 8});
    put(u16(1));     // one entry:
    put(u16(0x112)); // the orientation,
    put(u16(3));     // a short,
    put(little ? std::vector<unsigned char>{1, 0, 0, 0} : std::vector<unsigned char>{0, 0, 0, 1});
    put(u16(unsigned(orientation)));
    put({0, 0, 0, 0, 0, 0}); // the value's padding and no next directory
    jpeg.insert(jpeg.begin() + 2, exif.begin(), exif.end());
    return jpeg;
}

class LabelPictures : public testing::TestWithParam<PictureCase>
{
protected:
    static void SetUpTestSuite()
    {
        OpenFailure failure;
        recognizer_ = Recognizer::Open(failure).release();
    }
    static void TearDownTestSuite()
    {
        delete recognizer_;
        recognizer_ = nullptr;
    }
    static Recognizer *recognizer_;
};

Recognizer *LabelPictures::recognizer_ = nullptr;

TEST_P(LabelPictures, giveTheCodesTheyPrint)
{
    ASSERT_TRUE(recognizer_) << "Tesseract did not start with the Russian and English models";
    const PictureCase &c = GetParam();
    const std::string path = render(c);
    ASSERT_FALSE(path.empty()) << "ImageMagick could not render " << c.name;
    std::ifstream in(path, std::ios::binary);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), {});
    std::filesystem::remove(path);
    if (c.orientation)
        bytes = withOrientation(std::move(bytes), c.orientation, c.orientation == 8);
    Reading reading;
    ASSERT_TRUE(recognizer_->read(bytes, reading));
    const Label label = ReadLabel(reading);
    std::vector<std::string> found;
    for (const LabelMention &mention : label.mentions)
        found.push_back(mention.code.text());
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    std::vector<std::string> expected = c.codes;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(found, expected);
    EXPECT_EQ(label.unclear, c.unclear);
    for (const LabelMention &mention : label.mentions) {
        EXPECT_TRUE(mention.box.x >= 0 && mention.box.y >= 0 && mention.box.width > 0 &&
                    mention.box.height > 0 && mention.box.x + mention.box.width <= reading.width &&
                    mention.box.y + mention.box.height <= reading.height)
            << mention.text << " outside the picture";
    }
}

using Options = std::vector<const char *>;
const Options kWhite = {"-background", "white", "-fill", "black"};

INSTANTIATE_TEST_SUITE_P(
    Rendered, LabelPictures,
    testing::Values(
        // Easy: straight, dark on light, x-height 13 to 20 pixels.
        PictureCase{"easy_russian",
                    {"Состав: вода, сахар, регулятор", "кислотности (E330, Е331),",
                     "консервант Е-211, соль."},
                    "DejaVu-Sans",
                    28,
                    kWhite,
                    {},
                    "png",
                    {"330", "331", "211"}},
        PictureCase{"easy_english",
                    {"Ingredients: sugar, emulsifiers", "(E322, E 476), colour (E160d),",
                     "salt. Net weight e 250 g."},
                    "Liberation-Serif",
                    38,
                    kWhite,
                    {"-quality", "90"},
                    "jpg",
                    {"322", "476", "160d"}},
        // Medium: colours, light on dark, turned, blurred, two columns.
        PictureCase{"medium_light_on_dark",
                    {"Состав: молоко, стабилизаторы", "(Е412, E415), красители (Е102,",
                     "E-129). Витамин Е 100 мг."},
                    "DejaVu-Serif",
                    27,
                    {"-background", "#203a6b", "-fill", "#f0f0f0"},
                    {"-background", "#203a6b", "-rotate", "3.5", "-blur", "0x0.6"},
                    "png",
                    {"412", "415", "102", "129"}},
        PictureCase{"medium_two_columns",
                    {"Состав: мука, сахар (E950),    антиокислитель (E320,",
                     "эмульгатор (E471), какао,       E321), соль, дрожжи.",
                     "консервант (E202),              Масса нетто 450 г."},
                    "DejaVu-Sans",
                    26,
                    {"-background", "#e8f4e0", "-fill", "#7b1010"},
                    {"-background", "#e8f4e0", "-rotate", "-2", "-quality", "85"},
                    "jpg",
                    {"950", "471", "202", "320", "321"}},
        // Hard: x-height 8 to 10 pixels, turned up to 9 degrees, noise, a poor JPEG.
        PictureCase{"hard_small_turned_noisy",
                    {"Состав: сахар, загуститель (E407,", "Е-466), ароматизатор, краситель",
                     "(E171). Масса нетто 500 г."},
                    "DejaVu-Sans",
                    17,
                    {"-background", "#e8e0d0", "-fill", "#202020"},
                    {"-background", "#e8e0d0", "-rotate", "7", "-attenuate", "0.4", "+noise",
                     "Gaussian", "-quality", "55"},
                    "jpg",
                    {"407", "466", "171"}},
        // Phone photos, stored on their side with the EXIF orientation to turn them upright.
        PictureCase{"exif_turned_right",
                    {"Ingredients: water, acid (E330),", "preservative (E 202), salt."},
                    "DejaVu-Sans",
                    28,
                    kWhite,
                    {"-rotate", "-90", "-quality", "90"},
                    "jpg",
                    {"330", "202"},
                    false,
                    6},
        PictureCase{"exif_turned_left",
                    {"Состав: вода, лимонная кислота", "(Е330), консервант (Е202)."},
                    "DejaVu-Sans",
                    28,
                    kWhite,
                    {"-rotate", "90", "-quality", "90"},
                    "jpg",
                    {"330", "202"},
                    false,
                    8},
        // A label without additives, weights and all, and a picture that shows no text.
        PictureCase{"no_additives",
                    {"Печенье сахарное. Состав: мука,", "сахар, масло, соль. ℮ 500 г."},
                    "DejaVu-Sans",
                    28,
                    kWhite,
                    {},
                    "png",
                    {}},
        PictureCase{"nothing_legible",
                    {},
                    "",
                    0,
                    {"-size", "400x300", "xc:gray60", "-attenuate", "2", "+noise", "Random",
                     "-blur", "0x4"},
                    {},
                    "png",
                    {},
                    true}),
    [](const testing::TestParamInfo<PictureCase> &param) { return std::string(param.param.name); });

} // namespace
