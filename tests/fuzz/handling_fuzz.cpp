// SPDX-License-Identifier: MIT
// Drives one handling with an arbitrary entry text, and ComposeReport with arbitrary selector
// values, checking what must always hold. Input: 8 bytes of selector values, then the text.
#include "lookup/catalogue.h"
#include "lookup/lookup.h"
#include "report_fakes.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>

namespace {

using korvena::testing::MemoryList;
using korvena::testing::MemoryMemo;

void require(bool holds)
{
    // Abort, unlike assert, still fires in a build with NDEBUG, and the fuzzer records it as a
    // crash with its input.
    if (!holds)
        std::abort();
}

const std::set<std::string> &codes()
{
    // Built on the first call and kept for all later inputs.
    static const std::set<std::string> all = [] {
        std::set<std::string> found;
        for (const auto &record : korvena::CatalogueTable)
            found.emplace(record.code);
        return found;
    }();
    return all;
}

void checkHandling(const std::string &text)
{
    MemoryList list;
    // A line planted beforehand tells a replaced list from an untouched one: a known code must put
    // its title at index 0, other text must leave this line alone.
    list.lines = {"before"};
    MemoryMemo memo;
    korvena::HandleEntryChange(text, list, memo);
    require(korvena::SelectedCategory == -1 && korvena::SelectedStatus == -1);
    if (codes().count(text)) {
        require(list.lines.size() == 3 || list.lines.size() == 4);
        require(list.lines[0] == std::string(korvena::kTitlePrefix) + text);
        require(memo.content == list.lines.back());
    } else {
        require(list.lines.size() == 1 && list.lines[0] == "before");
        require(memo.content == "Memo1");
    }
}

void checkCompose(std::int32_t category, std::int32_t status)
{
    MemoryList list;
    MemoryMemo memo;
    korvena::SelectedCategory = category;
    korvena::SelectedStatus = status;
    korvena::ComposeReport(list, memo);
    const bool categoryNamed = category >= 0 && category < korvena::kCategoryCount;
    const std::size_t statusLines = korvena::StatusLines(status).size();
    // One line for a category in range plus those of the status: a named category with a two-line
    // status must give 1 + 2 = 3.
    require(list.lines.size() == (categoryNamed ? 1u : 0u) + statusLines);
    require(korvena::SelectedCategory == (categoryNamed ? -1 : category));
    require(korvena::SelectedStatus == (statusLines ? -1 : status));
    // A selector that names nothing keeps its value, so both are reset here; checkHandling runs
    // next on the same globals and requires -1 in each.
    korvena::SelectedCategory = -1;
    korvena::SelectedStatus = -1;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    std::int32_t selectors[2] = {-1, -1};
    // A short input fills only the leading bytes: with 4 the status stays -1, and the text is
    // empty.
    const std::size_t head = size < sizeof selectors ? size : sizeof selectors;
    std::memcpy(selectors, data, head);
    checkCompose(selectors[0], selectors[1]);
    checkHandling(std::string(reinterpret_cast<const char *>(data) + head, size - head));
    return 0;
}
