// SPDX-License-Identifier: MIT
#include "scan/rules.h"

#include "scan/classes.h"
#include "scan/utf8.h"

#include <array>
#include <cstdint>
#include <vector>

namespace korvena::scan {
namespace {

struct CodeIndex
{
    std::array<std::int16_t, 10000> plain; // record index by number, -1 for none
    struct Lettered
    {
        unsigned number;
        char letter;
        std::int16_t record;
    };
    std::vector<Lettered> lettered;
};

const CodeIndex &codeIndex()
{
    static const CodeIndex index = [] {
        CodeIndex built;
        built.plain.fill(-1);
        for (std::size_t r = 0; r < CatalogueTable.size(); ++r) {
            unsigned number = 0;
            char letter = 0;
            for (const char c : CatalogueTable[r].code) {
                if (c >= '0' && c <= '9')
                    number = number * 10 + static_cast<unsigned>(c - '0');
                else
                    letter = c;
            }
            const auto record = static_cast<std::int16_t>(r);
            if (letter)
                built.lettered.push_back({number, letter, record});
            else
                built.plain[number] = record;
        }
        return built;
    }();
    return index;
}

class Reader
{
public:
    Reader(const char32_t *text, std::size_t end, bool more) : text_(text), end_(end), more_(more)
    {}

    // The code point at p, or 0 past the end of the text; a look past the end of text still to
    // come leaves the verdict open.
    char32_t at(std::size_t p)
    {
        if (p < end_)
            return text_[p];
        short_ |= more_;
        return 0;
    }
    char32_t before(std::size_t p) const { return text_[p]; }
    bool cutShort() const { return short_; }

    // Whether what stands at p joins the text before it into one word.
    bool touches(std::size_t p)
    {
        const char32_t c = at(p);
        return IsLetterOrDigit(c) || c == U'@' || c == U'_' ||
               (c == U'.' && IsLetterOrDigit(at(p + 1)));
    }

    // The length of the Roman numeral at p ("(ii)", "ii"), or 0.
    std::size_t roman(std::size_t p)
    {
        return RomanNumeralAt([&] { return at(p++); });
    }

    // Whether a unit of measure follows the number ending before p: at most two blanks, then a
    // unit word or '%'.
    bool unitAfter(std::size_t p)
    {
        std::size_t blanks = 0;
        while (blanks < 2 && IsBlank(at(p)) && at(p) != U'\u00AD') {
            ++p;
            ++blanks;
        }
        return UnitWordAt([&] { return at(p++); });
    }

    // Whether the word before the prefix at i makes a quantity or a lot number of it.
    bool quantityBefore(std::size_t i) const
    {
        return QuantityWordBefore([&] { return text_[--i]; });
    }

private:
    const char32_t *text_;
    std::size_t end_;
    bool more_;
    bool short_ = false;
};

Confirmed confirm(Reader &r, std::size_t i)
{
    const char32_t first = r.at(i);
    std::size_t p = i + 1;
    if (!IsPrefixLetter(first)) {
        if ((first | 0x20) != U'i' || (r.at(i + 1) | 0x20) != U'n' || (r.at(i + 2) | 0x20) != U's')
            return {};
        p = i + 3;
        // "INS No. 330", "INS No 415": one or two blanks, "No", a dot or none.
        std::size_t q = p;
        while (q - p < 2 && IsBlank(r.at(q)))
            ++q;
        if (q > p && (r.at(q) | 0x20) == U'n' && (r.at(q + 1) | 0x20) == U'o')
            p = r.at(q + 2) == U'.' ? q + 3 : q + 2;
    }
    // Most candidates are an e inside a word: a look at the next character rejects them.
    const char32_t next = r.at(p);
    if (DigitValue(next) < 0 && !IsBlank(next) && !IsDash(next) && !IsLineBreak(next))
        return {};
    const char32_t previous = r.before(i - 1);
    if (IsLetterOrDigit(previous) || previous == U'@' || previous == U'_' ||
        (previous == U'.' && IsLetterOrDigit(r.before(i - 2))))
        return {};
    // The gap: blanks, one dash, one line break (CR LF is one), four code points in all.
    const std::size_t gap = p;
    bool dash = false;
    bool lineBreak = false;
    while (p - gap < 4) {
        const char32_t c = r.at(p);
        if (IsDash(c)) {
            if (dash)
                return {};
            dash = true;
        } else if (IsLineBreak(c)) {
            if (lineBreak)
                return {};
            lineBreak = true;
            if (c == U'\r' && r.at(p + 1) == U'\n')
                ++p;
        } else if (!IsBlank(c)) {
            break;
        }
        ++p;
    }
    if (p - gap > 4 || DigitValue(r.at(p)) < 1) // p - gap is 5 after CR LF as the 4th and 5th
        return {};
    Confirmed found;
    const std::size_t digits = p;
    while (DigitValue(r.at(p)) >= 0 && p - digits < 5)
        found.code.number = found.code.number * 10 + static_cast<unsigned>(DigitValue(r.at(p++)));
    if (p - digits < 3 || p - digits > 4)
        return {};
    if (const std::size_t roman = r.roman(p); roman && r.at(p) != U'(') {
        p += roman; // "E500ii"
    } else {
        if (const char32_t letter = SuffixLetter(r.at(p))) {
            found.code.letter = static_cast<char>(letter);
            ++p;
        } else if (IsBlank(r.at(p))) {
            // "E 160 d": a letter a blank apart, standing alone, that names a lettered code
            // ("E 330 a lot" is E-330).
            const char32_t apart = SuffixLetter(r.at(p + 1));
            if (apart && !r.touches(p + 2) && HasLetteredCode(found.code.number, apart)) {
                found.code.letter = static_cast<char>(apart);
                p += 2;
            }
        }
        if (const std::size_t bracketed = r.roman(p);
            bracketed && r.at(p) == U'(' && !r.touches(p + bracketed))
            p += bracketed;
    }
    if (r.touches(p) || r.unitAfter(p) || r.quantityBefore(i))
        return {};
    found.verdict = Confirmed::Verdict::Mention;
    found.length = p - i;
    return found;
}

} // namespace

std::string MentionCode::text() const
{
    std::string spelled = std::to_string(number);
    if (letter)
        spelled += letter;
    return spelled;
}

bool HasLetteredCode(unsigned number, char32_t letter)
{
    for (const auto &entry : codeIndex().lettered) {
        if (entry.number == number && static_cast<char32_t>(entry.letter) == letter)
            return true;
    }
    return false;
}

const AdditiveRecord *ResolveMention(MentionCode code)
{
    const CodeIndex &index = codeIndex();
    if (code.number >= index.plain.size())
        return nullptr;
    // Most mentions have no letter: the lettered codes are not looked through for them.
    if (code.letter) {
        for (const auto &entry : index.lettered) {
            if (entry.number == code.number && entry.letter == code.letter)
                return &CatalogueTable[static_cast<std::size_t>(entry.record)];
        }
    }
    const std::int16_t plain = index.plain[code.number];
    return plain < 0 ? nullptr : &CatalogueTable[static_cast<std::size_t>(plain)];
}

Confirmed ConfirmMention(const char32_t *text, std::size_t i, std::size_t end, bool more)
{
    Reader reader(text, end, more);
    Confirmed found = confirm(reader, i);
    if (reader.cutShort())
        return {Confirmed::Verdict::NeedMore, 0, {}};
    return found;
}

std::optional<CodeArgument> ReadCodeArgument(std::string_view utf8)
{
    std::u32string decoded;
    if (!FromUtf8(utf8, decoded) || decoded.empty())
        return std::nullopt;
    // The rules look behind a candidate: a space there, as at the start of a text. A bare
    // number reads as if a prefix stood before it.
    std::u32string text(kBehind, U' ');
    if (DigitValue(decoded.front()) >= 0)
        text += U'E';
    text += decoded;
    const std::size_t whole = text.size() - kBehind;
    const Confirmed found = ConfirmMention(text.data(), kBehind, text.size(), false);
    if (found.verdict != Confirmed::Verdict::Mention || found.length != whole)
        return std::nullopt;
    // Asked for by name, a code's letter must be one that codes take: 102x names nothing.
    if (found.code.letter && (found.code.letter < 'a' || found.code.letter > kLastCodeLetter))
        return std::nullopt;
    return CodeArgument{found.code, ResolveMention(found.code)};
}

const AdditiveRecord *ParseCodeArgument(std::string_view utf8)
{
    const auto argument = ReadCodeArgument(utf8);
    return argument ? argument->record : nullptr;
}

} // namespace korvena::scan
