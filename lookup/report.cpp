// SPDX-License-Identifier: MIT
#include "lookup/report.h"

#include "lookup/catalogue.h"

namespace korvena {

std::int32_t SelectedCategory = -1;
std::int32_t SelectedStatus = -1;

std::vector<std::string_view> SplitReportText(std::string_view text)
{
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const auto end = text.find_first_of("\r\n");
        lines.push_back(text.substr(0, end));
        if (end == std::string_view::npos)
            break;
        const bool crlf = text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n';
        text.remove_prefix(end + (crlf ? 2 : 1));
    }
    return lines;
}

void ReplaceReport(ReportList &list, std::string_view text)
{
    list.replaceText(text);
}

void AppendReportLine(ReportList &list, StagingMemo &memo, std::string_view line)
{
    memo.setText(line);
    const std::string staged = memo.text();
    list.appendLine(staged);
}

// The selectors are compared with every value in turn instead of indexing the vocabularies: a
// selector is a plain integer that may hold anything, and a value outside the range then simply
// equals none of them, with no range check of its own and no reset, since only a match resets.
void ComposeReport(ReportList &list, StagingMemo &memo)
{
    for (std::int32_t value = 0; value < kCategoryCount; ++value) {
        if (SelectedCategory == value) {
            AppendReportLine(list, memo, *CategoryLine(value));
            SelectedCategory = -1;
            break;
        }
    }
    // No break after a match, unlike the category: the selector is read anew for every value and,
    // once reset, matches no later one, so the walk cannot report a second status.
    for (std::int32_t value = 0; value < kStatusCount; ++value) {
        if (SelectedStatus == value) {
            for (const auto line : StatusLines(value))
                AppendReportLine(list, memo, line);
            SelectedStatus = -1;
        }
    }
}

} // namespace korvena
