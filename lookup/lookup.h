// SPDX-License-Identifier: MIT
//
// The code look-up: is the entry text exactly one of the catalogue's codes? The walk always
// starts at the first record and keeps nothing between calls; a code matches only when the whole
// text equals it byte for byte (no trimming, no case folding, no number reading, no prefix).
#pragma once

#include "report.h"

#include <string_view>

namespace korvena {

// On a match, the list holds the record's title alone and the selectors hold its category and
// status. On a miss nothing at all changes.
void LookUpCode(std::string_view entryText, ReportList &list);

// One handling of a change of the entry text: the look-up, then ComposeReport. If the list or
// the memo throws, the exception goes on to the caller, but the selectors are put back to -1
// first, so that a later miss never reports lines left over from the failed handling.
void HandleEntryChange(std::string_view entryText, ReportList &list, StagingMemo &memo);

} // namespace korvena
