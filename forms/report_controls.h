// SPDX-License-Identifier: MIT
// The main window's list box and hidden memo seen as the look-up's report list and staging memo.
#pragma once

#include "lookup/report.h"
#include "vcl/vcl.h"

namespace korvena {

class ListBoxReport : public ReportList
{
public:
    explicit ListBoxReport(vcl::TListBox &list) : list_(list) {}
    void replaceText(std::string_view text) override;
    void appendLine(std::string_view line) override;

private:
    vcl::TListBox &list_;
};

class MemoStaging : public StagingMemo
{
public:
    explicit MemoStaging(vcl::TMemo &memo) : memo_(memo) {}
    void setText(std::string_view text) override;
    std::string text() const override;

private:
    vcl::TMemo &memo_;
};

} // namespace korvena
