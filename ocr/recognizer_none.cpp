// SPDX-License-Identifier: MIT
// The recogniser of a build without Tesseract: there is none.
#include "ocr/recognizer.h"

namespace korvena::ocr {

std::unique_ptr<Recognizer> Recognizer::Open(OpenFailure &failure)
{
    failure = {OpenError::NoRecognition, {}, {}, {}};
    return nullptr;
}

bool ReadsPictures()
{
    return false;
}

void LoadRecognition() {}

} // namespace korvena::ocr
