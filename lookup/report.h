// SPDX-License-Identifier: MIT
//
// The report: the lines the main window's list shows for the code the user typed. The look-up
// replaces the list by a record's title and selects its category and status; ComposeReport then
// appends the lines the selectors name and puts them back to none. Every appended line passes
// through a staging memo: its text is set, read back, and what was read is what the list gets.
//
// The list and the memo are the two small interfaces below; the window implements them on its
// controls, the tests in memory. Nothing here knows of windows.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace korvena {

class ReportList
{
public:
    virtual ~ReportList() = default;
    // The list's whole content becomes the text, one item per line (see SplitReportText).
    virtual void replaceText(std::string_view text) = 0;
    // One item added after every item already there.
    virtual void appendLine(std::string_view line) = 0;
};

class StagingMemo
{
public:
    virtual ~StagingMemo() = default;
    virtual void setText(std::string_view text) = 0;
    virtual std::string text() const = 0;
};

// The lines a whole text makes: split at CR LF, CR or LF; a final break makes no empty last
// line, and the empty text makes no line at all.
std::vector<std::string_view> SplitReportText(std::string_view text);

// The selected category (0..8) and status (0..15) of the handling under way; -1 means none.
// Both are -1 whenever a handling begins and whenever it ends.
extern std::int32_t SelectedCategory;
extern std::int32_t SelectedStatus;

void ReplaceReport(ReportList &list, std::string_view text);
void AppendReportLine(ReportList &list, StagingMemo &memo, std::string_view line);

// Appends the category line and the status line or lines the selectors name, resetting each
// selector that named lines to -1; a selector outside its range gives nothing and is left alone.
void ComposeReport(ReportList &list, StagingMemo &memo);

} // namespace korvena
