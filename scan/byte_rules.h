// SPDX-License-Identifier: MIT
//
// The rules of a mention (rules.h) read straight from UTF-8 bytes, for the shapes most
// candidates have: a prefix, blanks or a dash, ASCII digits, a letter and a Roman numeral, among
// ASCII and Cyrillic letters. It reads code points one at a time from the bytes around the
// candidate and asks the same classes of characters (classes.h) as ConfirmMention(), so a
// verdict it gives is ConfirmMention()'s. Where it cannot be sure cheaply (a line break between
// prefix and number, a digit that is no ASCII digit, the ends of the bytes it holds), it says
// so, and the caller decodes and asks ConfirmMention(). The words before and after (a vitamin,
// a lot, a unit) it reads as code points and compares as the rules do.
#pragma once

#include "scan/rules.h"

#include <cstddef>

namespace korvena::scan {

struct ByteConfirmed
{
    enum class Verdict
    {
        Unsure, // ask ConfirmMention()
        No,
        Mention,
    };
    Verdict verdict = Verdict::Unsure;
    std::size_t prefix = 0; // of a mention: the offset of its first byte
    std::size_t end = 0;    // and of the byte after it
    MentionCode code;
};

// The verdict on the candidate digit at bytes[at]: whether a mention ends it and starts at the
// prefix before it. bytes[0, size) are valid UTF-8 that starts with a character; it reads none
// outside, and is unsure where the rules would read there.
ByteConfirmed ConfirmOnBytes(const unsigned char *bytes, std::size_t size, std::size_t at);

// Whether scanners ask ConfirmOnBytes() first (they do, unless a test compares without).
extern bool confirmsOnBytes;
inline bool ConfirmsOnBytes()
{
    return confirmsOnBytes;
}
void SetConfirmsOnBytes(bool on);

} // namespace korvena::scan
