// SPDX-License-Identifier: MIT
#include "forms/report_controls.h"

namespace korvena {

// Forwards the look-up's report and staging calls to the form's list box and memo; a replacing
// text is first split into the list's lines.
void ListBoxReport::replaceText(std::string_view text)
{
    const std::vector<std::string_view> lines = SplitReportText(text);
    vcl::ReplaceItems(list_, lines);
}

void ListBoxReport::appendLine(std::string_view line)
{
    vcl::AddItem(list_, line);
}

void MemoStaging::setText(std::string_view text)
{
    vcl::SetMemoText(memo_, text);
}

std::string MemoStaging::text() const
{
    return vcl::MemoText(memo_);
}

} // namespace korvena
