// SPDX-License-Identifier: MIT
#include "lookup/lookup.h"

#include "lookup/catalogue.h"

namespace korvena {

void LookUpCode(std::string_view entryText, ReportList &list)
{
    if (const AdditiveRecord *record = FindRecord(entryText)) {
        // The title goes first: should the list throw, no selector has been set yet.
        ReplaceReport(list, record->title);
        SelectedCategory = static_cast<std::int32_t>(record->category);
        SelectedStatus = static_cast<std::int32_t>(record->status);
    }
}

void HandleEntryChange(std::string_view entryText, ReportList &list, StagingMemo &memo)
{
    try {
        LookUpCode(entryText, list);
        ComposeReport(list, memo);
    } catch (...) {
        SelectedCategory = -1;
        SelectedStatus = -1;
        throw;
    }
}

} // namespace korvena
