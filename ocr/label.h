// SPDX-License-Identifier: MIT
//
// The additives a label's picture mentions: each pass's lines repaired and read by the same
// mention rules as a text, the passes then joined. Where both passes found a code in one place
// it counts once; where they read different codes there, the one read with more confidence.
#pragma once

#include "catalogue.h"
#include "recognizer.h"

#include <string>
#include <vector>

namespace korvena::ocr {

struct LabelMention
{
    const AdditiveRecord *record;
    Box box;          // the words it was read from
    float confidence; // the least of theirs
    std::string text; // as read, after repair
};

struct Label
{
    std::vector<LabelMention> mentions; // in reading order
    // Too little was read for the absence of mentions to mean anything: the picture is too
    // small, blurred or dark to read.
    bool unclear = false;
};

Label ReadLabel(const Reading &reading);

} // namespace korvena::ocr
