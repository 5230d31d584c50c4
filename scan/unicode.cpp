// SPDX-License-Identifier: MIT
#include "unicode.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>

namespace korvena::scan {
namespace {

struct Range
{
    char32_t first;
    char32_t last;
};

constexpr Range kLettersAndDigits[] = {
#include "letters.inc"
};

// The length of the UTF-8 sequence a lead byte starts, or 0 when the byte starts none.
constexpr std::size_t sequenceLength(unsigned char lead)
{
    if (lead < 0x80)
        return 1;
    if (lead < 0xC2) // a continuation byte, or an overlong two-byte lead
        return 0;
    if (lead < 0xE0)
        return 2;
    if (lead < 0xF0)
        return 3;
    if (lead < 0xF5)
        return 4;
    return 0;
}

// Whether `byte` may stand at position `index` (1..3) of a sequence led by `lead`: the second
// byte's range excludes overlong forms, surrogates and code points above U+10FFFF.
constexpr bool continues(unsigned char lead, std::size_t index, unsigned char byte)
{
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (index == 1) {
        if (lead == 0xE0)
            low = 0xA0;
        else if (lead == 0xED)
            high = 0x9F;
        else if (lead == 0xF0)
            low = 0x90;
        else if (lead == 0xF4)
            high = 0x8F;
    }
    return byte >= low && byte <= high;
}

enum class Sequence
{
    Complete,
    Unfinished, // valid so far, cut off by the end of the bytes
    Invalid,
};

// Checks the sequence at s[0..available) whose lead byte says `length` bytes.
Sequence checkSequence(const unsigned char *s, std::size_t available, std::size_t length)
{
    for (std::size_t k = 1; k < length; ++k) {
        if (k >= available)
            return Sequence::Unfinished;
        if (!continues(s[0], k, s[k]))
            return Sequence::Invalid;
    }
    return Sequence::Complete;
}

char32_t decodeSequence(const unsigned char *s, std::size_t length)
{
    switch (length) {
    case 2:
        return static_cast<char32_t>(((s[0] & 0x1Fu) << 6) | (s[1] & 0x3Fu));
    case 3:
        return static_cast<char32_t>(((s[0] & 0x0Fu) << 12) | ((s[1] & 0x3Fu) << 6) |
                                     (s[2] & 0x3Fu));
    default:
        return static_cast<char32_t>(((s[0] & 0x07u) << 18) | ((s[1] & 0x3Fu) << 12) |
                                     ((s[2] & 0x3Fu) << 6) | (s[3] & 0x3Fu));
    }
}

// Eight bytes read as one machine word hold four two-byte characters when the bits these masks
// pick out are 110 and 10 in turn.
constexpr bool kLittle = std::endian::native == std::endian::little;
constexpr std::uint64_t fourTwoByteMask = kLittle ? 0xC0E0C0E0C0E0C0E0u : 0xE0C0E0C0E0C0E0C0u;
constexpr std::uint64_t fourTwoBytePattern = kLittle ? 0x80C080C080C080C0u : 0xC080C080C080C080u;

class Utf8Converter final : public Converter
{
public:
    Result convert(std::span<const unsigned char> in, std::span<char32_t> out, bool end) override
    {
        const unsigned char *s = in.data();
        const std::size_t n = in.size();
        char32_t *o = out.data();
        const std::size_t capacity = out.size();
        std::size_t i = 0;
        std::size_t produced = 0;
        // While eight bytes and eight code points of room remain, no character can be cut off
        // and no bound needs checking character by character.
        while (i + 8 <= n && produced + 8 <= capacity) {
            std::uint64_t word;
            std::memcpy(&word, s + i, 8);
            const std::uint64_t high = word & 0x8080808080808080u;
            if (high == 0) {
                for (std::size_t k = 0; k < 8; ++k)
                    o[produced + k] = s[i + k];
                i += 8;
                produced += 8;
                continue;
            }
            // Four two-byte characters, as in a Cyrillic word: leads 110xxxxx and continuations
            // 10xxxxxx in turn; an overlong lead (C0, C1) shows as a code point below 0x80.
            if ((word & fourTwoByteMask) == fourTwoBytePattern) {
                char32_t wide[4];
                unsigned overlong = 0;
                for (std::size_t k = 0; k < 4; ++k) {
                    wide[k] = ((s[i + 2 * k] & 0x1Fu) << 6) | (s[i + 2 * k + 1] & 0x3Fu);
                    overlong |= unsigned(wide[k] < 0x80);
                }
                if (overlong == 0) {
                    std::memcpy(o + produced, wide, sizeof wide);
                    i += 8;
                    produced += 4;
                    continue;
                }
            }
            const unsigned char lead = s[i];
            if (lead < 0x80) {
                o[produced++] = lead;
                ++i;
            } else if (lead >= 0xC2 && lead < 0xE0 && (s[i + 1] & 0xC0) == 0x80) {
                // Two-byte characters, Cyrillic among them, come next most often.
                o[produced++] = static_cast<char32_t>(((lead & 0x1Fu) << 6) | (s[i + 1] & 0x3Fu));
                i += 2;
            } else {
                const std::size_t length = sequenceLength(lead);
                if (length != 0 && checkSequence(s + i, n - i, length) == Sequence::Complete) {
                    o[produced++] = decodeSequence(s + i, length);
                    i += length;
                } else {
                    o[produced++] = kReplacement;
                    ++i;
                }
            }
        }
        while (i < n && produced < capacity) {
            const unsigned char lead = s[i];
            if (lead < 0x80) {
                // Runs of ASCII between the words of other scripts: eight bytes at a time.
                std::uint64_t word;
                if (i + 8 <= n && produced + 8 <= capacity &&
                    (std::memcpy(&word, s + i, 8), (word & 0x8080808080808080u) == 0)) {
                    for (std::size_t k = 0; k < 8; ++k)
                        o[produced + k] = s[i + k];
                    i += 8;
                    produced += 8;
                } else {
                    o[produced++] = lead;
                    ++i;
                }
                continue;
            }
            // Two-byte characters (Cyrillic among them) come next most often.
            if (lead >= 0xC2 && lead < 0xE0 && i + 1 < n && (s[i + 1] & 0xC0) == 0x80) {
                o[produced++] = static_cast<char32_t>(((lead & 0x1Fu) << 6) | (s[i + 1] & 0x3Fu));
                i += 2;
                continue;
            }
            const std::size_t length = sequenceLength(lead);
            const Sequence found =
                length == 0 ? Sequence::Invalid : checkSequence(s + i, n - i, length);
            if (found == Sequence::Complete) {
                o[produced++] = decodeSequence(s + i, length);
                i += length;
            } else if (found == Sequence::Unfinished && !end) {
                break; // the rest of the character comes with the next bytes
            } else {
                o[produced++] = kReplacement;
                ++i;
            }
        }
        return {i, produced};
    }
};

class Utf16Converter final : public Converter
{
public:
    explicit Utf16Converter(std::endian order) : little_(order == std::endian::little) {}

    Result convert(std::span<const unsigned char> in, std::span<char32_t> out, bool end) override
    {
        const std::size_t n = in.size();
        std::size_t i = 0;
        std::size_t produced = 0;
        while (i + 2 <= n && produced < out.size()) {
            const char32_t unit = unitAt(in, i);
            if (unit < 0xD800 || unit > 0xDFFF) {
                out[produced++] = unit;
                i += 2;
            } else if (unit <= 0xDBFF && i + 4 <= n) {
                const char32_t low = unitAt(in, i + 2);
                if (low >= 0xDC00 && low <= 0xDFFF) {
                    out[produced++] = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
                    i += 4;
                } else {
                    out[produced++] = kReplacement; // a high surrogate without its low half
                    i += 2;
                }
            } else if (unit <= 0xDBFF && !end) {
                break; // its low half may come with the next bytes
            } else {
                out[produced++] = kReplacement; // a lone surrogate
                i += 2;
            }
        }
        if (end && i + 1 == n && produced < out.size()) {
            out[produced++] = kReplacement; // half a code unit at the end
            i = n;
        }
        return {i, produced};
    }

private:
    char32_t unitAt(std::span<const unsigned char> in, std::size_t i) const
    {
        const unsigned first = in[i];
        const unsigned second = in[i + 1];
        return static_cast<char32_t>(little_ ? first | (second << 8) : (first << 8) | second);
    }

    bool little_;
};

} // namespace

std::unique_ptr<Converter> MakeUtf8Converter()
{
    return std::make_unique<Utf8Converter>();
}

std::unique_ptr<Converter> MakeUtf16Converter(std::endian order)
{
    return std::make_unique<Utf16Converter>(order);
}

bool IsValidUtf8(std::span<const unsigned char> bytes, bool more)
{
    const unsigned char *s = bytes.data();
    const std::size_t n = bytes.size();
    std::size_t i = 0;
    while (i < n) {
        if (s[i] < 0x80) {
            ++i;
            continue;
        }
        const std::size_t length = sequenceLength(s[i]);
        if (length == 0)
            return false;
        const Sequence found = checkSequence(s + i, n - i, length);
        if (found == Sequence::Invalid || (found == Sequence::Unfinished && !more))
            return false;
        i += length;
    }
    return true;
}

bool IsNonAsciiLetterOrDigit(char32_t c)
{
    const auto *end = std::end(kLettersAndDigits);
    const auto *range = std::upper_bound(std::begin(kLettersAndDigits), end, c,
                                         [](char32_t v, const Range &r) { return v < r.first; });
    return range != std::begin(kLettersAndDigits) && c <= (range - 1)->last;
}

void AppendUtf8(std::string &out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::string ToUtf8(std::u32string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (const char32_t c : text)
        AppendUtf8(out, c);
    return out;
}

bool FromUtf8(std::string_view text, std::u32string &out)
{
    const auto *bytes = reinterpret_cast<const unsigned char *>(text.data());
    if (!IsValidUtf8({bytes, text.size()}, false))
        return false;
    out.resize(text.size());
    const auto result = MakeUtf8Converter()->convert({bytes, text.size()}, out, true);
    out.resize(result.produced);
    return true;
}

} // namespace korvena::scan
