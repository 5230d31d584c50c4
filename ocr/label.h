// SPDX-License-Identifier: MIT
//
// The additives a label's picture mentions: each pass's lines repaired and read by the same
// mention rules as a text, the passes then joined. Where several passes found a code in one
// place it counts once; where they read different codes there, the one most passes read, and
// of those read as often the one read with more confidence, unless none of its readings was
// sure and another code there was read surely. A
// code only one pass read, and that with little confidence, is left out: on the label photos
// tried, such codes were wrong more often than right; so is a number the catalogue lacks that
// only one pass read.
#pragma once

#include "ocr/recognizer.h"
#include "scan/mention_scanner.h"
#include "scan/rules.h"

#include <string>
#include <vector>

namespace korvena::ocr {

struct LabelMention
{
    scan::MentionCode code;       // as read: "330", "160a", "1442"
    const AdditiveRecord *record; // what it names; nullptr when the catalogue lacks the number
    Box box;                      // the words it was read from
    float confidence;             // the least of its number's words
    std::string text;             // as read, after repair
    int passes = 1;               // how many passes read this code here
    scan::MentionKind kind = scan::MentionKind::Number; // read as a number or as a name
};

struct Label
{
    std::vector<LabelMention> mentions; // in reading order
    // Too little was read clearly for the mentions to be all the label has, or for their
    // absence to mean anything: the picture is too small, blurred or dark.
    bool unclear = false;
};

Label ReadLabel(const Reading &reading);

} // namespace korvena::ocr
