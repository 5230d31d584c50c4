// SPDX-License-Identifier: MIT
// Label pictures rendered here with ImageMagick and Debian's fonts, from easy to hard, read by
// Tesseract: each must give exactly the codes it prints, no more.
#include "ocr/label.h"
#include "ocr/picture.h"
#include "ocr/recognizer.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <sys/resource.h>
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
    bool block = false;  // whether the ingredient list must be found as a block of its own
};

// googletest finds this by its name and its argument's namespace, and then shows the case's name
// in messages instead of a dump of the struct's bytes.
void PrintTo(const PictureCase &c, std::ostream *out)
{
    *out << c.name;
}

// Wraps an argument in single quotes for the shell. Without them the `#` of a colour such as
// #203a6b would start a shell comment, and the brackets and spaces of a label's line would be
// taken as syntax.
std::string shellQuoted(std::string_view argument)
{
    // Inside single quotes nothing can be escaped, so a quote in the argument closes the string,
    // adds an escaped quote and opens it again: it's becomes 'it'\''s'.
    std::string out = "'";
    for (const char c : argument)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// Renders the case's picture; the file's name, or "" when ImageMagick failed.
std::string render(const PictureCase &c)
{
    // ImageMagick picks the output format from the suffix, and the case's name keeps the cases'
    // files apart.
    const std::string path = testing::TempDir() + "korvena-label-" + c.name + "." + c.format;
    // The noise is the same at every run.
    std::string command = shellQuoted(KORVENA_CONVERT) + " -seed 1";
    // Settings act on the images made after them, so the colours have to precede the labels. A
    // case without lines makes its whole picture here, with xc: and noise.
    for (const char *option : c.ground)
        command += " " + shellQuoted(option);
    if (!c.lines.empty()) {
        command += std::string(" -font ") + c.font + " -pointsize " + std::to_string(c.points);
        // Each line becomes an image of its own. West gravity keeps their left edges together when
        // -append stacks them, as their widths differ. The brackets are quoted so that they reach
        // ImageMagick and not the shell.
        command += " '(' -gravity West";
        for (const char *line : c.lines)
            command += " " + shellQuoted(std::string("label:") + line);
        command += " -append ')' -border " + std::to_string(c.points);
    }
    // These follow -append and the border, so a rotation or blur acts on the finished label as a
    // whole.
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
    // Gives a 16-bit value in the chosen byte order: 0x112 is 12 01 when little-endian and 01 12
    // when big-endian.
    const auto u16 = [&](unsigned v) {
        return little ? std::vector<unsigned char>{static_cast<unsigned char>(v & 0xff),
                                                   static_cast<unsigned char>(v >> 8)}
                      : std::vector<unsigned char>{static_cast<unsigned char>(v >> 8),
                                                   static_cast<unsigned char>(v & 0xff)};
    };
    // The segment's length is big-endian whichever order the EXIF data uses. Its 34 bytes are the
    // length field's own 2, the 6 of the Exif signature and the 26 put below; adding an entry
    // means changing it.
    std::vector<unsigned char> exif = {0xff, 0xe1, 0, 34, 'E', 'x', 'i', 'f', 0, 0};
    const auto put = [&](const std::vector<unsigned char> &bytes) {
        exif.insert(exif.end(), bytes.begin(), bytes.end());
    };
    put(little ? std::vector<unsigned char>{'I', 'I'} : std::vector<unsigned char>{'M', 'M'});
    put(u16(42));
    // The directory's offset, counted from the byte order mark: 2 bytes of mark, 2 of the number
    // 42 and these 4 make 8.
    put(little ? std::vector<unsigned char>{8, 0, 0, 0} : std::vector<unsigned char>{0, 0, 0, 8});
    put(u16(1));     // one entry:
    put(u16(0x112)); // the orientation,
    put(u16(3));     // a short,
    put(little ? std::vector<unsigned char>{1, 0, 0, 0} : std::vector<unsigned char>{0, 0, 0, 1});
    // A short fills the first two bytes of the four-byte value field in either byte order, so the
    // padding comes after it.
    put(u16(unsigned(orientation)));
    put({0, 0, 0, 0, 0, 0}); // the value's padding and no next directory
    // Needs at least the two bytes of the start-of-image marker to be there.
    jpeg.insert(jpeg.begin() + 2, exif.begin(), exif.end());
    return jpeg;
}

// All cases share one recognizer, opened before the first of them and deleted after the last, so
// Tesseract is started once for the suite and not once for each picture.
class LabelPictures : public testing::TestWithParam<PictureCase>
{
protected:
    static void SetUpTestSuite()
    {
        OpenFailure failure;
        // The raw pointer takes over ownership, which ends in TearDownTestSuite. A failed start is
        // not reported here: it leaves a null pointer, on which each case then fails.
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
    if (c.block) {
        EXPECT_TRUE(reading.ingredientsFound) << "the list was read only with the whole picture";
    }
    for (const LabelMention &mention : label.mentions) {
        EXPECT_TRUE(mention.box.x >= 0 && mention.box.y >= 0 && mention.box.width > 0 &&
                    mention.box.height > 0 && mention.box.x + mention.box.width <= reading.width &&
                    mention.box.y + mention.box.height <= reading.height)
            << mention.text << " outside the picture";
    }
}

std::vector<unsigned char> fileBytes(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

std::vector<std::string> codesOf(const Reading &reading)
{
    std::vector<std::string> found;
    for (const LabelMention &mention : ReadLabel(reading).mentions)
        found.push_back(mention.code.text());
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    return found;
}

// A picture of five lines, a code on the first and one on the last.
const PictureCase kFiveLines = {"five_lines",
                                {"Состав: вода, регулятор (E330),", "сахар, соль, мука, масло,",
                                 "крахмал, молоко, дрожжи,", "какао, сыворотка, солод,",
                                 "консервант (E211)."},
                                "DejaVu-Sans",
                                30,
                                {"-background", "white", "-fill", "black"},
                                {"-quality", "90"},
                                "jpg",
                                {"211", "330"}};

TEST_F(LabelPictures, aJpegCutShortIsReadAsFarAsItGoesAndQuietly)
{
    ASSERT_TRUE(recognizer_);
    const std::string path = render(kFiveLines);
    ASSERT_FALSE(path.empty());
    std::vector<unsigned char> bytes = fileBytes(path);
    std::filesystem::remove(path);
    Reading whole;
    ASSERT_TRUE(recognizer_->read(bytes, whole));
    EXPECT_EQ(codesOf(whole), (std::vector<std::string>{"211", "330"}));
    // Its first lines, then nothing: the file ends in the middle of the picture.
    bytes.resize(bytes.size() * 45 / 100);
    Reading cut;
    testing::internal::CaptureStderr();
    const bool read = recognizer_->read(bytes, cut);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    ASSERT_TRUE(read);
    EXPECT_EQ(codesOf(cut), std::vector<std::string>{"330"});
}

// The most memory the process has held, in bytes.
long peakMemory()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss * 1024L;
}

// The bytes of a PNG file whose header claims a picture of `side` by `side` grey pixels, its
// data that of a few rows.
std::vector<unsigned char> pngClaiming(unsigned side)
{
    const auto u32 = [](std::vector<unsigned char> &out, unsigned v) {
        for (int shift = 24; shift >= 0; shift -= 8)
            out.push_back(static_cast<unsigned char>(v >> shift));
    };
    const auto crc = [](const unsigned char *p, std::size_t n) {
        unsigned c = 0xffffffffu;
        for (std::size_t k = 0; k < n; ++k) {
            c ^= p[k];
            for (int bit = 0; bit < 8; ++bit)
                c = c & 1 ? 0xedb88320u ^ (c >> 1) : c >> 1;
        }
        return c ^ 0xffffffffu;
    };
    std::vector<unsigned char> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    const auto chunk = [&](const char *type, const std::vector<unsigned char> &data) {
        u32(out, unsigned(data.size()));
        const std::size_t start = out.size();
        out.insert(out.end(), type, type + 4);
        out.insert(out.end(), data.begin(), data.end());
        u32(out, crc(&out[start], out.size() - start));
    };
    std::vector<unsigned char> header;
    u32(header, side);
    u32(header, side);
    header.insert(header.end(), {8, 0, 0, 0, 0}); // 8-bit grey, no interlace
    chunk("IHDR", header);
    chunk("IDAT", {0x78, 0x9c, 0x03, 0, 0, 0, 0, 1}); // deflate's empty stream, cut short
    chunk("IEND", {});
    return out;
}

TEST_F(LabelPictures, aPictureClaimingBillionsOfPixelsIsRefusedBeforeDecoding)
{
    ASSERT_TRUE(recognizer_);
    const long before = peakMemory();
    Reading reading;
    EXPECT_FALSE(recognizer_->read(pngClaiming(46000), reading));
    EXPECT_LT(peakMemory() - before, 512L << 20) << "the claimed picture was allocated";
}

TEST_F(LabelPictures, aJpegClaimingAHugePictureIsDecodedSmallAndBoxedInItsOwnPixels)
{
    ASSERT_TRUE(recognizer_);
    // A file of its own: the test beside it, run at the same time, renders the same case.
    PictureCase fiveLines = kFiveLines;
    fiveLines.name = "five_lines_huge";
    const std::string path = render(fiveLines);
    ASSERT_FALSE(path.empty());
    std::vector<unsigned char> bytes = fileBytes(path);
    std::filesystem::remove(path);
    // The frame header's height and width, made 23000 by 23000: decoded at 1/8.
    for (std::size_t k = 2; k + 9 < bytes.size(); ++k) {
        if (bytes[k] == 0xff && (bytes[k + 1] == 0xc0 || bytes[k + 1] == 0xc2)) {
            for (const std::size_t at : {k + 5, k + 7})
                bytes[at] = 23000 >> 8, bytes[at + 1] = 23000 & 0xff;
            break;
        }
    }
    const long before = peakMemory();
    Reading reading;
    testing::internal::CaptureStderr();
    const bool read = recognizer_->read(bytes, reading);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_LT(peakMemory() - before, 512L << 20) << "decoded at more than 1/8";
    if (read) {
        EXPECT_EQ(reading.width, 23000);
        EXPECT_EQ(reading.height, 23000);
    }
}

TEST_F(LabelPictures, aHeicNamedJpgIsReadAsHeic)
{
    ASSERT_TRUE(recognizer_);
    if (std::system("command -v heif-enc >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "heif-enc is not installed (packaging/install-deps --tests)";
    PictureCase c = kFiveLines;
    c.name = "heic_source";
    c.format = "png";
    const std::string png = render(c);
    ASSERT_FALSE(png.empty());
    const std::string heic = testing::TempDir() + "korvena-label-heic.jpg";
    const std::string command =
        "heif-enc -q 90 " + shellQuoted(png) + " -o " + shellQuoted(heic) + " >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::filesystem::remove(png);
    const std::vector<unsigned char> bytes = fileBytes(heic);
    std::filesystem::remove(heic);
    EXPECT_EQ(PictureKind(std::span(bytes).first(std::min(bytes.size(), kSniffSize))), "HEIC");
    Reading reading;
    ASSERT_TRUE(recognizer_->read(bytes, reading));
    EXPECT_EQ(codesOf(reading), (std::vector<std::string>{"211", "330"}));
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
        // Pale letters on a ground of about their brightness, a little out of focus: a few
        // greys apart, read only once the block's greys are spread over the whole range.
        PictureCase{"medium_pale_on_steel_blue",
                    {"Ingredients: water, sugar, acid (E330),",
                     "colour (E 129), thickener (E-415),", "preservative (E202), salt."},
                    "DejaVu-Sans",
                    32,
                    {"-background", "#6a80a0", "-fill", "#a8b8d0"},
                    {"-blur", "0x0.8", "-quality", "80"},
                    "jpg",
                    {"330", "129", "415", "202"}},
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
        // A package photographed whole: the list on a panel among a brand, a nutrition line
        // and the ground, the list's heading what tells it.
        PictureCase{
            "scene_with_block",
            {"Состав: сахар, вода, регулятор", "кислотности (E330, Е331),",
             "консервант Е-211, краситель", "(E129), соль."},
            "DejaVu-Sans",
            26,
            kWhite,
            {"-background", "#2a5d3a",    "-gravity",     "center",
             "-extent",     "1800x1300",  "-fill",        "#f0e68c",
             "-pointsize",  "110",        "-gravity",     "north",
             "-annotate",   "+0+60",      "GOLDEN FIELD", "-fill",
             "white",       "-pointsize", "24",           "-gravity",
             "southwest",   "-annotate",  "+60+90",       "Пищевая ценность на 100 г: белки 6,2 г",
             "-rotate",     "3",          "-quality",     "80"},
            "jpg",
            {"330", "331", "211", "129"},
            false,
            0,
            true},
        // A package with a second list, in German, in dark letters straight on a green field
        // beside the white panel of the first: the layout takes that field for a picture
        // unless the photo is evened first.
        PictureCase{"scene_with_a_list_on_the_field",
                    {},
                    "DejaVu-Sans",
                    30,
                    {"-size", "2400x1800", "gradient:#7fb060-#3a6a30"},
                    {"-fill",
                     "white",
                     "-draw",
                     "rectangle 200,250 1500,560",
                     "-font",
                     "DejaVu-Sans",
                     "-pointsize",
                     "30",
                     "-fill",
                     "black",
                     "-annotate",
                     "+240+320",
                     "Состав: сахар, вода, регулятор кислотности (E330,",
                     "-annotate",
                     "+240+370",
                     "Е331), консервант Е-211, краситель (E129), соль.",
                     "-fill",
                     "#102010",
                     "-pointsize",
                     "28",
                     "-annotate",
                     "+300+1000",
                     "Zutaten: Zucker, Wasser, Säureregulator (E296),",
                     "-annotate",
                     "+300+1045",
                     "Farbstoff (E 100), Konservierungsstoff (E-202),",
                     "-annotate",
                     "+300+1090",
                     "Emulgator (E471), Salz.",
                     "-fill",
                     "#f0e68c",
                     "-pointsize",
                     "140",
                     "-annotate",
                     "+400+180",
                     "NORDIKA",
                     "-rotate",
                     "4",
                     "-blur",
                     "0x0.8",
                     "-attenuate",
                     "0.3",
                     "+noise",
                     "Gaussian",
                     "-quality",
                     "75"},
                    "jpg",
                    {"330", "331", "211", "129", "296", "100", "202", "471"},
                    false,
                    0,
                    true},
        // Photos turned with no EXIF orientation to say so: the orientation model finds it.
        PictureCase{"turned_right_unsaid",
                    {"Ingredients: water, acid (E330),", "preservative (E 202), salt."},
                    "DejaVu-Sans",
                    28,
                    kWhite,
                    {"-rotate", "90", "-quality", "90"},
                    "jpg",
                    {"330", "202"}},
        PictureCase{"upside_down_unsaid",
                    {"Состав: вода, лимонная кислота", "(Е330), консервант (Е202)."},
                    "DejaVu-Sans",
                    28,
                    kWhite,
                    {"-rotate", "180"},
                    "png",
                    {"330", "202"}},
        PictureCase{"turned_left_unsaid",
                    {"Ingredients: milk, stabiliser", "(E412), colour (E102)."},
                    "Liberation-Serif",
                    34,
                    kWhite,
                    {"-rotate", "270", "-quality", "90"},
                    "jpg",
                    {"412", "102"}},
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
