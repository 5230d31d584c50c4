// SPDX-License-Identifier: MIT
#include "scan/utf16.h"

#include "scan/transcode.h"

namespace korvena::scan {
namespace {

// Turns UTF-16 of one byte order into code points through convert(), or into UTF-8 through
// writeUtf8(), which leaves the work to Utf16ToUtf8(). Both return how many input bytes they took
// and keep none between calls, so the caller must pass the rest again ahead of the next bytes. The
// byte order is the only state.
class Utf16Converter final : public Converter, Utf8Writer
{
public:
    explicit Utf16Converter(std::endian order) : little_(order == std::endian::little) {}

    // The base is private, so callers outside the class reach writeUtf8() only through this
    // pointer.
    Utf8Writer *utf8Writer() override { return this; }

    std::size_t writeUtf8(std::span<const unsigned char> in, ByteBuffer &out, bool end) override
    {
        unsigned char *start = out.room(Utf16Utf8Room(in.size()));
        const Utf16Written written = Utf16ToUtf8(in, little_, end, start);
        out.grow(static_cast<std::size_t>(written.end - start));
        return written.consumed;
    }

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
                    // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
                    out[produced++] = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
                    i += 4;
                } else {
                    out[produced++] = kReplacement; // a high surrogate without its low half
                    // Only the high half is taken; the unit after it is read afresh, as it may be
                    // an ordinary character.
                    i += 2;
                }
            } else if (unit <= 0xDBFF && !end) {
                break; // its low half may come with the next bytes
            } else {
                out[produced++] = kReplacement; // a lone surrogate
                i += 2;
            }
        }
        // When `out` is full the odd byte stays untaken for another call.
        if (end && i + 1 == n && produced < out.size()) {
            out[produced++] = kReplacement; // half a code unit at the end
            i = n;
        }
        return {i, produced};
    }

private:
    // Does no bounds check: i + 2 must not pass the end of `in`.
    char32_t unitAt(std::span<const unsigned char> in, std::size_t i) const
    {
        const unsigned first = in[i];
        const unsigned second = in[i + 1];
        return static_cast<char32_t>(little_ ? first | (second << 8) : (first << 8) | second);
    }

    bool little_;
};

} // namespace

std::unique_ptr<Converter> MakeUtf16Converter(std::endian order)
{
    return std::make_unique<Utf16Converter>(order);
}

} // namespace korvena::scan
