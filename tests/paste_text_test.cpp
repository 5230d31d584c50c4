// SPDX-License-Identifier: MIT
// The rule a pasted text follows into a one-line field, in plain C++: its first line that holds
// anything, without NUL, in place of the selection and within the field's limit.
#include "paste_cases.h"
#include "vcl/paste_text.h"

#include <gtest/gtest.h>
#include <string>

namespace {

using namespace std::string_literals;
using korvena::testing::kFieldLimit;
using korvena::testing::pasteCases;

std::string printable(const std::u16string &text)
{
    std::string out;
    for (const char16_t c : text) {
        if (c >= 0x20 && c < 0x7F)
            out += static_cast<char>(c);
        else
            out += "\\u" + std::to_string(static_cast<unsigned>(c));
    }
    return out;
}

TEST(PastedLine, KeepsTheFirstLineThatHoldsAnythingWithoutNul)
{
    const struct
    {
        const char *name;
        std::u16string text;
        std::u16string kept;
    } rows[] = {
        {"line feed at the end", u"102\n", u"102"},
        {"second line", u"102\n103", u"102"},
        {"CR LF between", u"160d\r\n103\r\n", u"160d"},
        {"CR alone", u"102\r", u"102"},
        {"vertical tab", u"102\v103", u"102"},
        {"form feed", u"102\f103", u"102"},
        {"next line",
         u"102\u0085"
         u"103",
         u"102"},
        {"line separator", u"102\u2028", u"102"},
        {"paragraph separator",
         u"\u2029"
         u"102\u2029"
         u"103",
         u"102"},
        {"breaks before", u"\r\n\n102\n", u"102"},
        {"breaks alone", u"\n\n", u""},
        {"empty", u"", u""},
        {"no break", u"160d", u"160d"},
        {"NUL inside",
         u"1\0"
         u"02"s,
         u"102"},
        {"NULs inside",
         u"1\0"
         u"0\0\0"
         u"2"s,
         u"102"},
        {"NUL after the first line", u"102\0\n\0"s, u"102"},
        {"NUL alone", u"\0"s, u""},
        // A NUL is no break: a line of NULs is the first line that holds anything.
        {"line of NULs first", u"\0\r\n102"s, u""},
        {"spaces kept", u" 102 \n", u" 102 "},
        {"byte-order mark kept",
         u"\uFEFF"
         u"102",
         u"\uFEFF"
         u"102"},
        {"pair of surrogates kept", u"\U0001F600\n", u"\U0001F600"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(printable(vcl::pastedLine(row.text)), printable(row.kept));
        // Only a text the rule changes needs cleaning: one with a break or a NUL.
        EXPECT_EQ(vcl::pasteNeedsCleaning(row.text), row.kept != row.text);
    }
}

TEST(PastedLine, EveryLineBreakEndsALine)
{
    const char16_t breaks[] = {u'\n', u'\v', u'\f', u'\r', u'\u0085', u'\u2028', u'\u2029'};
    for (const char16_t c : breaks)
        EXPECT_TRUE(vcl::isLineBreak(c)) << static_cast<unsigned>(c);
    const char16_t others[] = {u'\0', u'\t', u' ', u'1', u'\u00A0', u'\u200B', u'\uFEFF'};
    for (const char16_t c : others)
        EXPECT_FALSE(vcl::isLineBreak(c)) << static_cast<unsigned>(c);
}

// The field as both back ends hold it: the selection replaced by what the rule lets in.
TEST(PasteReplacement, FillsTheFieldWithinItsLimit)
{
    for (const auto &row : pasteCases()) {
        SCOPED_TRACE(row.name);
        const std::size_t selected = row.selectionEnd - row.selectionStart;
        const std::u16string kept =
            vcl::pasteReplacement(row.pasted, row.before.size(), selected, kFieldLimit);
        std::u16string field = row.before;
        if (!kept.empty() || selected > 0)
            field.replace(row.selectionStart, selected, kept);
        EXPECT_LE(field.size(), kFieldLimit);
        EXPECT_EQ(printable(field), printable(row.after));
    }
}

} // namespace
