// SPDX-License-Identifier: MIT
#include "report.h"

#include "catalogue.h"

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

void ComposeReport(ReportList &list, StagingMemo &memo)
{
    for (std::int32_t value = 0; value < kCategoryCount; ++value) {
        if (SelectedCategory == value) {
            AppendReportLine(list, memo, *CategoryLine(value));
            SelectedCategory = -1;
            break;
        }
    }
    // The selector is read anew for every value; once reset it can match no later one, so at
    // most one status is reported.
    for (std::int32_t value = 0; value < kStatusCount; ++value) {
        if (SelectedStatus == value) {
            for (const auto line : StatusLines(value))
                AppendReportLine(list, memo, line);
            SelectedStatus = -1;
        }
    }
}

} // namespace korvena
