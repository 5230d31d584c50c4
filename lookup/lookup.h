// SPDX-License-Identifier: MIT
//
// The code look-up: is the entry text exactly one of the catalogue's codes? The walk always
// starts at the first record and keeps nothing between calls. The comparison is exact on purpose:
// the report answers for the text the field shows, so a text that only looks like a code (a
// blank, a capital letter, a leading zero) must not bring up another code's report.
#pragma once

#include "lookup/report.h"

#include <string_view>

namespace korvena {

// On a match, the list holds the record's title alone and the selectors hold its category and
// status. A miss changes nothing, so the last report stays up while the user types on.
void LookUpCode(std::string_view entryText, ReportList &list);

// One handling of a change of the entry text: the look-up, then ComposeReport. If the list or
// the memo throws, the exception goes on to the caller, but the selectors are put back to -1
// first, so that a later miss never reports lines left over from the failed handling.
void HandleEntryChange(std::string_view entryText, ReportList &list, StagingMemo &memo);

} // namespace korvena
