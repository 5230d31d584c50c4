// SPDX-License-Identifier: MIT
#include "mentions.h"

#include "unicode.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <cstring>
#include <string>

namespace korvena::scan {
namespace {

constexpr bool isDigit(char32_t c)
{
    return c - U'0' < 10;
}

constexpr bool isLatinLetter(char32_t c)
{
    return (c | 0x20) - U'a' < 26;
}

constexpr bool isSeparator(char32_t c)
{
    switch (c) {
    case U'-':
    case U'\u2010': // hyphen
    case U'\u2011': // non-breaking hyphen
    case U'\u2012': // figure dash
    case U'\u2013': // en dash
    case U'\u2212': // minus sign
    case U' ':
    case U'\u00A0': // no-break space
    case U'\u202F': // narrow no-break space
        return true;
    default:
        return false;
    }
}

// E, e, Cyrillic Е and е, and the I of INS: each is its letter with bit 5 set or clear.
constexpr bool mayStartPrefix(char32_t c)
{
    const char32_t folded = c | 0x20;
    return folded == U'e' || folded == U'i' || folded == U'\u0435';
}

// The length of the Roman numeral "(i)" to "(v)" at text[0..), or 0.
// Whether any of the eight code points at p[0..8) is a digit 1 to 9 or a line feed. Every
// mention holds such a digit, at most four code points after its start; text without them needs
// no closer look. Written without branches, so that the compiler checks all eight at once; kept
// out of line, since inlined into the scanning loop it is unrolled before it can be vectorised.
[[gnu::noinline]] bool digitOrLineFeed(const char32_t *p)
{
    unsigned any = 0;
    for (std::size_t k = 0; k < 8; ++k)
        any |= unsigned(p[k] - U'1' < 9) | unsigned(p[k] == U'\n');
    return any != 0;
}

// The index of the first of the eight code points at p[0..8) that is a digit 1 to 9 or a line
// feed, 8 when there is none.
std::size_t firstDigitOrLineFeed(const char32_t *p)
{
    if (!digitOrLineFeed(p))
        return 8;
    unsigned found = 0;
    for (std::size_t k = 0; k < 8; ++k)
        found |= (unsigned(p[k] - U'1' < 9) | unsigned(p[k] == U'\n')) << k;
    return static_cast<std::size_t>(std::countr_zero(found));
}

template <typename At>
std::size_t romanLength(At at, std::size_t p)
{
    if (at(p) != U'(')
        return 0;
    std::size_t n = 1;
    while (n <= 3 && (at(p + n) == U'i' || at(p + n) == U'v'))
        ++n;
    if (at(p + n) != U')')
        return 0;
    char32_t numeral[3] = {};
    for (std::size_t k = 1; k < n; ++k)
        numeral[k - 1] = at(p + k);
    const std::u32string_view text(numeral, n - 1);
    const bool known =
        text == U"i" || text == U"ii" || text == U"iii" || text == U"iv" || text == U"v";
    return known ? n + 1 : 0;
}

struct CodeIndex
{
    std::array<std::int16_t, 10000> plain; // record index by number, -1 for none
    struct Lettered
    {
        unsigned number;
        char32_t letter;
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
            char32_t letter = 0;
            for (const char c : CatalogueTable[r].code) {
                if (isDigit(static_cast<unsigned char>(c)))
                    number = number * 10 + static_cast<unsigned>(c - '0');
                else
                    letter = static_cast<unsigned char>(c);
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

} // namespace

const AdditiveRecord *ResolveMention(unsigned number, char32_t letter)
{
    const CodeIndex &index = codeIndex();
    if (number >= index.plain.size())
        return nullptr;
    for (const auto &entry : index.lettered) {
        if (letter && entry.number == number && entry.letter == letter)
            return &CatalogueTable[static_cast<std::size_t>(entry.record)];
    }
    const std::int16_t plain = index.plain[number];
    return plain < 0 ? nullptr : &CatalogueTable[static_cast<std::size_t>(plain)];
}

const AdditiveRecord *ParseCodeArgument(std::string_view utf8)
{
    std::u32string text;
    if (!FromUtf8(utf8, text))
        return nullptr;
    std::size_t p = 0;
    const auto at = [&](std::size_t k) { return k < text.size() ? text[k] | 0x20 : 0; };
    if (at(0) == U'e' || at(0) == U'\u0435')
        p = 1;
    else if (at(0) == U'i' && at(1) == U'n' && at(2) == U's')
        p = 3;
    if (p > 0 && p < text.size() && isSeparator(text[p]))
        ++p;
    std::string code;
    for (; p < text.size(); ++p) {
        if (text[p] >= 0x80)
            return nullptr;
        code += static_cast<char>(isLatinLetter(text[p]) ? text[p] | 0x20 : text[p]);
    }
    return FindRecord(code);
}

MentionScanner::MentionScanner(Handler handler)
    : handler_(std::move(handler)), buffer_(1 + kReach + kBlock)
{
    buffer_[0] = U' ';
}

std::span<char32_t> MentionScanner::space()
{
    return std::span<char32_t>(buffer_).subspan(fill_);
}

void MentionScanner::commit(std::size_t count)
{
    fill_ += count;
    scan(false);
}

void MentionScanner::finish()
{
    scan(true);
}

MentionScanner::Match MentionScanner::match(std::size_t i, std::size_t end) const
{
    const char32_t *text = buffer_.data();
    // Past the end of the text there is nothing, which is neither letter nor digit.
    const auto at = [&](std::size_t p) -> char32_t { return p < end ? text[p] : 0; };
    std::size_t p = i + 1;
    if ((text[i] | 0x20) == U'i') {
        if ((at(i + 1) | 0x20) != U'n' || (at(i + 2) | 0x20) != U's')
            return {};
        p = i + 3;
    }
    // Most candidates are an e inside a word: a look at the next character rejects them.
    const char32_t next = at(p);
    if (!isDigit(next) && !isSeparator(next))
        return {};
    if (IsLetterOrDigit(text[i - 1]))
        return {};
    if (isSeparator(at(p)))
        ++p;
    if (at(p) == U'0')
        return {};
    Match found;
    const std::size_t digits = p;
    while (isDigit(at(p)) && p - digits < 5)
        found.number = found.number * 10 + static_cast<unsigned>(at(p++) - U'0');
    if (p - digits < 3 || p - digits > 4)
        return {};
    if (isLatinLetter(at(p)))
        found.letter = at(p++) | 0x20;
    const std::size_t roman = romanLength(at, p);
    if (roman && !IsLetterOrDigit(at(p + roman)))
        found.length = p + roman - i;
    else if (!IsLetterOrDigit(at(p)))
        found.length = p - i;
    return found;
}

void MentionScanner::scan(bool last)
{
    char32_t *text = buffer_.data();
    const std::size_t end = fill_;
    std::size_t i = 1;
    std::size_t closely =
        1; // up to here each code point is looked at; from here blocks may be skipped
    while (i < end) {
        if (i >= closely && i + 8 <= end) {
            // Skip to the next digit or line feed, eight code points at a time.
            const std::size_t run = i;
            std::size_t at = firstDigitOrLineFeed(text + i);
            while (at == 8 && i + 16 <= end) {
                i += 8;
                at = firstDigitOrLineFeed(text + i);
            }
            // A mention holding that digit starts at most four code points before it; without
            // one before the end, the rest is looked at closely.
            const std::size_t next = i + at; // that digit or line feed, or the text not checked
            closely = at == 8 ? end : next + 1;
            i = next >= run + 4 ? next - 4 : run;
        }
        const char32_t c = text[i];
        if (c == U'\n') {
            ++line_;
            lineStart_ = base_ + i; // the index of text[i + 1]
            ++i;
            continue;
        }
        if (mayStartPrefix(c)) {
            if (!last && end - i < kReach)
                break; // the rest of a possible mention comes with the next block
            if (const Match found = match(i, end); found.length) {
                if (const AdditiveRecord *record = ResolveMention(found.number, found.letter)) {
                    const std::uint64_t index = base_ + i - 1;
                    handler_(Mention{record, line_, index - lineStart_ + 1,
                                     std::u32string_view(text + i, found.length)});
                }
                i += found.length;
                continue;
            }
        }
        ++i;
    }
    // Keep what is not yet scanned, and the code point before it.
    const std::size_t kept = end - i;
    text[0] = text[i - 1];
    std::memmove(text + 1, text + i, kept * sizeof(char32_t));
    base_ += i - 1;
    fill_ = 1 + kept;
}

TextScanner::TextScanner(MentionScanner::Handler handler, std::unique_ptr<Converter> forced)
    : mentions_(std::move(handler)), decoder_(mentions_, std::move(forced))
{}

void TextScanner::finish()
{
    decoder_.finish();
    mentions_.finish();
}

bool ScanStream(std::FILE *stream, TextScanner &scanner, std::size_t readSize,
                const std::function<bool()> &afterRead)
{
    std::vector<unsigned char> buffer(readSize);
    for (;;) {
        const std::size_t got = std::fread(buffer.data(), 1, buffer.size(), stream);
        if (got < buffer.size() && std::ferror(stream)) {
            const int error = errno;
            scanner.finish(); // what was read is still reported
            errno = error;
            return false;
        }
        scanner.feed({buffer.data(), got});
        if (got < buffer.size())
            break;
        if (!afterRead())
            return true;
    }
    scanner.finish();
    return true;
}

} // namespace korvena::scan
