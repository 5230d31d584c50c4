// SPDX-License-Identifier: MIT
#include "report_controls.h"

namespace korvena {

void ListBoxReport::replaceText(std::string_view text)
{
    // Empty text gives no lines; "a\r\nb" gives two, as CR LF counts as one break.
    const std::vector<std::string_view> lines = SplitReportText(text);
    vcl::ReplaceItems(m_list, lines);
}

void ListBoxReport::appendLine(std::string_view line)
{
    vcl::AddItem(m_list, line);
}

void MemoStaging::setText(std::string_view text)
{
    vcl::SetMemoText(m_memo, text);
}

// AppendReportLine reads the line back here, so the list gets what the memo returns.
std::string MemoStaging::text() const
{
    return vcl::MemoText(m_memo);
}

} // namespace korvena
