// SPDX-License-Identifier: MIT
#include "scan/byte_rules.h"

#include "scan/classes.h"
#include "scan/utf8_bytes.h"

#include <array>
#include <string_view>

namespace korvena::scan {
namespace {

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

inline char32_t suffixLetter(char32_t c)
{
    if (c < 0x80)
        return (c | 0x20) - U'a' < 26 ? c | 0x20 : 0;
    return SuffixLetter(c);
}

// The code points of the bytes, forwards and backwards from a byte offset. A read outside the
// bytes gives 0 and leaves the reader unsure, as does a question it leaves to the code points.
class ByteReader
{
public:
    ByteReader(const unsigned char *bytes, std::size_t size) : bytes_(bytes), size_(size) {}

    // The character that starts at bytes[p]; `length` its bytes.
    [[gnu::always_inline]] char32_t at(std::size_t p, std::size_t &length)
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
    [[gnu::always_inline]] char32_t at(std::size_t p)
    {
        std::size_t length;
        return at(p, length);
    }

    // The character that ends before bytes[p]; `start` its first byte.
    [[gnu::always_inline]] char32_t before(std::size_t p, std::size_t &start)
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
[[gnu::always_inline]] inline bool touches(ByteReader &r, std::size_t p)
{
    const char32_t c = r.at(p);
    return letterOrDigit(c) || c == U'@' || c == U'_' || (c == U'.' && letterOrDigit(r.at(p + 1)));
}

// The bytes of the Roman numeral at bytes[p] ("(ii)", "ii"), or 0.
std::size_t roman(ByteReader &r, std::size_t p)
{
    const std::size_t first = p;
    std::size_t ends[8];
    std::size_t read = 0;
    const std::size_t numeral = RomanNumeralAt([&] {
        std::size_t length = 0;
        const char32_t c = r.at(p, length);
        p += length;
        ends[read++ & 7] = p;
        return c;
    });
    return numeral ? ends[numeral - 1] - first : 0;
}

// Whether a unit of measure follows the number ending before bytes[p]: at most two blanks,
// then '%' or a unit word.
bool unitAfter(ByteReader &r, std::size_t p)
{
    std::size_t length = 0;
    for (std::size_t blanks = 0; blanks < 2; ++blanks) {
        const char32_t c = r.at(p, length);
        if (!blank(c) || c == U'\u00AD')
            break;
        p += length;
    }
    return UnitWordAt([&] {
        const char32_t c = r.at(p, length);
        p += length;
        return c;
    });
}

// Whether the word before the prefix at bytes[i] makes a quantity or a lot number of it.
bool quantityBefore(ByteReader &r, std::size_t i)
{
    return QuantityWordBefore([&] {
        std::size_t start = 0;
        const char32_t c = r.before(i, start);
        i = start;
        return c;
    });
}

// The classes of ASCII bytes the rules ask about; bytes from 80 on are kHigh alone.
enum : unsigned char
{
    kWord = 1,       // letter or digit
    kGap = 2,        // space, tab, '-'
    kJoin = 4,       // '@', '_': no mention touches them
    kDigit = 8,      // '0' to '9'
    kLineBreak = 16, // LF, CR
    kHigh = 32,      // 80 to FF: no ASCII character
};
constexpr std::array<unsigned char, 256> kClasses = [] {
    std::array<unsigned char, 256> classes{};
    for (unsigned b = 0; b < 256; ++b) {
        unsigned char c = 0;
        if ((b | 0x20) - 'a' < 26 || b - '0' < 10)
            c |= kWord;
        if (b - '0' < 10)
            c |= kDigit;
        if (b == ' ' || b == '\t' || b == '-')
            c |= kGap;
        if (b == '@' || b == '_')
            c |= kJoin;
        if (b == '\n' || b == '\r')
            c |= kLineBreak;
        if (b >= 0x80)
            c |= kHigh;
        classes[b] = c;
    }
    return classes;
}();

inline unsigned char classOf(unsigned char b)
{
    return kClasses[b];
}

enum class Lane
{
    Decided,
    Elsewhere, // a character beyond ASCII where it matters: ask the reader of code points
};

// Whether the ASCII at bytes[p] joins the text before it into one word; Elsewhere when the
// bytes read are not ASCII.
inline Lane touchesAscii(const unsigned char *b, std::size_t p, bool &touches)
{
    const unsigned char c = classOf(b[p]);
    touches = (c & (kWord | kJoin)) != 0;
    if (b[p] == '.') {
        touches = (classOf(b[p + 1]) & kWord) != 0;
        return classOf(b[p + 1]) & kHigh ? Lane::Elsewhere : Lane::Decided;
    }
    return c & kHigh ? Lane::Elsewhere : Lane::Decided;
}

// The rules on the bytes of the commonest shapes, one class table read a byte: the prefix (E,
// INS, Cyrillic Е), the gap, the digits and what follows them all ASCII, and the character
// before the prefix ASCII and no blank. Anything else goes to confirm() below.
Lane confirmAscii(const unsigned char *b, std::size_t size, std::size_t at, ByteConfirmed &found)
{
    // Every byte read below is within 24 from the candidate, and before it within the gap and
    // 12 bytes before that.
    if (at < 16 || size - at < 24 || static_cast<unsigned>(b[at] - '1') >= 9)
        return Lane::Elsewhere;
    // A number of other than three or four digits is no mention, whatever stands before it.
    std::size_t q = at;
    unsigned number = 0;
    while (q - at < 5 && (classOf(b[q]) & kDigit))
        number = number * 10 + (b[q++] - '0');
    if (q - at < 5 && b[q] == 0xEF)
        return Lane::Elsewhere; // a full-width digit may go on with the number
    found.verdict = ByteConfirmed::Verdict::No;
    if (q - at < 3 || q - at > 4)
        return Lane::Decided;
    // Back over the gap, four code points at most: the ASCII blanks and dash by their class,
    // a character beyond ASCII (a no-break space, a non-breaking hyphen) by its code point, as
    // the rules have it.
    std::size_t p = at, gap = 0, dashes = 0;
    while (gap < 4) {
        const unsigned char g = b[p - 1];
        if (classOf(g) & kGap) {
            dashes += g == '-';
            --p;
            ++gap;
            continue;
        }
        if (g < 0x80)
            break;
        std::size_t start = p - 1;
        while (IsContinuationByte(b[start]))
            --start;
        const char32_t c = CharacterValue(b + start, p - start);
        if (dash(c))
            ++dashes;
        else if (!blank(c))
            break;
        p = start;
        ++gap;
    }
    // The reads before the gap below stay within 12 bytes of its start.
    if (p < 12)
        return Lane::Elsewhere;
    const unsigned char last = b[p - 1];
    std::size_t prefix = p - 1;
    if ((last == 0x95 || last == 0xB5) && b[p - 2] == 0xD0)
        prefix = p - 2; // Е, е
    else if ((last | 0x20) == 's' && (b[p - 2] | 0x20) == 'n' && (b[p - 3] | 0x20) == 'i')
        prefix = p - 3;
    else if (const std::size_t o = last == '.' ? p - 2 : p - 1;
             (b[o] | 0x20) == 'o' && (b[o - 1] | 0x20) == 'n') {
        // "INS No. 330": one or two blanks before "No".
        std::size_t w = o - 1;
        while (o - 1 - w < 2 && (b[w - 1] == ' ' || b[w - 1] == '\t'))
            --w;
        if (o - 1 - w < 2 && b[w - 1] >= 0x80)
            return Lane::Elsewhere; // another blank may stand there
        if (w == o - 1 || (b[w - 1] | 0x20) != 's' || (b[w - 2] | 0x20) != 'n' ||
            (b[w - 3] | 0x20) != 'i')
            return Lane::Decided;
        prefix = w - 3;
    } else if (last >= 0x80 || (gap < 4 && (classOf(last) & kLineBreak)))
        return Lane::Elsewhere; // another blank or dash, or a line break in the gap
    else if ((last | 0x20) != 'e')
        return Lane::Decided;
    // Before the prefix: a blank, a line break or a colon brings the word before it in
    // ("vitamin", "Lot:").
    const unsigned char previous = classOf(b[prefix - 1]);
    if (previous & (kHigh | kLineBreak) || b[prefix - 1] == ' ' || b[prefix - 1] == '\t' ||
        b[prefix - 1] == ':')
        return Lane::Elsewhere;
    if (previous & (kWord | kJoin))
        return Lane::Decided;
    if (b[prefix - 1] == '.') {
        if (classOf(b[prefix - 2]) & kHigh)
            return Lane::Elsewhere;
        if (classOf(b[prefix - 2]) & kWord)
            return Lane::Decided;
    }
    if (dashes > 1)
        return Lane::Decided;
    found.code.number = number;
    // The code points from b[k] on, as far as they are ASCII: `high` tells of a byte beyond.
    bool high = false;
    const auto asciiFrom = [&](std::size_t k) {
        return [&high, b, k]() mutable -> char32_t {
            const unsigned char c = b[k++];
            high |= c >= 0x80;
            return c < 0x80 ? c : 0;
        };
    };
    bool touches = false;
    std::size_t numeral = b[q] == 'i' ? RomanNumeralAt(asciiFrom(q)) : 0;
    if (high || (b[q] == 0xD1 && b[q + 1] == 0x96))
        return Lane::Elsewhere; // a numeral of Cyrillic і, or one that goes on beyond ASCII
    if (numeral) {
        q += numeral; // "E500ii"
    } else {
        if (b[q] >= 0x80) {
            // The Cyrillic а, с, д and е read as a, c, d and e, in either case.
            const char32_t c = CharacterValue(b + q, CharacterLength(b[q]));
            if (b[q] != 0xD0 && b[q] != 0xD1)
                return Lane::Elsewhere;
            const char32_t letter = SuffixLetter(c);
            if (!letter)
                return Lane::Decided; // another Cyrillic letter touches the number
            found.code.letter = static_cast<char>(letter);
            q += 2;
        } else if ((classOf(b[q]) & kWord) && !(classOf(b[q]) & kDigit)) {
            found.code.letter = static_cast<char>(b[q++] | 0x20);
        } else if ((b[q] == ' ' || b[q] == '\t') && (classOf(b[q + 1]) & kWord) &&
                   !(classOf(b[q + 2]) & kWord) && HasLetteredCode(number, b[q + 1] | 0x20)) {
            return Lane::Elsewhere; // "E 160 d": a letter a blank apart may be the code's
        }
        numeral = b[q] == '(' ? RomanNumeralAt(asciiFrom(q)) : 0;
        if (high)
            return Lane::Elsewhere;
        if (numeral) {
            if (touchesAscii(b, q + numeral, touches) == Lane::Elsewhere)
                return Lane::Elsewhere;
            if (!touches)
                q += numeral;
        }
    }
    if (touchesAscii(b, q, touches) == Lane::Elsewhere)
        return Lane::Elsewhere;
    if (touches)
        return Lane::Decided;
    // A unit after at most two blanks.
    std::size_t u = q;
    while (u - q < 2 && (b[u] == ' ' || b[u] == '\t'))
        ++u;
    const bool unit = UnitWordAt(asciiFrom(u));
    if (high)
        return Lane::Elsewhere;
    if (unit)
        return Lane::Decided;
    found.verdict = ByteConfirmed::Verdict::Mention;
    found.prefix = prefix;
    found.end = q;
    return Lane::Decided;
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
    if (const bool dot = c == U'.'; dot || (c | 0x20) == U'o') {
        // "INS No. 330": past "No" or "No." and one or two blanks, to the S of INS.
        std::size_t o = start, n = 0, w = 0;
        if ((((dot ? r.before(start, o) : c) | 0x20) == U'o') && (r.before(o, n) | 0x20) == U'n') {
            std::size_t blanks = 0;
            for (char32_t d = r.before(n, w); blanks < 2 && blank(d); d = r.before(w, w)) {
                n = w;
                ++blanks;
            }
            if (blanks)
                c = r.before(n, start);
        }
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
    if (const std::size_t numeral = roman(r, q); numeral && r.at(q) != U'(') {
        q += numeral; // "E500ii"
    } else {
        if (const char32_t letter = suffixLetter(r.at(q, length))) {
            found.code.letter = static_cast<char>(letter);
            q += length;
        } else if (blank(r.at(q, length))) {
            // "E 160 d": a lone letter a blank apart that names a lettered code.
            std::size_t size = 0;
            const char32_t apart = suffixLetter(r.at(q + length, size));
            if (apart && !touches(r, q + length + size) &&
                HasLetteredCode(found.code.number, apart)) {
                found.code.letter = static_cast<char>(apart);
                q += length + size;
            }
        }
        if (const std::size_t bracketed = roman(r, q);
            bracketed && r.at(q) == U'(' && !touches(r, q + bracketed))
            q += bracketed;
    }
    if (touches(r, q) || unitAfter(r, q) || quantityBefore(r, prefix))
        return no;
    found.end = q;
    return found;
}

} // namespace

bool confirmsOnBytes = true;

ByteConfirmed ConfirmOnBytes(const unsigned char *bytes, std::size_t size, std::size_t at)
{
    ByteConfirmed quick;
    if (confirmAscii(bytes, size, at, quick) == Lane::Decided)
        return quick;
    ByteReader reader(bytes, size);
    const ByteConfirmed found = confirm(reader, at);
    return reader.unsure() ? ByteConfirmed{} : found;
}

void SetConfirmsOnBytes(bool on)
{
    confirmsOnBytes = on;
}

} // namespace korvena::scan
