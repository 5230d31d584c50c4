// SPDX-License-Identifier: MIT
//
// The report: the lines the main window's list shows for the code the user typed. It is made in
// two steps that meet only through the two selectors below: the look-up knows the records, and
// ComposeReport knows only the vocabularies, so either can be tested without the other.
//
// Lines reach the list by way of the staging memo, not directly: the list gets what the memo
// hands back. The memo then always holds the last line shown, and anything the memo did to a
// text (wrapping, line ends, a lost leading blank) would show in the report instead of hiding.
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
// They are the only thing the look-up hands on to ComposeReport, so a value left behind would be
// reported by the next handling, even a miss: HandleEntryChange puts them back on every way out.
extern std::int32_t SelectedCategory;
extern std::int32_t SelectedStatus;

void ReplaceReport(ReportList &list, std::string_view text);
void AppendReportLine(ReportList &list, StagingMemo &memo, std::string_view line);

// Appends the lines the selectors name and resets the selectors it used. A selector that names
// nothing is left as it was: only the look-up sets them, always in range, so any other value is
// a fault elsewhere, which clearing it here would hide.
void ComposeReport(ReportList &list, StagingMemo &memo);

} // namespace korvena
