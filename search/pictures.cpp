// SPDX-License-Identifier: MIT
#include "search/pictures.h"

#include "ocr/label.h"
#include "ocr/recognizer.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace korvena::search {
namespace {

// NoRecognition and None have no return of their own: they leave the switch and share the ending,
// so a failure with no recorded cause is also reported as NoRecognition.
Unreadable openFailure(const ocr::OpenFailure &failure)
{
    Unreadable reason;
    reason.language = failure.language;
    reason.folder = failure.folder;
    reason.package = failure.package;
    switch (failure.error) {
    case ocr::OpenError::MissingModel:
        reason.why = Unreadable::Why::MissingModel;
        return reason;
    case ocr::OpenError::EngineFailed:
        reason.why = Unreadable::Why::EngineFailed;
        return reason;
    case ocr::OpenError::NoModule:
        reason.why = Unreadable::Why::NoModule;
        return reason;
    case ocr::OpenError::NoRecognition:
    case ocr::OpenError::None:
        break;
    }
    reason.why = Unreadable::Why::NoRecognition;
    return reason;
}

} // namespace

// A null recogniser with the error still None means opening has not been tried; with another
// error, it was tried and failed.
struct PictureReaders::Reader
{
    std::unique_ptr<ocr::Recognizer> recognizer;
    ocr::OpenFailure failure;
};

// Defined here, where Reader is complete, as the map's nodes need it to be destroyed.
PictureReaders::PictureReaders() = default;
PictureReaders::~PictureReaders() = default;

PictureResult PictureReaders::read(std::span<const unsigned char> bytes)
{
    Reader *reader = nullptr;
    {
        // The lock covers only the map. The entry is used by its own thread alone and does not
        // move when others are inserted, so pictures are read in parallel.
        const std::lock_guard<std::mutex> held(lock_);
        reader = &readers_[std::this_thread::get_id()];
    }
    std::unique_ptr<ocr::Recognizer> &recognizer = reader->recognizer;
    ocr::OpenFailure &failure = reader->failure;
    PictureResult result;
    if (!ocr::ReadsPictures()) {
        result.outcome = PictureResult::Outcome::Failed;
        result.reason.why = Unreadable::Why::NoRecognition;
        return result;
    }
    // A kept error skips the opening, and the same reason is given again for each later picture.
    if (!recognizer && failure.error == ocr::OpenError::None)
        recognizer = ocr::Recognizer::Open(failure);
    if (!recognizer) {
        result.outcome = PictureResult::Outcome::Failed;
        result.reason = openFailure(failure);
        return result;
    }
    ocr::Reading reading;
    if (!recognizer->read(bytes, reading)) {
        result.outcome = PictureResult::Outcome::Failed;
        result.reason.why = Unreadable::Why::NotAPicture;
        return result;
    }
    ocr::Label label = ocr::ReadLabel(reading);
    if (label.unclear)
        result.outcome = PictureResult::Outcome::Unclear;
    result.mentions = std::move(label.mentions);
    for (ocr::LabelMention &mention : result.mentions) {
        for (int *side : {&mention.box.x, &mention.box.y, &mention.box.width, &mention.box.height})
            *side = std::max(*side, 0);
    }
    return result;
}

Mention PrintedMention(std::string_view name, const ocr::LabelMention &mention, std::string &code)
{
    Mention out{};
    out.file = name;
    out.box = mention.box;
    // Out-of-range percentages are clamped first, then rounded to tenths: 87.46 becomes 874.6,
    // then 875, then 0.875.
    out.confidence = std::round(std::clamp(double(mention.confidence), 0.0, 100.0) * 10) / 1000;
    out.text = mention.text;
    out.record = mention.record;
    out.kind = mention.kind;
    // A lettered code the catalogue lacks is reported as its family, as in a text.
    code = mention.code.text();
    // Both views are taken after `code` is filled, because assigning to it again would invalidate
    // them; the caller must keep it unchanged while the result is used.
    out.code = mention.record ? mention.record->code : std::string_view(code);
    out.number = code;
    return out;
}

} // namespace korvena::search
