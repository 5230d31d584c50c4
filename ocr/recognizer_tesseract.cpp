// SPDX-License-Identifier: MIT
// The recogniser on Tesseract and Leptonica: the only file that includes either, built as the
// module korvena-tesseract.so that the label reader loads at its first picture. JPEG, PNG and
// HEIF are decoded here with their own libraries, the size their header claims checked first
// and their messages kept off the terminal; the other kinds by Leptonica.
#include "lookup/edit_distance.h"
#include "ocr/picture.h"
#include "ocr/recognizer.h"

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <jpeglib.h>
#include <leptonica/allheaders.h>
#include <libheif/heif.h>
#include <memory>
#include <new>
#include <png.h>
#include <string>
#include <tesseract/baseapi.h>
#include <tesseract/ocrclass.h>
#include <tesseract/resultiterator.h>
#include <vector>

namespace korvena::ocr {
namespace {

// Where Debian's tesseract-ocr-* packages put the models.
constexpr const char *kDebianModels = "/usr/share/tesseract-ocr/5/tessdata";

// Recognition reads best when a character's usual height comes to about this many pixels;
// smaller text is scaled up to it, larger text down, with limits below.
constexpr float kWantedTextHeight = 30;
constexpr float kMostScaleUp = 3;
constexpr float kMostPixels = 24e6;

// Leptonica objects freed when they go out of scope.
struct PixFree
{
    void operator()(Pix *pix) const { pixDestroy(&pix); }
};
using PixPtr = std::unique_ptr<Pix, PixFree>;

struct NumaFree
{
    void operator()(Numa *numa) const { numaDestroy(&numa); }
};

struct BoxaFree
{
    void operator()(Boxa *boxa) const { boxaDestroy(&boxa); }
};

// The EXIF orientation (1 to 8) of a JPEG file, 1 when it has none.
int jpegOrientation(std::span<const unsigned char> bytes)
{
    const auto u16 = [&](std::size_t at, bool little) -> unsigned {
        const unsigned first = bytes[at], second = bytes[at + 1];
        return little ? first | second << 8 : first << 8 | second;
    };
    const auto u32 = [&](std::size_t at, bool little) -> std::size_t {
        return little ? u16(at, true) | std::size_t(u16(at + 2, true)) << 16
                      : std::size_t(u16(at, false)) << 16 | u16(at + 2, false);
    };
    std::size_t at = 2;
    while (at + 4 <= bytes.size() && bytes[at] == 0xff) {
        const unsigned marker = bytes[at + 1];
        const std::size_t length = u16(at + 2, false);
        if (marker == 0xda || length < 2) // the picture data start: no EXIF before it
            break;
        const std::size_t body = at + 4, end = std::min(bytes.size(), at + 2 + length);
        if (marker == 0xe1 && end >= body + 14 &&
            std::equal(bytes.begin() + long(body), bytes.begin() + long(body) + 6, "Exif\0\0")) {
            const std::size_t tiff = body + 6;
            const bool little = bytes[tiff] == 'I';
            const std::size_t ifd = tiff + u32(tiff + 4, little);
            if (ifd + 2 > end)
                break;
            const unsigned count = u16(ifd, little);
            for (unsigned k = 0; k < count; ++k) {
                const std::size_t entry = ifd + 2 + 12 * std::size_t(k);
                if (entry + 12 > end)
                    break;
                if (u16(entry, little) == 0x0112) {
                    const unsigned value = u16(entry + 8, little);
                    return value >= 1 && value <= 8 ? int(value) : 1;
                }
            }
            break;
        }
        at += 2 + length;
    }
    return 1;
}

// The picture as it is meant to be seen.
PixPtr oriented(PixPtr pix, int orientation)
{
    switch (orientation) {
    case 2:
        return PixPtr(pixFlipLR(nullptr, pix.get()));
    case 3:
        return PixPtr(pixRotateOrth(pix.get(), 2));
    case 4:
        return PixPtr(pixFlipTB(nullptr, pix.get()));
    case 5: {
        PixPtr turned(pixRotateOrth(pix.get(), 1));
        return PixPtr(pixFlipLR(nullptr, turned.get()));
    }
    case 6:
        return PixPtr(pixRotateOrth(pix.get(), 1));
    case 7: {
        PixPtr turned(pixRotateOrth(pix.get(), 1));
        return PixPtr(pixFlipTB(nullptr, turned.get()));
    }
    case 8:
        return PixPtr(pixRotateOrth(pix.get(), 3));
    default:
        return pix;
    }
}

// Black on white, whatever the picture was.
PixPtr binarised(Pix *gray)
{
    Pix *bin = nullptr;
    const int w = int(pixGetWidth(gray)), h = int(pixGetHeight(gray));
    if (pixOtsuAdaptiveThreshold(gray, std::max(w, 16), std::max(h, 16), 0, 0, 0.0f, nullptr,
                                 &bin) != 0)
        return nullptr;
    return PixPtr(bin);
}

// The median height of the connected components that are of a character's size.
float textHeight(Pix *bin)
{
    std::unique_ptr<Boxa, BoxaFree> boxes(pixConnCompBB(bin, 8));
    if (!boxes)
        return 0;
    std::vector<int> heights;
    for (int k = 0; k < boxaGetCount(boxes.get()); ++k) {
        l_int32 x, y, w, h;
        boxaGetBoxGeometry(boxes.get(), k, &x, &y, &w, &h);
        if (h >= 4 && h <= 400 && w >= 2 && w <= 3 * h)
            heights.push_back(h);
    }
    if (heights.size() < 8)
        return 0;
    std::nth_element(heights.begin(), heights.begin() + long(heights.size() / 2), heights.end());
    return float(heights[heights.size() / 2]);
}

// Pictures are decoded at most this large: a JPEG larger at 1/2, 1/4 or 1/8 of its size, any
// other picture that large not at all, whatever its file's size (a small file may claim a
// huge picture, and its decoding would take gigabytes).
constexpr double kMostDecodedPixels = 40e6;

// A grey picture of `w` by `h`, white, or nullptr when memory runs out.
PixPtr whitePicture(int w, int h)
{
    PixPtr pix(pixCreate(w, h, 8));
    if (pix)
        pixSetAll(pix.get());
    return pix;
}

void putRow(Pix *pix, int y, const unsigned char *row)
{
    l_uint32 *line = pixGetData(pix) + std::ptrdiff_t(y) * pixGetWpl(pix);
    for (int x = 0; x < int(pixGetWidth(pix)); ++x)
        SET_DATA_BYTE(line, x, row[x]);
}

// libjpeg's errors come here instead of ending the program, its warnings (a file cut short,
// bad data) nowhere: the user hears of a picture from the program alone.
struct JpegErrors
{
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

[[noreturn]] void jpegFailed(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<JpegErrors *>(info->err)->jump, 1);
}

void jpegSilent(j_common_ptr, int) {}
void jpegSilentOutput(j_common_ptr) {}

struct JpegRead
{
    jpeg_decompress_struct info{};
    JpegErrors errors{};
    PixPtr pix;
    std::vector<unsigned char> row;
    int rows = 0; // rows decoded before an error, if one came
};

// The steps that may fail, apart from the locals of the function that catches the failure.
void decodeJpegSteps(JpegRead &read, std::span<const unsigned char> bytes, int &reduction)
{
    jpeg_decompress_struct &info = read.info;
    jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&info, TRUE);
    const double pixels = double(info.image_width) * double(info.image_height);
    while (reduction < 8 && pixels / (reduction * reduction) > kMostDecodedPixels)
        reduction *= 2;
    if (pixels / (reduction * reduction) > kMostDecodedPixels)
        return;
    info.scale_num = 1;
    info.scale_denom = unsigned(reduction);
    const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    info.out_color_space = cmyk ? JCS_CMYK : JCS_GRAYSCALE;
    jpeg_start_decompress(&info);
    const int w = int(info.output_width), h = int(info.output_height);
    read.pix = whitePicture(w, h);
    if (!read.pix) {
        jpeg_abort_decompress(&info);
        return;
    }
    read.row.resize(std::size_t(w) * (cmyk ? 4 : 1));
    while (int(info.output_scanline) < h) {
        JSAMPROW rows[] = {read.row.data()};
        if (jpeg_read_scanlines(&info, rows, 1) != 1)
            break;
        if (cmyk) { // as Adobe writes it, inverted: the ink's complement times the black's
            for (int x = 0; x < w; ++x) {
                const unsigned char *p = &read.row[std::size_t(x) * 4];
                const unsigned k = p[3];
                read.row[std::size_t(x)] = static_cast<unsigned char>(
                    (unsigned(p[0]) * k * 30 + unsigned(p[1]) * k * 59 + unsigned(p[2]) * k * 11) /
                    25500);
            }
        }
        putRow(read.pix.get(), read.rows++, read.row.data());
    }
    jpeg_finish_decompress(&info);
}

// A JPEG file in grey, at 1/`reduction` of its size; a file cut short or damaged is read as far
// as it decodes. Nullptr when not even its header decodes, or its picture is too large.
PixPtr decodedJpeg(std::span<const unsigned char> bytes, int &reduction)
{
    JpegRead read;
    read.info.err = jpeg_std_error(&read.errors.manager);
    read.errors.manager.error_exit = jpegFailed;
    read.errors.manager.emit_message = jpegSilent;
    read.errors.manager.output_message = jpegSilentOutput;
    jpeg_create_decompress(&read.info);
    if (setjmp(read.errors.jump) == 0)
        decodeJpegSteps(read, bytes, reduction);
    jpeg_destroy_decompress(&read.info);
    // What came before the damage is the picture; a picture with no row decoded is none.
    if (read.rows == 0)
        read.pix.reset();
    return std::move(read.pix);
}

// A PNG file in grey, what is transparent white; nullptr when it does not decode whole or is too
// large. libpng's simplified reading keeps its messages to itself.
PixPtr decodedPng(std::span<const unsigned char> bytes)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()))
        return nullptr;
    const int w = int(image.width), h = int(image.height);
    if (double(w) * h > kMostDecodedPixels || w <= 0 || h <= 0) {
        png_image_free(&image);
        return nullptr;
    }
    image.format = PNG_FORMAT_GRAY;
    std::vector<unsigned char> buffer;
    try {
        buffer.resize(std::size_t(w) * std::size_t(h));
    } catch (const std::bad_alloc &) {
        png_image_free(&image);
        return nullptr;
    }
    const png_color white = {255, 255, 255};
    if (!png_image_finish_read(&image, &white, buffer.data(), w, nullptr))
        return nullptr;
    PixPtr pix = whitePicture(w, h);
    for (int y = 0; pix && y < h; ++y)
        putRow(pix.get(), y, &buffer[std::size_t(y) * std::size_t(w)]);
    return pix;
}

// A HEIF file's main picture (the phones' HEIC) in grey, turned as the file says; nullptr when
// it does not decode or is too large.
PixPtr decodedHeif(std::span<const unsigned char> bytes)
{
    std::unique_ptr<heif_context, decltype(&heif_context_free)> context(heif_context_alloc(),
                                                                        &heif_context_free);
    if (!context || heif_context_read_from_memory_without_copy(context.get(), bytes.data(),
                                                               bytes.size(), nullptr)
                            .code != heif_error_Ok)
        return nullptr;
    heif_image_handle *handle = nullptr;
    if (heif_context_get_primary_image_handle(context.get(), &handle).code != heif_error_Ok)
        return nullptr;
    std::unique_ptr<heif_image_handle, decltype(&heif_image_handle_release)> owned(
        handle, &heif_image_handle_release);
    if (double(heif_image_handle_get_width(handle)) * heif_image_handle_get_height(handle) >
        kMostDecodedPixels)
        return nullptr;
    // As it is stored, usually its luma beside two chroma planes; the luma is the grey.
    heif_image *image = nullptr;
    if (heif_decode_image(handle, &image, heif_colorspace_undefined, heif_chroma_undefined, nullptr)
            .code != heif_error_Ok)
        return nullptr;
    std::unique_ptr<heif_image, decltype(&heif_image_release)> decoded(image, &heif_image_release);
    if (!heif_image_has_channel(image, heif_channel_Y)) {
        heif_image *rgb = nullptr;
        if (heif_decode_image(handle, &rgb, heif_colorspace_RGB, heif_chroma_interleaved_RGB,
                              nullptr)
                .code != heif_error_Ok)
            return nullptr;
        decoded.reset(rgb);
        int stride = 0;
        const std::uint8_t *plane =
            heif_image_get_plane_readonly(rgb, heif_channel_interleaved, &stride);
        const int w = heif_image_get_width(rgb, heif_channel_interleaved);
        const int h = heif_image_get_height(rgb, heif_channel_interleaved);
        if (!plane || w <= 0 || h <= 0)
            return nullptr;
        PixPtr pix = whitePicture(w, h);
        std::vector<unsigned char> row(static_cast<std::size_t>(w));
        for (int y = 0; pix && y < h; ++y) {
            const std::uint8_t *p = plane + std::ptrdiff_t(y) * stride;
            for (int x = 0; x < w; ++x, p += 3)
                row[std::size_t(x)] =
                    static_cast<unsigned char>((p[0] * 30 + p[1] * 59 + p[2] * 11) / 100);
            putRow(pix.get(), y, row.data());
        }
        return pix;
    }
    int stride = 0;
    const std::uint8_t *plane = heif_image_get_plane_readonly(image, heif_channel_Y, &stride);
    const int w = heif_image_get_width(image, heif_channel_Y);
    const int h = heif_image_get_height(image, heif_channel_Y);
    if (!plane || w <= 0 || h <= 0)
        return nullptr;
    PixPtr pix = whitePicture(w, h);
    for (int y = 0; pix && y < h; ++y)
        putRow(pix.get(), y, plane + std::ptrdiff_t(y) * stride);
    return pix;
}

// The picture, decoded by the header's kind, at 1/`reduction` of its size.
PixPtr decoded(std::span<const unsigned char> bytes, int &reduction)
{
    reduction = 1;
    const std::string_view kind = PictureKind(bytes.first(std::min(bytes.size(), kSniffSize)));
    if (kind == "JPEG")
        return decodedJpeg(bytes, reduction);
    if (kind == "PNG")
        return decodedPng(bytes);
    if (kind == "HEIC")
        return decodedHeif(bytes);
    l_int32 format = 0, w = 0, h = 0, bps = 0, spp = 0, colormap = 0;
    if (pixReadHeaderMem(bytes.data(), bytes.size(), &format, &w, &h, &bps, &spp, &colormap) != 0 ||
        w <= 0 || h <= 0 || double(w) * h > kMostDecodedPixels)
        return nullptr;
    return PixPtr(pixReadMem(bytes.data(), bytes.size()));
}

// A picture scaled and cut for one pass, with what takes its points back to the picture as
// shown: turned back about its centre by `angle`, divided by `scale`, moved by the cut's corner.
struct Placed
{
    PixPtr pix;
    float scale = 1;
    float angle = 0;
    double x = 0;
    double y = 0;
};

// A region of the picture as the layout pass found it, in the picture's pixels.
struct Region
{
    int x0, y0, x1, y1;
    float wordHeight; // the median height of its words, in the picture's pixels
    int score;        // how much its text looks like an ingredient list
};

// The UTF-8 text as code points, lower case for the scripts labels use.
std::u32string lowered(const char *text)
{
    std::u32string out;
    for (const unsigned char *p = reinterpret_cast<const unsigned char *>(text); p && *p;) {
        char32_t c = *p;
        int more = c >= 0xf0 ? 3 : c >= 0xe0 ? 2 : c >= 0xc0 ? 1 : 0;
        c &= more == 3 ? 0x07 : more == 2 ? 0x0f : more == 1 ? 0x1f : 0x7f;
        ++p;
        for (; more > 0 && (*p & 0xc0) == 0x80; --more, ++p)
            c = c << 6 | (*p & 0x3f);
        if ((c >= 'A' && c <= 'Z') || (c >= 0xc0 && c <= 0xde && c != 0xd7) ||
            (c >= 0x410 && c <= 0x42f))
            c += 0x20;
        else if (c >= 0x400 && c <= 0x40f)
            c += 0x50;
        else if (c >= 0x100 && c <= 0x17f && c != 0x130 && c != 0x131)
            c |= (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17e) ? 0 : 1;
        out.push_back(c);
    }
    return out;
}

bool isLetter(char32_t c)
{
    return (c >= 'a' && c <= 'z') || (c >= 0xdf && c <= 0x24f && c != 0xf7) ||
           (c >= 0x400 && c <= 0x52f);
}

// The ingredient list's heading in the languages of the labels sold where the catalogue is
// read, lower case.
const std::u32string kHeadings[] = {
    U"состав",      U"склад",        U"құрамы",      U"ingredients", U"zutaten",
    U"ingrédients", U"ingredientes", U"ingredienti", U"skład",       U"složení",
    U"ingrediente", U"içindekiler",  U"koostis",     U"sudėtis",     U"sastāvs",
    U"összetevők",  U"sastojci",     U"съставки",    U"інгредієнти", U"ingrediënten",
    U"sestavine",   U"zložení",      U"құрамы",      U"ainekset",    U"ingredienser"};

// Whether a word read is an ingredient heading, one misread letter in five allowed.
bool isHeading(const std::u32string &word)
{
    if (word.size() < 5)
        return false;
    return std::any_of(std::begin(kHeadings), std::end(kHeadings), [&](const std::u32string &h) {
        const std::size_t allowed = std::max<std::size_t>(1, h.size() / 5);
        return word.size() + allowed >= h.size() && EditDistance(word, h) <= allowed;
    });
}

// How many codes the lower-case text holds: an E or a look-alike before three digits.
int codesIn(const std::u32string &text)
{
    int count = 0;
    for (std::size_t k = 0; k + 3 < text.size(); ++k) {
        const char32_t c = text[k];
        if (c != U'e' && c != U'е' && c != U'€' && c != U'£')
            continue;
        std::size_t d = k + 1;
        if (text[d] == '-' || text[d] == ' ')
            ++d;
        if (d + 2 < text.size() && text[d] >= '1' && text[d] <= '9' && text[d + 1] >= '0' &&
            text[d + 1] <= '9' && text[d + 2] >= '0' && text[d + 2] <= '9')
            ++count;
    }
    return count;
}

// How much a block's text looks like an ingredient list: a heading counts most, then codes
// (an E or a look-alike before three digits), then commas between words.
int ingredientScore(const std::u32string &text)
{
    int score = 0;
    std::u32string word;
    const auto endWord = [&] {
        if (isHeading(word))
            score += 10;
        word.clear();
    };
    for (std::size_t k = 0; k < text.size(); ++k) {
        const char32_t c = text[k];
        if (isLetter(c)) {
            word.push_back(c);
            continue;
        }
        endWord();
        if (c == ',' && k + 1 < text.size() && text[k + 1] == ' ')
            score += k > 0 && text[k - 1] >= '0' && text[k - 1] <= '9' ? 0 : 1;
    }
    endWord();
    return score + 3 * codesIn(text);
}

// Whether lines read hold something like a code.
bool holdCode(const std::vector<Line> &lines)
{
    std::u32string text;
    for (const Line &line : lines) {
        for (const Word &word : line) {
            text += lowered(word.text.c_str());
            text += U' ';
        }
    }
    return codesIn(text) > 0;
}

// The share of the picture that counts as uneven light: the tiles' mean brightness spread more
// than this between the darkest and the brightest.
constexpr float kUnevenLight = 60;

bool unevenLight(Pix *gray)
{
    const int w = int(pixGetWidth(gray)), h = int(pixGetHeight(gray));
    if (w < 64 || h < 64)
        return false;
    PixPtr means(pixGetAverageTiled(gray, std::max(w / 6, 1), std::max(h / 6, 1), L_MEAN_ABSVAL));
    if (!means)
        return false;
    l_uint32 least = 255, most = 0;
    for (int y = 0; y < int(pixGetHeight(means.get())); ++y) {
        for (int x = 0; x < int(pixGetWidth(means.get())); ++x) {
            l_uint32 value = 0;
            pixGetPixel(means.get(), x, y, &value);
            least = std::min(least, value), most = std::max(most, value);
        }
    }
    return float(most) - float(least) > kUnevenLight;
}

// Black on white by the light around each pixel (Sauvola), for light that changes over the
// picture.
PixPtr locallyBinarised(Pix *gray)
{
    const int w = int(pixGetWidth(gray)), h = int(pixGetHeight(gray));
    Pix *bin = nullptr;
    const int half = std::clamp(std::min(w, h) / 20, 8, 40);
    const int nx = std::max(1, w / 1000), ny = std::max(1, h / 1000);
    // A low factor keeps the faint strokes under glare that the usual 0.34 drops.
    if (pixSauvolaBinarizeTiled(gray, half, 0.2f, nx, ny, nullptr, &bin) != 0)
        return nullptr;
    return PixPtr(bin);
}

// A block whose greys (the darkest and the brightest hundredth aside) span fewer than
// kNarrowGreys is spread over the whole range, its darkest hundredth black and its brightest
// white. Light letters on a ground of about their brightness (pale yellow on brick red, white
// on steel blue) come out of a phone's picture in a few greys, which recognition's own threshold
// and the test for light text take for one. A wider block is left as it is: stretched, the
// glare and noise of hard photos read as letters.
constexpr int kNarrowGreys = 128;

void stretched(Pix *gray)
{
    std::unique_ptr<Numa, NumaFree> histogram(pixGetGrayHistogram(gray, 1));
    if (!histogram || numaGetCount(histogram.get()) != 256)
        return;
    double counts[256], total = 0;
    for (int k = 0; k < 256; ++k) {
        l_float32 count = 0;
        numaGetFValue(histogram.get(), k, &count);
        total += counts[k] = double(count);
    }
    int low = 0, high = 255;
    for (double seen = counts[0]; low < 255 && seen <= 0.01 * total;)
        seen += counts[++low];
    for (double seen = counts[255]; high > 0 && seen <= 0.01 * total;)
        seen += counts[--high];
    if (high - low >= 8 && high - low < kNarrowGreys)
        pixGammaTRC(gray, gray, 1.0f, low, high);
}

// Light text on a dark ground reads as dark on light.
void darkOnLight(Pix *gray)
{
    l_float32 mean = 255;
    pixGetAverageMasked(gray, nullptr, 0, 0, 1, L_MEAN_ABSVAL, &mean);
    if (mean < 110)
        pixInvert(gray, gray);
}

// The scale that brings text of this height to the height recognition reads best, within the
// limits for a picture of so many pixels.
float scaleFor(float textHeight, double pixels, double most)
{
    float scale = textHeight > 0 ? kWantedTextHeight / textHeight : 1.0f;
    scale = std::min(scale, kMostScaleUp);
    scale = std::min(scale, float(std::sqrt(most / pixels)));
    if (scale > 0.8f && scale < 1.25f)
        scale = 1;
    return scale;
}

// The angle the text lines stand at, in degrees, clockwise positive; 0 when none is found.
float skewOf(Pix *gray)
{
    PixPtr bin = binarised(gray);
    l_float32 found = 0, confidence = 0;
    if (!bin ||
        pixFindSkewSweepAndSearch(bin.get(), &found, &confidence, 4, 2, 15.0f, 1.0f, 0.01f) != 0)
        return 0;
    // Leptonica rates its angle low on photos whose lines bend or break, though the angle is
    // about right there too: any angle it found at all is taken.
    return confidence > 0 && std::abs(found) > 0.2f ? found : 0;
}

// Whether box `b` covers at least half of box `a`.
bool covered(const Box &a, const Box &b)
{
    const int w = std::min(a.x + a.width, b.x + b.width) - std::max(a.x, b.x);
    const int h = std::min(a.y + a.height, b.y + b.height) - std::max(a.y, b.y);
    return w > 0 && h > 0 && 2 * long(w) * h >= long(a.width) * a.height;
}

PixPtr turned(Pix *pix, float angle)
{
    return PixPtr(angle == 0 ? pixClone(pix)
                             : pixRotate(pix, angle * float(M_PI) / 180, L_ROTATE_AREA_MAP,
                                         L_BRING_IN_WHITE, 0, 0));
}

class TesseractRecognizer final : public Recognizer
{
public:
    bool open(OpenFailure &failure)
    {
        // Leptonica's complaints about a file it cannot read would only repeat ours.
        setMsgSeverity(L_SEVERITY_NONE);
        const char *prefix = std::getenv("TESSDATA_PREFIX");
        const std::string folder = prefix && *prefix ? prefix : kDebianModels;
        const struct
        {
            const char *file, *language, *package;
        } models[] = {{"rus", "Russian", "tesseract-ocr-rus"},
                      {"eng", "English", "tesseract-ocr-eng"}};
        for (const auto &model : models) {
            std::error_code error;
            if (!std::filesystem::exists(folder + "/" + model.file + ".traineddata", error)) {
                failure = {OpenError::MissingModel, model.language, model.package, folder};
                return false;
            }
        }
        for (auto *api : {&both_, &english_}) {
            const char *languages = api == &both_ ? "rus+eng" : "eng";
            if (api->Init(folder.c_str(), languages, tesseract::OEM_LSTM_ONLY) != 0) {
                failure = {OpenError::EngineFailed, {}, {}, folder};
                return false;
            }
            // Its notes on resolution and diacritics are no concern of a user.
            api->SetVariable("debug_file", "/dev/null");
        }
        // The orientation model is a help, not a need: without it a picture on its side is
        // called unclear rather than turned. It is loaded at the first picture that needs it.
        std::error_code error;
        hasOsd_ = std::filesystem::exists(folder + "/osd.traineddata", error);
        folder_ = folder;
        english_.SetPageSegMode(tesseract::PSM_SINGLE_BLOCK);
        return true;
    }

    bool read(std::span<const unsigned char> bytes, Reading &reading) override
    {
        // Memory running out for a picture is that picture's failure, not the program's.
        try {
            return readPicture(bytes, reading);
        } catch (const std::bad_alloc &) {
            reading = {};
            turns_ = 0;
            return false;
        }
    }

private:
    bool readPicture(std::span<const unsigned char> bytes, Reading &reading)
    {
        reading = {};
        int reduction = 1;
        PixPtr pix = decoded(bytes, reduction);
        if (!pix)
            return false;
        pix = oriented(std::move(pix), jpegOrientation(bytes));
        if (!pix)
            return false;
        if (pixGetSpp(pix.get()) == 4)
            pix.reset(pixRemoveAlpha(pix.get()));
        PixPtr gray(pixConvertTo8(pix.get(), 0));
        pix.reset();
        if (!gray)
            return false;
        reading.width = int(pixGetWidth(gray.get())) * reduction;
        reading.height = int(pixGetHeight(gray.get())) * reduction;
        darkOnLight(gray.get());

        // The whole picture at a size where its layout reads fast: which blocks hold text, and
        // which of them the ingredient list.
        std::vector<Line> layoutLines;
        std::vector<Region> regions;
        float layoutScale = 1;
        int clear = layout(gray.get(), reduction, layoutLines, regions, layoutScale);
        if (regions.empty() && openOsd()) {
            // No ingredient block: the picture may stand on its side or on its head.
            // Turned, it is taken only where its layout pass reads more clearly.
            if (const int quarter = orientation(gray.get(), layoutScale); quarter != 0) {
                PixPtr upright(pixRotateOrth(gray.get(), quarter));
                std::vector<Line> lines;
                std::vector<Region> found;
                float scale = 1;
                const int clearer =
                    upright ? layout(upright.get(), reduction, lines, found, scale) : 0;
                if (clearer > clear) {
                    clear = clearer;
                    gray = std::move(upright);
                    turns_ = quarter;
                    layoutLines = std::move(lines);
                    regions = std::move(found);
                    layoutScale = scale;
                }
            }
        }
        reading.textHeight = 0;
        reading.passes.push_back(std::move(layoutLines));

        // Without an ingredient block found, the whole picture is read as one, smaller: a crop
        // of the list itself is such a picture, and most scenes without a block found are
        // too poor to repay more.
        const bool whole = regions.empty();
        reading.ingredientsFound = !whole;
        if (whole)
            regions.push_back({0, 0, int(pixGetWidth(gray.get())) * reduction,
                               int(pixGetHeight(gray.get())) * reduction, 0, 0});
        std::vector<Line> both, english;
        // A photo in which no block was found and whose layout read hardly a word clearly is not
        // read whole again: where it is large, its text is too small or too poor to repay
        // that reading (a crop of the list alone, smaller, is read, as the layout reads such a
        // picture poorly).
        if (whole && clear < kClearLayoutWords &&
            double(reading.width) * double(reading.height) >= kWholeReadLeast)
            regions.clear();
        for (const Region &region : regions)
            readRegion(gray.get(), reduction, region, whole ? kWholePixels : kMostPixels / 2,
                       reading, both, english);
        // Blocks that gave no code may be a part of the list cut off from the rest by the
        // layout: the whole picture is read too.
        if (!whole && !holdCode(both) && !holdCode(english))
            readRegion(gray.get(), reduction,
                       {0, 0, int(pixGetWidth(gray.get())) * reduction,
                        int(pixGetHeight(gray.get())) * reduction, 0, 0},
                       kWholePixels, reading, both, english);
        reading.blockPass = int(reading.passes.size());
        reading.passes.push_back(std::move(both));
        reading.passes.push_back(std::move(english));
        if (turns_ != 0)
            unturn(reading, int(pixGetWidth(gray.get())) * reduction,
                   int(pixGetHeight(gray.get())) * reduction);
        turns_ = 0;
        return true;
    }

    // The layout pass reads a picture of at most this many pixels.
    static constexpr double kLayoutPixels = 2.5e6;
    // A picture in which no ingredient block was found is read whole, at most this large.
    static constexpr double kWholePixels = 5e6;
    static constexpr int kLayoutDeadline = 3000;
    // Words read clearly by the layout pass below which a photo of kWholeReadLeast pixels or
    // more, with no block found, is not read whole.
    static constexpr int kClearLayoutWords = 3;
    static constexpr double kWholeReadLeast = 1e6;

    // The layout pass: the whole picture read by the Russian and English models with their own
    // page layout. Fills `lines` (in the picture's pixels) and `regions`, the blocks that look
    // like an ingredient list, joined where they touch; returns the words read clearly.
    int layout(Pix *gray, int reduction, std::vector<Line> &lines, std::vector<Region> &regions,
               float &scale)
    {
        const double pixels = double(pixGetWidth(gray)) * pixGetHeight(gray);
        PixPtr bin = binarised(gray);
        const float height = bin ? textHeight(bin.get()) : 0;
        bin.reset();
        scale = scaleFor(height, pixels, kLayoutPixels);
        PixPtr scaled(scale == 1 ? pixClone(gray) : pixScale(gray, scale, scale));
        if (!scaled)
            return 0;
        // Turned straight: the layout finds whole blocks only in straight text.
        const float angle = skewOf(scaled.get());
        Placed placed{turned(scaled.get(), angle), scale / float(reduction), angle, 0, 0};
        if (!placed.pix)
            return 0;
        both_.SetPageSegMode(tesseract::PSM_AUTO);
        lines = recognise(both_, placed, kLayoutDeadline, &regions);
        // On a whole package the layout takes a block on a ground unlike the rest (dark letters
        // on a mid-green field beside a white table) for a picture and reads none of it: the
        // same picture evened by Sauvola's threshold finds such blocks, though it loses others
        // (light letters on a dark panel). Its blocks that lie where none was found are added.
        if (pixels >= kWholeReadLeast) {
            if (PixPtr even = locallyBinarised(placed.pix.get())) {
                Placed evened{std::move(even), placed.scale, placed.angle, 0, 0};
                std::vector<Region> more;
                recognise(both_, evened, kLayoutDeadline, &more);
                const auto box = [](const Region &r) {
                    return Box{r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0};
                };
                for (const Region &r : more) {
                    if (std::any_of(regions.begin(), regions.end(),
                                    [&](const Region &q) { return covered(box(r), box(q)); }))
                        continue;
                    // A block found before that lies in this one is read with it.
                    std::erase_if(regions,
                                  [&](const Region &q) { return covered(box(q), box(r)); });
                    regions.push_back(r);
                }
            }
        }
        int clear = 0;
        for (const Line &line : lines)
            clear += int(std::count_if(line.begin(), line.end(),
                                       [](const Word &w) { return w.confidence >= 60; }));
        return clear;
    }

    // The orientation model, loaded the first time; false when it is not there or would not
    // load.
    bool openOsd()
    {
        if (hasOsd_ && !osdOpened_) {
            osdOpened_ = true;
            osd_.SetVariable("debug_file", "/dev/null");
            hasOsd_ = osd_.Init(folder_.c_str(), "osd", tesseract::OEM_TESSERACT_ONLY) == 0;
            if (hasOsd_)
                osd_.SetPageSegMode(tesseract::PSM_OSD_ONLY);
        }
        return hasOsd_;
    }

    // The quarter turns (1 to 3, clockwise) that set the picture upright, by the orientation
    // model; 0 when it is upright or the model is unsure.
    int orientation(Pix *gray, float scale)
    {
        PixPtr small(scale == 1 ? pixClone(gray) : pixScale(gray, scale, scale));
        if (!small)
            return 0;
        osd_.SetImage(small.get());
        osd_.SetSourceResolution(300);
        int degrees = 0;
        float confidence = 0;
        const char *script = nullptr;
        float scriptConfidence = 0;
        const bool found =
            osd_.DetectOrientationScript(&degrees, &confidence, &script, &scriptConfidence);
        osd_.Clear();
        // The degrees the page is turned counter-clockwise; it is set right by as many clockwise.
        if (!found || confidence < 1.5f || degrees == 0)
            return 0;
        return (360 - degrees) / 90 % 4;
    }

    // The boxes of a reading of the picture turned by `turns_` quarters, back in the picture as
    // it came (`w` by `h` is the turned one).
    void unturn(Reading &reading, int w, int h)
    {
        for (auto &pass : reading.passes) {
            for (Line &line : pass) {
                for (Word &word : line) {
                    Box &b = word.box;
                    Box out = b;
                    if (turns_ == 1) // turned clockwise: x' = H - 1 - y, y' = x
                        out = {b.y, w - b.x - b.width, b.height, b.width};
                    else if (turns_ == 2)
                        out = {w - b.x - b.width, h - b.y - b.height, b.width, b.height};
                    else if (turns_ == 3)
                        out = {h - b.y - b.height, b.x, b.height, b.width};
                    b = out;
                }
            }
        }
    }

    // One region at the scale its own text asks for, turned straight, its light evened where
    // it changes: read as one block by both models.
    void readRegion(Pix *gray, int reduction, const Region &region, double most, Reading &reading,
                    std::vector<Line> &both, std::vector<Line> &english)
    {
        // The region's box in the decoded picture, with a margin of two lines.
        const int W = int(pixGetWidth(gray)), H = int(pixGetHeight(gray));
        const float margin = 2 * region.wordHeight / float(reduction);
        const int x0 = std::max(0, int(float(region.x0) / float(reduction) - margin));
        const int y0 = std::max(0, int(float(region.y0) / float(reduction) - margin));
        const int x1 = std::min(W, int(float(region.x1) / float(reduction) + margin));
        const int y1 = std::min(H, int(float(region.y1) / float(reduction) + margin));
        if (x1 - x0 < 8 || y1 - y0 < 8)
            return;
        ::Box *box = boxCreate(x0, y0, x1 - x0, y1 - y0);
        PixPtr cut(box ? pixClipRectangle(gray, box, nullptr) : nullptr);
        boxDestroy(&box);
        if (!cut)
            return;
        stretched(cut.get());
        // Light text on a dark ground by the block proper (its box without the margin): the
        // ground around a panel says nothing of the panel.
        {
            const int bx = std::max(0, region.x0 / reduction - x0);
            const int by = std::max(0, region.y0 / reduction - y0);
            ::Box *inner = boxCreate(bx, by, std::max(1, region.x1 / reduction - x0 - bx),
                                     std::max(1, region.y1 / reduction - y0 - by));
            PixPtr block(inner ? pixClipRectangle(cut.get(), inner, nullptr) : nullptr);
            boxDestroy(&inner);
            l_float32 mean = 255;
            if (block)
                pixGetAverageMasked(block.get(), nullptr, 0, 0, 1, L_MEAN_ABSVAL, &mean);
            if (mean < 110)
                pixInvert(cut.get(), cut.get());
        }
        PixPtr bin = binarised(cut.get());
        float height = bin ? textHeight(bin.get()) : 0;
        bin.reset();
        if (height <= 0)
            height = 0.6f * region.wordHeight / float(reduction);
        reading.textHeight = std::max(reading.textHeight, height * float(reduction));
        const double pixels = double(x1 - x0) * (y1 - y0);
        const float scale = scaleFor(height, pixels, most);
        PixPtr scaled(scale == 1 ? pixClone(cut.get()) : pixScale(cut.get(), scale, scale));
        if (!scaled)
            return;
        const float angle = skewOf(scaled.get());
        PixPtr straight = turned(scaled.get(), angle);
        if (!straight)
            return;
        if (unevenLight(straight.get())) {
            if (PixPtr even = locallyBinarised(straight.get()))
                straight = std::move(even);
        }
        Placed placed{std::move(straight), scale / float(reduction), angle, double(x0) * reduction,
                      double(y0) * reduction};
        both_.SetPageSegMode(tesseract::PSM_SINGLE_BLOCK);
        std::vector<Line> first = recognise(both_, placed, kPassDeadline);
        // A block the first pass read surely, its codes surest of all, is not read again by the
        // English model: on clear label crops that second reading added no code.
        const bool again = !readClearly(first);
        for (Line &line : first)
            both.push_back(std::move(line));
        if (again)
            for (Line &line : recognise(english_, placed, kPassDeadline))
                english.push_back(std::move(line));
    }

    // Whether a block's reading is sure (kSureWord and the constants beside it).
    static bool readClearly(const std::vector<Line> &lines)
    {
        int words = 0, sure = 0;
        for (const Line &line : lines) {
            for (const Word &word : line) {
                ++words;
                sure += word.confidence >= kSureWord;
                if (word.confidence < kSureCode &&
                    std::any_of(word.text.begin(), word.text.end(),
                                [](char c) { return c >= '0' && c <= '9'; }))
                    return false;
            }
        }
        return words >= kSureWords && double(sure) >= kSureShare * words;
    }

    // One pass; the boxes are taken back to the picture as shown. With `regions`, the blocks
    // that look like an ingredient list are put there too.
    std::vector<Line> recognise(tesseract::TessBaseAPI &api, const Placed &placed, int deadline,
                                std::vector<Region> *regions = nullptr)
    {
        Pix *pix = placed.pix.get();
        api.SetImage(pix);
        api.SetSourceResolution(300);
        tesseract::ETEXT_DESC monitor;
        monitor.set_deadline_msecs(deadline);
        // A pass stopped by its deadline keeps the words it read by then.
        api.Recognize(&monitor);
        std::vector<Line> lines;
        const double w = pixGetWidth(pix), h = pixGetHeight(pix);
        const double radians = double(placed.angle) * M_PI / 180;
        const double c = std::cos(radians), s = std::sin(radians);
        const double scale = placed.scale;
        // A point of the turned picture, in the picture as shown (a turn about the centre,
        // clockwise for a positive angle).
        const auto back = [&](double x, double y) {
            const double dx = x - w / 2, dy = y - h / 2;
            return std::pair{(dx * c + dy * s + w / 2) / scale + placed.x,
                             (-dx * s + dy * c + h / 2) / scale + placed.y};
        };
        const auto shown = [&](int left, int top, int right, int bottom) {
            double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
            for (const auto &[x, y] :
                 {back(left, top), back(right, top), back(left, bottom), back(right, bottom)}) {
                x0 = std::min(x0, x), y0 = std::min(y0, y);
                x1 = std::max(x1, x), y1 = std::max(y1, y);
            }
            return korvena::ocr::Box{int(std::lround(x0)), int(std::lround(y0)),
                                     int(std::lround(x1 - x0)), int(std::lround(y1 - y0))};
        };
        std::unique_ptr<tesseract::ResultIterator> it(api.GetIterator());
        constexpr auto level = tesseract::RIL_WORD;
        std::vector<float> blockHeights;
        std::u32string blockText;
        korvena::ocr::Box blockBox;
        const auto endBlock = [&] {
            if (!regions || blockHeights.empty())
                return;
            if (const int score = ingredientScore(blockText); score >= 0) {
                std::nth_element(blockHeights.begin(),
                                 blockHeights.begin() + long(blockHeights.size() / 2),
                                 blockHeights.end());
                regions->push_back({blockBox.x, blockBox.y, blockBox.x + blockBox.width,
                                    blockBox.y + blockBox.height,
                                    blockHeights[blockHeights.size() / 2], score});
            }
            blockHeights.clear();
            blockText.clear();
        };
        if (it && !it->Empty(level)) {
            do {
                if (it->Empty(level))
                    continue;
                if (regions && it->IsAtBeginningOf(tesseract::RIL_BLOCK)) {
                    endBlock();
                    int left = 0, top = 0, right = 0, bottom = 0;
                    it->BoundingBox(tesseract::RIL_BLOCK, &left, &top, &right, &bottom);
                    blockBox = shown(left, top, right, bottom);
                }
                if (lines.empty() || it->IsAtBeginningOf(tesseract::RIL_TEXTLINE))
                    lines.emplace_back();
                std::unique_ptr<char[]> text(it->GetUTF8Text(level));
                if (!text) // past the deadline: not read
                    continue;
                int left = 0, top = 0, right = 0, bottom = 0;
                it->BoundingBox(level, &left, &top, &right, &bottom);
                const korvena::ocr::Box box = shown(left, top, right, bottom);
                lines.back().push_back({text.get(), box, it->Confidence(level)});
                if (regions) {
                    blockText += lowered(text.get());
                    blockText += U' ';
                    blockHeights.push_back(float(box.height));
                }
            } while (it->Next(level));
        }
        endBlock();
        api.Clear();
        if (regions)
            joinTouching(*regions);
        return lines;
    }

    // The blocks that look like an ingredient list, each grown by the blocks that touch it
    // (their boxes widened by two of their lines) and hold a comma or more: the layout often
    // cuts one list into several blocks, and only one of them holds the heading.
    static void joinTouching(std::vector<Region> &regions)
    {
        const int least = kIngredientScore;
        for (bool joined = true; joined;) {
            joined = false;
            for (std::size_t a = 0; a < regions.size() && !joined; ++a) {
                for (std::size_t b = 0; b < regions.size() && !joined; ++b) {
                    Region &p = regions[a], &q = regions[b];
                    if (a == b || p.score < least)
                        continue;
                    const float ratio = q.wordHeight / std::max(p.wordHeight, 1.0f);
                    if (q.score == 0 && (ratio < 0.7f || ratio > 1.4f))
                        continue;
                    const float m = 2 * std::max(p.wordHeight, q.wordHeight);
                    if (float(p.x0) - m < float(q.x1) && float(q.x0) - m < float(p.x1) &&
                        float(p.y0) - m < float(q.y1) && float(q.y0) - m < float(p.y1)) {
                        p = {std::min(p.x0, q.x0),
                             std::min(p.y0, q.y0),
                             std::max(p.x1, q.x1),
                             std::max(p.y1, q.y1),
                             std::max(p.wordHeight, q.wordHeight),
                             p.score + q.score};
                        regions.erase(regions.begin() + long(b));
                        joined = true;
                    }
                }
            }
        }
        std::erase_if(regions, [&](const Region &r) { return r.score < least; });
    }

    // A block's reading is sure when kSureShare of its words read at kSureWord or more and
    // every word holding a digit at kSureCode or more; at least kSureWords words.
    static constexpr float kSureWord = 80;
    static constexpr float kSureCode = 85;
    static constexpr double kSureShare = 0.8;
    static constexpr int kSureWords = 8;

    // A block scoring this much is read as an ingredient list: a heading alone, or a code and
    // a few commas.
    static constexpr int kIngredientScore = 6;

    tesseract::TessBaseAPI both_;
    tesseract::TessBaseAPI english_;
    tesseract::TessBaseAPI osd_;
    bool hasOsd_ = false;    // whether the orientation model is there
    bool osdOpened_ = false; // whether it was loaded, or tried
    std::string folder_;
    int turns_ = 0; // quarter turns clockwise the picture read was given
};

} // namespace
} // namespace korvena::ocr

extern "C" [[gnu::visibility("default")]] korvena::ocr::Recognizer *
korvena_open_recognizer(korvena::ocr::OpenFailure *failure)
{
    auto recognizer = std::make_unique<korvena::ocr::TesseractRecognizer>();
    if (!recognizer->open(*failure))
        return nullptr;
    *failure = {};
    return recognizer.release();
}
