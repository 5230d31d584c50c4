// SPDX-License-Identifier: MIT
#include "report_controls.h"

namespace korvena {
namespace {

QString fromUtf8(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

void ListBoxReport::replaceText(std::string_view text)
{
    QStringList lines;
    for (const auto line : SplitReportText(text))
        lines.append(fromUtf8(line));
    m_list.clear();
    m_list.addItems(lines);
}

void ListBoxReport::appendLine(std::string_view line)
{
    m_list.addItem(fromUtf8(line));
}

void MemoStaging::setText(std::string_view text)
{
    m_memo.setText(fromUtf8(text));
}

std::string MemoStaging::text() const
{
    return m_memo.text().toStdString();
}

} // namespace korvena
