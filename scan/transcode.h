// SPDX-License-Identifier: MIT
//
// The charsets the program reads itself, written as UTF-8 for the scan on bytes
// (utf8_scanner.h): the 8-bit Cyrillic ones through a table of each byte's UTF-8, UTF-16 unit
// by unit. One character in is one character out, so a mention stands at the same line and
// column as the code-point scanner reports it. Runs of ASCII go 16 bytes or 16 code units at a
// time (SSE2 on x86-64, the baseline every such processor has; eight-byte words elsewhere),
// and UTF-16 below U+0800, Cyrillic among it, eight units at a time where SSSE3 shuffles bytes
// (for the 8-bit charsets a look-up a byte is faster than gathering code points to shuffle).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

namespace korvena::scan {

// Bytes written in place at the end: room() first, then grow() by what was written.
class ByteBuffer
{
public:
    // At least `most` bytes of room after the end.
    unsigned char *room(std::size_t most);
    void grow(std::size_t count) { size_ += count; }
    void shrinkTo(std::size_t size) { size_ = size; }
    void clear() { size_ = 0; }
    unsigned char *data() { return data_.get(); }
    std::size_t size() const { return size_; }
    std::span<const unsigned char> bytes() const { return {data_.get(), size_}; }

private:
    std::unique_ptr<unsigned char[]> data_;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};

// The UTF-8 of each byte of an 8-bit charset: its bytes, then in the last of the four how
// many there are (one to three).
using ByteUtf8Table = std::array<std::array<unsigned char, 4>, 256>;

// Room a byte conversion of n bytes needs.
constexpr std::size_t ByteUtf8Room(std::size_t n)
{
    return 3 * n + 16;
}
// Room a UTF-16 conversion of n bytes needs.
constexpr std::size_t Utf16Utf8Room(std::size_t n)
{
    return 3 * (n / 2) + 16;
}

// Writes the UTF-8 of the bytes at `out` (room: ByteUtf8Room); returns the end written.
unsigned char *ByteCharsetToUtf8(const ByteUtf8Table &table, std::span<const unsigned char> in,
                                 unsigned char *out);

struct Utf16Written
{
    std::size_t consumed;
    unsigned char *end; // of what was written
};

// Writes the UTF-8 of the UTF-16 at `out` (room: Utf16Utf8Room) as the code-point converter of
// utf16.h reads it: a surrogate without its other half and half a code unit at the end become
// U+FFFD; when `end` is false, a high surrogate or half a unit at the very end waits.
Utf16Written Utf16ToUtf8(std::span<const unsigned char> in, bool little, bool end,
                         unsigned char *out);

// The instructions the conversions use: the best the processor has unless a test chooses
// plainer ones to compare them with (the answers are the same).
enum class TranscodeLevel
{
    Words, // eight-byte words, on every processor
    Sse2,  // every x86-64 processor
    Ssse3, // byte shuffles: code points below U+0800 eight at a time
};
std::span<const TranscodeLevel> AvailableTranscodeLevels(); // the best first
void SetTranscodeLevel(TranscodeLevel level);

// The index of the first CR or LF in the bytes (their size when there is none); `nonAscii`
// becomes true when a byte before it, or the bytes when there is none, is 0x80 or above.
std::size_t FindLineEnd(std::span<const unsigned char> bytes, bool &nonAscii);

} // namespace korvena::scan
