// SPDX-License-Identifier: MIT
// In-memory report list and staging memo for driving the look-up without a window.
#pragma once

#include "lookup/report.h"

#include <stdexcept>
#include <string>
#include <vector>

namespace korvena::testing {

class MemoryList : public ReportList
{
public:
    std::vector<std::string> lines;

    void replaceText(std::string_view text) override
    {
        const auto parts = SplitReportText(text);
        lines.assign(parts.begin(), parts.end());
    }
    void appendLine(std::string_view line) override { lines.emplace_back(line); }
};

class MemoryMemo : public StagingMemo
{
public:
    std::string content = "Memo1";

    void setText(std::string_view text) override { content = text; }
    std::string text() const override { return content; }
};

// A list that fails like a list out of memory: the operation numbered failAt (0 = the first)
// throws, every other one works.
class FailingList : public MemoryList
{
public:
    explicit FailingList(int failAt) : failAt_(failAt) {}

    void replaceText(std::string_view text) override
    {
        step();
        MemoryList::replaceText(text);
    }
    void appendLine(std::string_view line) override
    {
        step();
        MemoryList::appendLine(line);
    }

private:
    void step()
    {
        if (operations_++ == failAt_)
            throw std::bad_alloc();
    }
    int failAt_;
    int operations_ = 0;
};

} // namespace korvena::testing
