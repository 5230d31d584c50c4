// SPDX-License-Identifier: MIT
// Pastes into a one-line field and what the field holds after each: one table for the rule in
// plain C++ and for the field of each back end that follows it.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace korvena::testing {

inline constexpr std::size_t kFieldLimit = 4096;

struct PasteCase
{
    const char *name;
    std::u16string before;
    std::size_t selectionStart, selectionEnd;
    std::u16string pasted;
    std::u16string after;
};

inline std::vector<PasteCase> pasteCases()
{
    using namespace std::string_literals;
    const std::u16string almostFull(kFieldLimit - 1, u'1');
    const std::u16string full(kFieldLimit, u'1');
    return {
        {"second line", u"", 0, 0, u"102\r\n103", u"102"},
        {"break before", u"", 0, 0, u"\r\n102", u"102"},
        {"NUL inside", u"", 0, 0,
         u"1\0"
         u"02"s,
         u"102"},
        {"NUL first", u"", 0, 0,
         u"\0"
         u"102"s,
         u"102"},
        {"breaks alone", u"19", 2, 2, u"\n\n", u"19"},
        {"inside the text", u"19", 1, 1, u"02\n", u"1029"},
        {"over a selection", u"10299", 3, 5, u"102\n", u"102102"},
        {"break over a selection", u"10299", 3, 5, u"\r\n", u"102"},
        {"at the limit", almostFull, almostFull.size(), almostFull.size(), u"102\r\n",
         almostFull + u"1"},
        {"full field", full, full.size(), full.size(), u"2", full},
        {"full field, over a selection", full, full.size() - 3, full.size(), u"102\r\n103",
         full.substr(0, full.size() - 3) + u"102"},
        {"pair of surrogates at the limit", almostFull, almostFull.size(), almostFull.size(),
         u"\U0001F600", almostFull},
    };
}

} // namespace korvena::testing
