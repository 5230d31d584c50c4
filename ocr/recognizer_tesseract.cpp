// SPDX-License-Identifier: MIT
// The recogniser on Tesseract and Leptonica: the only file that includes either, built as the
// module korvena-tesseract.so that the label reader loads at its first picture.
#include "ocr/recognizer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <leptonica/allheaders.h>
#include <tesseract/baseapi.h>
#include <tesseract/ocrclass.h>
#include <tesseract/resultiterator.h>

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
        both_.SetPageSegMode(tesseract::PSM_AUTO);
        english_.SetPageSegMode(tesseract::PSM_SINGLE_BLOCK);
        return true;
    }

    bool read(std::span<const unsigned char> bytes, Reading &reading) override
    {
        reading = {};
        PixPtr pix(pixReadMem(bytes.data(), bytes.size()));
        if (!pix)
            return false;
        pix = oriented(std::move(pix), jpegOrientation(bytes));
        if (!pix)
            return false;
        if (pixGetSpp(pix.get()) == 4)
            pix.reset(pixRemoveAlpha(pix.get()));
        PixPtr gray(pixConvertTo8(pix.get(), 0));
        if (!gray)
            return false;
        reading.width = int(pixGetWidth(gray.get()));
        reading.height = int(pixGetHeight(gray.get()));

        // Light text on a dark ground reads as dark on light.
        l_float32 mean = 255;
        pixGetAverageMasked(gray.get(), nullptr, 0, 0, 1, L_MEAN_ABSVAL, &mean);
        if (mean < 110)
            pixInvert(gray.get(), gray.get());

        PixPtr bin = binarised(gray.get());
        reading.textHeight = bin ? textHeight(bin.get()) : 0;
        float scale = reading.textHeight > 0 ? kWantedTextHeight / reading.textHeight : 1.0f;
        scale = std::min(scale, kMostScaleUp);
        const float pixels = float(reading.width) * float(reading.height);
        scale = std::min(scale, std::sqrt(kMostPixels / pixels));
        if (scale > 0.8f && scale < 1.25f)
            scale = 1;
        PixPtr scaled(scale == 1 ? pixClone(gray.get()) : pixScale(gray.get(), scale, scale));
        if (!scaled)
            return false;

        reading.passes.push_back(recognise(both_, scaled.get(), scale, 0));

        // The English pass reads the picture turned straight.
        float angle = 0;
        PixPtr scaledBin = binarised(scaled.get());
        l_float32 found = 0, confidence = 0;
        if (scaledBin &&
            pixFindSkewSweepAndSearch(scaledBin.get(), &found, &confidence, 4, 2, 15.0f, 1.0f,
                                      0.01f) == 0 &&
            confidence > 2.5f && std::abs(found) > 0.2f)
            angle = found;
        PixPtr straight(angle == 0 ? pixClone(scaled.get())
                                   : pixRotate(scaled.get(), angle * float(M_PI) / 180,
                                               L_ROTATE_AREA_MAP, L_BRING_IN_WHITE, 0, 0));
        if (straight)
            reading.passes.push_back(recognise(english_, straight.get(), scale, angle));
        return true;
    }

private:
    // One pass; the boxes are taken back to the picture before scaling and turning.
    std::vector<Line> recognise(tesseract::TessBaseAPI &api, Pix *pix, float scale, float angle)
    {
        api.SetImage(pix);
        api.SetSourceResolution(300);
        tesseract::ETEXT_DESC monitor;
        monitor.set_deadline_msecs(kPassDeadline);
        std::vector<Line> lines;
        if (api.Recognize(&monitor) < 0) {
            api.Clear();
            return lines;
        }
        const double w = pixGetWidth(pix), h = pixGetHeight(pix);
        const double radians = double(angle) * M_PI / 180;
        const double c = std::cos(radians), s = std::sin(radians);
        // A point of the turned picture, in the scaled picture before it was turned (a turn
        // about the centre, clockwise for a positive angle).
        const auto back = [&](double x, double y) {
            const double dx = x - w / 2, dy = y - h / 2;
            return std::pair{(dx * c + dy * s + w / 2) / scale, (-dx * s + dy * c + h / 2) / scale};
        };
        std::unique_ptr<tesseract::ResultIterator> it(api.GetIterator());
        constexpr auto level = tesseract::RIL_WORD;
        if (it && !it->Empty(level)) {
            do {
                if (it->Empty(level))
                    continue;
                if (lines.empty() || it->IsAtBeginningOf(tesseract::RIL_TEXTLINE))
                    lines.emplace_back();
                std::unique_ptr<char[]> text(it->GetUTF8Text(level));
                int left = 0, top = 0, right = 0, bottom = 0;
                it->BoundingBox(level, &left, &top, &right, &bottom);
                double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
                for (const auto &[x, y] :
                     {back(left, top), back(right, top), back(left, bottom), back(right, bottom)}) {
                    x0 = std::min(x0, x), y0 = std::min(y0, y);
                    x1 = std::max(x1, x), y1 = std::max(y1, y);
                }
                const Box box{int(std::lround(x0)), int(std::lround(y0)), int(std::lround(x1 - x0)),
                              int(std::lround(y1 - y0))};
                lines.back().push_back({text ? text.get() : "", box, it->Confidence(level)});
            } while (it->Next(level));
        }
        api.Clear();
        return lines;
    }

    tesseract::TessBaseAPI both_;
    tesseract::TessBaseAPI english_;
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
