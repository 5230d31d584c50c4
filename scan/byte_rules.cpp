// SPDX-License-Identifier: MIT
#include "byte_rules.h"

#include "classes.h"
#include "utf8_bytes.h"

#include <string_view>

namespace korvena::scan {
namespace {

bool confirmsOnBytes = true;

// IsLetterOrDigit(), with the Russian alphabet (А to я) answered without the table.
inline bool letterOrDigit(char32_t c)
{
    return c - U'\u0410' < 0x40 || IsLetterOrDigit(c);
}

inline bool blank(char32_t c)
{
    return c == U' ' || c == U'\t' || (c >= 0x80 && IsBlank(c));
}

inline bool dash(char32_t c)
{
    return c == U'-' || (c >= 0x80 && IsDash(c));
}

// The code points of the bytes, forwards and backwards from a byte offset. A read outside the
// bytes gives 0 and leaves the reader unsure, as does a question it leaves to the code points.
class ByteReader
{
public:
    ByteReader(const unsigned char *bytes, std::size_t size) : bytes_(bytes), size_(size) {}

    // The character that starts at bytes[p]; `length` its bytes.
    char32_t at(std::size_t p, std::size_t &length)
    {
        length = 1;
        if (p >= size_) {
            unsure_ = true;
            return 0;
        }
        const unsigned char b = bytes_[p];
        if (b < 0x80)
            return b;
        length = CharacterLength(b);
        if (p + length > size_) {
            unsure_ = true;
            return 0;
        }
        return CharacterValue(bytes_ + p, length);
    }
    char32_t at(std::size_t p)
    {
        std::size_t length;
        return at(p, length);
    }

    // The character that ends before bytes[p]; `start` its first byte.
    char32_t before(std::size_t p, std::size_t &start)
    {
        if (p == 0) {
            unsure_ = true;
            start = 0;
            return 0;
        }
        start = p - 1;
        if (bytes_[start] < 0x80)
            return bytes_[start];
        while (start > 0 && IsContinuationByte(bytes_[start]))
            --start;
        return CharacterValue(bytes_ + start, p - start);
    }

    void doubt() { unsure_ = true; }
    bool unsure() const { return unsure_; }

private:
    const unsigned char *bytes_;
    std::size_t size_;
    bool unsure_ = false;
};

// Whether what starts at bytes[p] joins the text before it into one word.
bool touches(ByteReader &r, std::size_t p)
{
    const char32_t c = r.at(p);
    return letterOrDigit(c) || c == U'@' || c == U'_' || (c == U'.' && letterOrDigit(r.at(p + 1)));
}

// The bytes of the Roman numeral "(i)" to "(v)" at bytes[p], or 0.
std::size_t roman(ByteReader &r, std::size_t p)
{
    if (r.at(p) != U'(')
        return 0;
    std::size_t n = 1;
    while (n <= 3 && (r.at(p + n) == U'i' || r.at(p + n) == U'v'))
        ++n;
    if (r.at(p + n) != U')')
        return 0;
    // i, ii, iii, iv and v: of the numerals of one to three letters, those that start with i,
    // or are "i" or "v" alone.
    const bool known =
        n == 2 || (n == 3 && r.at(p + 1) == U'i') ||
        (n == 4 && r.at(p + 1) == U'i' && r.at(p + 2) == U'i' && r.at(p + 3) == U'i');
    return known ? n + 1 : 0;
}

// Whether a unit of measure follows the number ending before bytes[p]: at most two blanks,
// then '%' or a unit word. Only ASCII words are compared here.
bool unitAfter(ByteReader &r, std::size_t p)
{
    std::size_t length = 0;
    for (std::size_t blanks = 0; blanks < 2; ++blanks) {
        const char32_t c = r.at(p, length);
        if (!blank(c) || c == U'\u00AD')
            break;
        p += length;
    }
    if (r.at(p) == U'%')
        return true;
    char word[4];
    std::size_t letters = 0;
    for (char32_t c = r.at(p, length); letters < 4 && letterOrDigit(c); c = r.at(p, length)) {
        if (c >= 0x80) {
            r.doubt(); // a word of other letters: the units list has some
            return false;
        }
        word[letters++] = static_cast<char>(c - U'A' < 26 ? c + 0x20 : c);
        p += length;
    }
    if (letters == 0 || letterOrDigit(r.at(p)))
        return false;
    const std::string_view w(word, letters);
    return w == "iu" || w == "mg" || w == "mcg" || w == "g" || w == "kg" || w == "ml" ||
           w == "kcal" || w == "kj";
}

// Whether the word "vitamin" (any form) stands before the prefix at bytes[i], a blank or a line
// break apart. Only words in Latin letters are compared here; a word that may be one in
// Cyrillic leaves it unsure.
bool vitaminBefore(ByteReader &r, std::size_t i)
{
    std::size_t p = i, start = 0;
    std::size_t gap = 0;
    for (char32_t c = r.before(p, start); gap < 3 && (blank(c) || IsLineBreak(c));
         c = r.before(p, start)) {
        p = start;
        ++gap;
    }
    if (gap == 0)
        return false;
    std::size_t length = 0;
    char32_t first = 0;
    for (char32_t c = r.before(p, start); length < 12 && letterOrDigit(c); c = r.before(p, start)) {
        first = c;
        p = start;
        ++length;
    }
    // Each stem is seven letters long, the Latin one starts with v, the others with в or д.
    if (length < 7 || length == 12)
        return false;
    if (first == U'\u0412' || first == U'\u0432' || first == U'\u0414' || first == U'\u0434') {
        r.doubt();
        return false;
    }
    if ((first | 0x20) != U'v')
        return false;
    // Letters and digits of ASCII in either case, against the Latin stem.
    for (const char letter : std::string_view("vitamin")) {
        if ((r.at(p) | 0x20) != static_cast<char32_t>(letter))
            return false;
        ++p;
    }
    return true;
}

ByteConfirmed confirm(ByteReader &r, std::size_t at)
{
    ByteConfirmed no;
    no.verdict = ByteConfirmed::Verdict::No;
    // A digit other than ASCII may also be a blank or a dash of the gap: the code points tell.
    std::size_t length = 0;
    const char32_t digit = r.at(at, length);
    if (digit - U'1' >= 9) {
        r.doubt();
        return no;
    }
    // Backwards over the gap (four code points at most), to the prefix's last letter.
    std::size_t p = at, start = 0;
    std::size_t gap = 0, dashes = 0;
    char32_t c = r.before(p, start);
    for (; gap < 4; c = r.before(p, start)) {
        if (IsLineBreak(c)) {
            r.doubt(); // the rules count CR LF as one, and refuse a second line break
            return no;
        }
        if (dash(c))
            ++dashes;
        else if (!blank(c))
            break;
        p = start;
        ++gap;
    }
    std::size_t prefix = start;
    if ((c | 0x20) == U's') {
        std::size_t n = 0;
        if ((r.before(start, n) | 0x20) != U'n' || (r.before(n, prefix) | 0x20) != U'i')
            return no;
    } else if (!IsPrefixLetter(c)) {
        return no;
    }
    // The character before the prefix: no letter or digit, no '@' or '_', no '.' after one.
    std::size_t previousStart = 0, ignored = 0;
    const char32_t previous = r.before(prefix, previousStart);
    if (letterOrDigit(previous) || previous == U'@' || previous == U'_' ||
        (previous == U'.' && letterOrDigit(r.before(previousStart, ignored))))
        return no;
    if (dashes > 1)
        return no;
    ByteConfirmed found;
    found.verdict = ByteConfirmed::Verdict::Mention;
    found.prefix = prefix;
    std::size_t q = at;
    std::size_t digits = 0;
    for (int value = DigitValue(r.at(q, length)); value >= 0 && digits < 5;
         value = DigitValue(r.at(q, length))) {
        found.code.number = found.code.number * 10 + static_cast<unsigned>(value);
        ++digits;
        q += length;
    }
    if (digits < 3 || digits > 4)
        return no;
    if (const char32_t letter = SuffixLetter(r.at(q, length))) {
        found.code.letter = static_cast<char>(letter);
        q += length;
    }
    if (const std::size_t numeral = roman(r, q); numeral && !touches(r, q + numeral))
        q += numeral;
    if (touches(r, q) || unitAfter(r, q) || vitaminBefore(r, prefix))
        return no;
    found.end = q;
    return found;
}

} // namespace

ByteConfirmed ConfirmOnBytes(const unsigned char *bytes, std::size_t size, std::size_t at)
{
    ByteReader reader(bytes, size);
    const ByteConfirmed found = confirm(reader, at);
    return reader.unsure() ? ByteConfirmed{} : found;
}

bool ConfirmsOnBytes()
{
    return confirmsOnBytes;
}

void SetConfirmsOnBytes(bool on)
{
    confirmsOnBytes = on;
}

} // namespace korvena::scan
