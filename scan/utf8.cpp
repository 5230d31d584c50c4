// SPDX-License-Identifier: MIT
#include "scan/utf8.h"

#include "scan/transcode.h"
#include "scan/utf8_bytes.h"

#include <bit>
#include <cstdint>
#include <cstring>

namespace korvena::scan {
namespace {

// The length of the UTF-8 sequence a lead byte starts, or 0 when the byte starts none.
constexpr std::size_t sequenceLength(unsigned char lead)
{
    // A continuation byte, an overlong two-byte lead, or a lead past U+10FFFF starts none.
    if ((lead >= 0x80 && lead < 0xC2) || lead >= 0xF5)
        return 0;
    return CharacterLength(lead);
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

constexpr char32_t twoByteValue(unsigned char lead, unsigned char next)
{
    return static_cast<char32_t>(((lead & 0x1Fu) << 6) | (next & 0x3Fu));
}

// Eight bytes read as one machine word hold four two-byte characters when the bits these masks
// pick out are 110 and 10 in turn.
constexpr bool kLittle = std::endian::native == std::endian::little;
constexpr std::uint64_t fourTwoByteMask = kLittle ? 0xC0E0C0E0C0E0C0E0u : 0xE0C0E0C0E0C0E0C0u;
constexpr std::uint64_t fourTwoBytePattern = kLittle ? 0x80C080C080C080C0u : 0xC080C080C080C080u;

// Whether any of the four two-byte characters at s is overlong (lead C0 or C1).
inline bool anyOverlong(const unsigned char *s)
{
    unsigned overlong = 0;
    for (std::size_t k = 0; k < 4; ++k)
        overlong |= unsigned(s[2 * k] < 0xC2);
    return overlong != 0;
}

[[gnu::always_inline]] inline Utf8Char decode(const unsigned char *s, std::size_t available)
{
    const unsigned char lead = s[0];
    if (lead < 0x80)
        return {Utf8Char::Status::Complete, lead, 1};
    // Two-byte characters, Cyrillic among them, come next most often.
    if (lead >= 0xC2 && lead < 0xE0 && available >= 2 && (s[1] & 0xC0) == 0x80)
        return {Utf8Char::Status::Complete, twoByteValue(lead, s[1]), 2};
    const std::size_t length = sequenceLength(lead);
    if (length == 0)
        return {Utf8Char::Status::Invalid, 0, 0};
    for (std::size_t k = 1; k < length; ++k) {
        if (k >= available)
            return {Utf8Char::Status::Unfinished, 0, 0};
        if (!continues(lead, k, s[k]))
            return {Utf8Char::Status::Invalid, 0, 0};
    }
    char32_t value = lead & (0x7Fu >> length);
    for (std::size_t k = 1; k < length; ++k)
        value = (value << 6) | (s[k] & 0x3Fu);
    return {Utf8Char::Status::Complete, value, length};
}

// With `strict`, the conversion stops before a byte that starts no complete, valid character;
// otherwise such a byte becomes kReplacement, and a character cut off at the end of `in` waits
// unless it is the end.
template <bool strict>
Converter::Result convertUtf8(std::span<const unsigned char> in, std::span<char32_t> out, bool end)
{
    const unsigned char *s = in.data();
    const std::size_t n = in.size();
    char32_t *o = out.data();
    const std::size_t capacity = out.size();
    std::size_t i = 0;
    std::size_t produced = 0;
    while (i < n && produced < capacity) {
        // Runs of ASCII, and Cyrillic words, eight bytes at a time while eight code points of
        // room remain.
        if (i + 8 <= n && produced + 8 <= capacity) {
            std::uint64_t word;
            std::memcpy(&word, s + i, 8);
            if ((word & 0x8080808080808080u) == 0) {
                for (std::size_t k = 0; k < 8; ++k)
                    o[produced + k] = s[i + k];
                i += 8;
                produced += 8;
                continue;
            }
            if ((word & fourTwoByteMask) == fourTwoBytePattern && !anyOverlong(s + i)) {
                for (std::size_t k = 0; k < 4; ++k)
                    o[produced + k] = twoByteValue(s[i + 2 * k], s[i + 2 * k + 1]);
                i += 8;
                produced += 4;
                continue;
            }
        }
        const Utf8Char c = decode(s + i, n - i);
        if (c.status == Utf8Char::Status::Complete) {
            o[produced++] = c.value;
            i += c.length;
        } else if (strict || (c.status == Utf8Char::Status::Unfinished && !end)) {
            break; // the rest of the character comes with the next bytes
        } else {
            o[produced++] = kReplacement;
            ++i;
        }
    }
    return {i, produced};
}

class Utf8Converter final : public Converter, Utf8Writer
{
public:
    Utf8Writer *utf8Writer() override { return this; }

    // The valid UTF-8 as it is, each byte that starts no character as U+FFFD's bytes.
    std::size_t writeUtf8(std::span<const unsigned char> in, ByteBuffer &out, bool end) override
    {
        static constexpr unsigned char kReplacementUtf8[] = {0xEF, 0xBF, 0xBD};
        std::size_t i = 0;
        while (i < in.size()) {
            const std::size_t valid = ValidUtf8Prefix(in.subspan(i));
            if (valid != 0) {
                std::memcpy(out.room(valid), in.data() + i, valid);
                out.grow(valid);
                i += valid;
            }
            if (i == in.size())
                break;
            const Utf8Char c = decode(in.data() + i, in.size() - i);
            if (c.status == Utf8Char::Status::Unfinished && !end)
                break; // the rest of the character comes with the next bytes
            std::memcpy(out.room(3), kReplacementUtf8, 3);
            out.grow(3);
            ++i;
        }
        return i;
    }
    Result convert(std::span<const unsigned char> in, std::span<char32_t> out, bool end) override
    {
        return convertUtf8<false>(in, out, end);
    }
};

} // namespace

Utf8Char DecodeUtf8(const unsigned char *s, std::size_t available)
{
    return decode(s, available);
}

std::size_t ValidUtf8Prefix(std::span<const unsigned char> bytes)
{
    std::size_t i = 0;
    while (i < bytes.size()) {
        // Eight bytes of ASCII, or four two-byte characters (a Cyrillic word), at once.
        if (i + 8 <= bytes.size()) {
            std::uint64_t word;
            std::memcpy(&word, bytes.data() + i, 8);
            if ((word & 0x8080808080808080u) == 0 ||
                ((word & fourTwoByteMask) == fourTwoBytePattern &&
                 !anyOverlong(bytes.data() + i))) {
                i += 8;
                continue;
            }
        }
        if (bytes[i] < 0x80) {
            ++i;
            continue;
        }
        const Utf8Char c = decode(bytes.data() + i, bytes.size() - i);
        if (c.status != Utf8Char::Status::Complete)
            break;
        i += c.length;
    }
    return i;
}

Converter::Result ConvertValidUtf8(std::span<const unsigned char> in, std::span<char32_t> out)
{
    return convertUtf8<true>(in, out, false);
}

std::unique_ptr<Converter> MakeUtf8Converter()
{
    return std::make_unique<Utf8Converter>();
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
    const auto *s = reinterpret_cast<const unsigned char *>(text.data());
    out.clear();
    for (std::size_t i = 0; i < text.size();) {
        const Utf8Char c = decode(s + i, text.size() - i);
        if (c.status != Utf8Char::Status::Complete)
            return false;
        out += c.value;
        i += c.length;
    }
    return true;
}

} // namespace korvena::scan
