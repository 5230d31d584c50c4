// SPDX-License-Identifier: MIT
#include "scan/transcode.h"

#include "scan/converter.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <tmmintrin.h> // SSSE3 too, for the functions compiled for it
#endif

namespace korvena::scan {
namespace {

// Two bytes for a code point below U+0800, one for ASCII: written as two, counted as they are.
inline unsigned char *writeBelow800(char32_t c, unsigned char *out)
{
    const bool two = c >= 0x80;
    out[0] = static_cast<unsigned char>(two ? 0xC0 | (c >> 6) : c);
    out[1] = static_cast<unsigned char>(0x80 | (c & 0x3F));
    return out + 1 + (two ? 1 : 0);
}

// A byte's four bytes written at once, and the end moved by as many as it has.
inline unsigned char *writeByte(const ByteUtf8Table &table, unsigned char byte, unsigned char *out)
{
    const auto &utf8 = table[byte];
    std::memcpy(out, utf8.data(), 4);
    return out + utf8[3];
}

// Eight bytes: copied when they are ASCII, else each through the table.
inline unsigned char *writeWord(const ByteUtf8Table &table, const unsigned char *s,
                                unsigned char *out)
{
    std::uint64_t word;
    std::memcpy(&word, s, 8);
    if ((word & 0x8080808080808080u) == 0) {
        std::memcpy(out, &word, 8);
        return out + 8;
    }
    for (std::size_t k = 0; k < 8; ++k)
        out = writeByte(table, s[k], out);
    return out;
}

inline unsigned char *writeUtf8(char32_t c, unsigned char *out)
{
    if (c < 0x800)
        return writeBelow800(c, out);
    if (c < 0x10000) {
        out[0] = static_cast<unsigned char>(0xE0 | (c >> 12));
        out[1] = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
        out[2] = static_cast<unsigned char>(0x80 | (c & 0x3F));
        return out + 3;
    }
    out[0] = static_cast<unsigned char>(0xF0 | (c >> 18));
    out[1] = static_cast<unsigned char>(0x80 | ((c >> 12) & 0x3F));
    out[2] = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
    out[3] = static_cast<unsigned char>(0x80 | (c & 0x3F));
    return out + 4;
}

#if defined(__x86_64__) || defined(_M_X64)
constexpr bool kX86 = true;
#else
constexpr bool kX86 = false;
#endif

std::vector<TranscodeLevel> detectLevels()
{
    std::vector<TranscodeLevel> levels;
#if defined(__x86_64__) || defined(_M_X64)
    __builtin_cpu_init();
    if (__builtin_cpu_supports("ssse3"))
        levels.push_back(TranscodeLevel::Ssse3);
    levels.push_back(TranscodeLevel::Sse2);
#endif
    levels.push_back(TranscodeLevel::Words);
    return levels;
}

const std::vector<TranscodeLevel> &levels()
{
    static const std::vector<TranscodeLevel> available = detectLevels();
    return available;
}

TranscodeLevel &level()
{
    static TranscodeLevel chosen = levels().front();
    return chosen;
}

// Whether the 16 bytes at s are all ASCII; if so they are copied to out.
inline bool copyAscii16([[maybe_unused]] bool vectors, const unsigned char *s, unsigned char *out)
{
#if defined(__SSE2__)
    if (vectors) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(s));
        if (_mm_movemask_epi8(v) != 0)
            return false;
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out), v);
        return true;
    }
#endif
    std::uint64_t words[2];
    std::memcpy(words, s, 16);
    if (((words[0] | words[1]) & 0x8080808080808080u) != 0)
        return false;
    std::memcpy(out, words, 16);
    return true;
}

#if defined(__SSE2__)
// Eight code units at s, in the machine's order.
inline __m128i loadUnits(const unsigned char *s, bool little)
{
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(s));
    return little ? v : _mm_or_si128(_mm_slli_epi16(v, 8), _mm_srli_epi16(v, 8));
}
#endif

// Whether the 16 code units at s are all ASCII; if so their bytes are written to out.
inline bool narrowAscii16([[maybe_unused]] bool vectors, const unsigned char *s, bool little,
                          unsigned char *out)
{
#if defined(__SSE2__)
    if (vectors) {
        const __m128i a = loadUnits(s, little);
        const __m128i b = loadUnits(s + 16, little);
        const __m128i high =
            _mm_and_si128(_mm_or_si128(a, b), _mm_set1_epi16(static_cast<short>(0xFF80)));
        if (_mm_movemask_epi8(_mm_cmpeq_epi16(high, _mm_setzero_si128())) != 0xFFFF)
            return false;
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out), _mm_packus_epi16(a, b));
        return true;
    }
#endif
    std::uint64_t words[4];
    std::memcpy(words, s, 32);
    // In memory order each unit's bytes are low, high (little) or high, low (big).
    const std::uint64_t notAscii = little == (std::endian::native == std::endian::little)
                                       ? 0xFF80FF80FF80FF80u
                                       : 0x80FF80FF80FF80FFu;
    if (((words[0] | words[1] | words[2] | words[3]) & notAscii) != 0)
        return false;
    for (std::size_t k = 0; k < 16; ++k)
        out[k] = s[2 * k + (little ? 0 : 1)];
    return true;
}

#if defined(__SSE2__)
// For each set of ASCII units among eight (bit k: unit k is ASCII), the shuffle that keeps one
// byte of each ASCII unit and two of each other, and how many bytes that is.
struct Below800Shuffle
{
    std::array<std::array<unsigned char, 16>, 256> pick;
    std::array<unsigned char, 256> length;
};

constexpr Below800Shuffle kBelow800 = [] {
    Below800Shuffle table{};
    for (unsigned ascii = 0; ascii < 256; ++ascii) {
        unsigned char n = 0;
        for (unsigned k = 0; k < 8; ++k) {
            table.pick[ascii][n++] = static_cast<unsigned char>(2 * k);
            if (!(ascii & (1u << k)))
                table.pick[ascii][n++] = static_cast<unsigned char>(2 * k + 1);
        }
        table.length[ascii] = n;
        for (; n < 16; ++n)
            table.pick[ascii][n] = 0x80; // a zero byte, past the end of what counts
    }
    return table;
}();

// When the eight units are all below U+0800, writes their UTF-8 at out and returns its end;
// nullptr otherwise.
__attribute__((target("ssse3"))) inline unsigned char *below800x8(__m128i units, unsigned char *out)
{
    const __m128i zero = _mm_setzero_si128();
    if (_mm_movemask_epi8(_mm_cmpeq_epi16(
            _mm_and_si128(units, _mm_set1_epi16(static_cast<short>(0xF800))), zero)) != 0xFFFF)
        return nullptr;
    const __m128i isAscii =
        _mm_cmpeq_epi16(_mm_and_si128(units, _mm_set1_epi16(static_cast<short>(0xFF80))), zero);
    // Each unit as its two bytes, lead first; an ASCII unit as itself in the first byte.
    const __m128i lead = _mm_or_si128(_mm_srli_epi16(units, 6), _mm_set1_epi16(0xC0));
    const __m128i next =
        _mm_or_si128(_mm_and_si128(units, _mm_set1_epi16(0x3F)), _mm_set1_epi16(0x80));
    const __m128i pairs = _mm_or_si128(lead, _mm_slli_epi16(next, 8));
    const __m128i both =
        _mm_or_si128(_mm_and_si128(isAscii, units), _mm_andnot_si128(isAscii, pairs));
    const auto ascii = static_cast<unsigned>(_mm_movemask_epi8(_mm_packs_epi16(isAscii, zero)));
    const __m128i pick =
        _mm_loadu_si128(reinterpret_cast<const __m128i *>(kBelow800.pick[ascii].data()));
    _mm_storeu_si128(reinterpret_cast<__m128i *>(out), _mm_shuffle_epi8(both, pick));
    return out + kBelow800.length[ascii];
}

__attribute__((target("ssse3"))) unsigned char *utf16Below800x8(const unsigned char *s, bool little,
                                                                unsigned char *out)
{
    return below800x8(loadUnits(s, little), out);
}
#endif

} // namespace

unsigned char *ByteBuffer::room(std::size_t most)
{
    if (capacity_ - size_ < most) {
        const std::size_t capacity = std::max(size_ + most, 2 * capacity_);
        auto data = std::make_unique<unsigned char[]>(capacity);
        if (size_ != 0)
            std::memcpy(data.get(), data_.get(), size_);
        data_ = std::move(data);
        capacity_ = capacity;
    }
    return data_.get() + size_;
}

unsigned char *ByteCharsetToUtf8(const ByteUtf8Table &table, std::span<const unsigned char> in,
                                 unsigned char *out)
{
    const unsigned char *s = in.data();
    const std::size_t n = in.size();
    const bool vectors = kX86 && level() != TranscodeLevel::Words;
    std::size_t i = 0;
    while (i + 16 <= n) {
        if (copyAscii16(vectors, s + i, out)) {
            out += 16;
            i += 16;
            continue;
        }
        // Half of such a block is often ASCII still: a word of it at once.
        for (const std::size_t stop = i + 16; i < stop; i += 8)
            out = writeWord(table, s + i, out);
    }
    if (i + 8 <= n) {
        out = writeWord(table, s + i, out);
        i += 8;
    }
    for (; i < n; ++i)
        out = writeByte(table, s[i], out);
    return out;
}

Utf16Written Utf16ToUtf8(std::span<const unsigned char> in, bool little, bool end,
                         unsigned char *out)
{
    const unsigned char *s = in.data();
    const std::size_t n = in.size();
    const unsigned first = little ? 0 : 1;
    const auto unitAt = [&](std::size_t i) {
        return static_cast<char32_t>(s[i + first] | (s[i + 1 - first] << 8));
    };
    const bool vectors = kX86 && level() != TranscodeLevel::Words;
#if defined(__SSE2__)
    const bool shuffles = level() == TranscodeLevel::Ssse3;
#endif
    std::size_t i = 0;
    while (i + 2 <= n) {
        if (i + 32 <= n) {
            if (narrowAscii16(vectors, s + i, little, out)) {
                out += 16;
                i += 32;
                continue;
            }
#if defined(__SSE2__)
            if (shuffles) {
                if (unsigned char *written = utf16Below800x8(s + i, little, out)) {
                    out = written;
                    i += 16;
                    if (unsigned char *more = utf16Below800x8(s + i, little, out)) {
                        out = more;
                        i += 16;
                    }
                    continue;
                }
            }
#endif
        }
        // Sixteen units one by one before the next look for ASCII: Cyrillic words are seldom
        // shorter.
        const std::size_t stop = std::min(n, i + 32);
        while (i + 2 <= stop) {
            const char32_t unit = unitAt(i);
            if (unit < 0x800) {
                out = writeBelow800(unit, out);
                i += 2;
            } else if (unit < 0xD800 || unit > 0xDFFF) {
                out = writeUtf8(unit, out);
                i += 2;
            } else if (unit <= 0xDBFF && i + 4 <= n) {
                const char32_t low = unitAt(i + 2);
                if (low >= 0xDC00 && low <= 0xDFFF) {
                    out = writeUtf8(0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00), out);
                    i += 4;
                } else {
                    out = writeUtf8(kReplacement, out); // a high surrogate without its low half
                    i += 2;
                }
            } else if (unit <= 0xDBFF && !end) {
                return {i, out}; // its low half may come with the next bytes
            } else {
                out = writeUtf8(kReplacement, out); // a lone surrogate
                i += 2;
            }
        }
    }
    if (end && i + 1 == n) {
        out = writeUtf8(kReplacement, out); // half a code unit at the end
        i = n;
    }
    return {i, out};
}

std::span<const TranscodeLevel> AvailableTranscodeLevels()
{
    return levels();
}

void SetTranscodeLevel(TranscodeLevel chosen)
{
    level() = chosen;
}

std::size_t FindLineEnd(std::span<const unsigned char> bytes, bool &nonAscii)
{
    const unsigned char *s = bytes.data();
    const std::size_t n = bytes.size();
    std::size_t i = 0;
#if defined(__SSE2__)
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i cr = _mm_set1_epi8('\r');
    for (; level() != TranscodeLevel::Words && i + 16 <= n; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(s + i));
        const auto ends = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, lf), _mm_cmpeq_epi8(v, cr))));
        const auto high = static_cast<unsigned>(_mm_movemask_epi8(v));
        if (ends != 0) {
            const unsigned at = static_cast<unsigned>(std::countr_zero(ends));
            nonAscii = nonAscii || (high & ((1u << at) - 1)) != 0;
            return i + at;
        }
        nonAscii = nonAscii || high != 0;
    }
#endif
    for (; i < n; ++i) {
        if (s[i] == '\n' || s[i] == '\r')
            return i;
        nonAscii = nonAscii || s[i] >= 0x80;
    }
    return n;
}

} // namespace korvena::scan
