// SPDX-License-Identifier: MIT
#include "scan/decoder.h"

#include "scan/simd_blocks.h"
#include "scan/sniff.h"
#include "scan/transcode.h"
#include "scan/utf16.h"
#include "scan/utf8.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace korvena::scan {
namespace {

// UTF-16 without a mark is read only on strong evidence: a first line of at least this many
// code units.
constexpr std::size_t kMinUtf16Units = 4;

// Whether bytes look like UTF-16 text in this byte order: at least kMinUtf16Units code units,
// nine in ten of them ASCII (high byte 0), Cyrillic (0x04), punctuation (0x20, 0x21) or
// full-width forms (0xFF). A text that reads as UTF-8 without a NUL never does
// (notUtf8Text()).
bool looksUtf16(std::span<const unsigned char> bytes, bool little)
{
    const std::size_t units = bytes.size() / 2;
    if (units < kMinUtf16Units)
        return false;
    std::size_t plausible = 0;
    for (std::size_t k = 0; k < units; ++k) {
        const unsigned char low = bytes[2 * k + (little ? 0 : 1)];
        const unsigned char high = bytes[2 * k + (little ? 1 : 0)];
        plausible +=
            (high == 0 && low != 0) || high == 0x04 || high == 0x20 || high == 0x21 || high == 0xFF;
    }
    return plausible * 10 >= units * 9;
}

// Whether bytes could be anything but UTF-8 text: they hold a NUL, or a byte that is not
// UTF-8 (a character cut off at their end aside).
bool notUtf8Text(std::span<const unsigned char> bytes)
{
    if (std::find(bytes.begin(), bytes.end(), 0) != bytes.end())
        return true;
    const std::size_t valid = ValidUtf8Prefix(bytes);
    return valid < bytes.size() && DecodeUtf8(bytes.data() + valid, bytes.size() - valid).status !=
                                       Utf8Char::Status::Unfinished;
}

bool isAsciiLetter(unsigned char byte)
{
    return (byte | 0x20) >= 'a' && (byte | 0x20) <= 'z';
}

bool isAsciiLetterOrDigit(unsigned char byte)
{
    return isAsciiLetter(byte) || (byte >= '0' && byte <= '9');
}

// Whether a line of valid UTF-8 with bytes beyond ASCII is an 8-bit line that is UTF-8 only by
// chance, in a text that has shown itself 8-bit. In the 8-bit Cyrillic charsets a line is
// valid UTF-8 where each byte of 0xC2 to 0xDF (a letter) is followed by one of 0x80 to 0xBF (a
// sign: a no-break space, a dash, a quote): "(\xC5\xA0150)", "(Е 150)" in CP1251, reads as
// "(Š150)". The line is UTF-8 on the evidence of one character of three or four bytes (in
// 8-bit text a letter and two or three signs in a row), one in the Cyrillic block, or one with
// a letter or another character beyond ASCII beside it, or a digit before it ("Säure", "µg",
// "«E330»", "E330" and a no-break space; in 8-bit text a Cyrillic letter glued to a Latin one
// or to a number, a misread).
bool validUtf8ByChance(std::span<const unsigned char> line)
{
    bool beyondAscii = false;
    for (std::size_t k = 0; k < line.size(); ++k) {
        const unsigned char lead = line[k];
        if (lead < 0x80)
            continue;
        beyondAscii = true;
        if (lead >= 0xE0 || (lead >= 0xD0 && lead <= 0xD3))
            return false;
        const std::size_t next = k + 2;
        if ((k > 0 && isAsciiLetterOrDigit(line[k - 1])) ||
            (next < line.size() && (isAsciiLetter(line[next]) || line[next] >= 0x80)))
            return false;
        k = next - 1;
    }
    return beyondAscii;
}

bool isLineEnd(unsigned char byte)
{
    return byte == '\n' || byte == '\r';
}

// The offset of the first line feed or carriage return, the size when there is none: memchr
// for the line feed, then for a carriage return before it (most texts have none), as a long
// line's bytes are searched wholesale.
std::size_t lineBreakIn(std::span<const unsigned char> bytes)
{
    const void *feed = std::memchr(bytes.data(), '\n', bytes.size());
    const std::size_t before =
        feed ? static_cast<std::size_t>(static_cast<const unsigned char *>(feed) - bytes.data())
             : bytes.size();
    const void *ret = std::memchr(bytes.data(), '\r', before);
    return ret ? static_cast<std::size_t>(static_cast<const unsigned char *>(ret) - bytes.data())
               : before;
}

} // namespace

Decoder::Decoder(CodePointSink &sink, std::unique_ptr<Converter> forced,
                 std::string_view forcedName)
    : sink_(sink), converter_(std::move(forced))
{
    if (converter_) {
        decided_ = true;
        name_ = forcedName.empty() ? "forced" : std::string(forcedName);
    }
}

void Decoder::setUtf8Sink(Utf8Sink *direct)
{
    utf8Sink_ = direct;
    if (decided_ && !lines_) // forced
        direct_ = converter_->utf8Writer() ? direct : nullptr;
}

void Decoder::presetByteCharset(const ByteCharset &charset)
{
    decided_ = true;
    lines_ = true;
    first_ = false;
    eightBit_ = true;
    byteLines_ = kWindow;
    byteCharset_ = &charset;
    byteUtf8_ = &Utf8TableOf(charset);
    byte_ = MakeByteConverter(charset);
    direct_ = utf8Sink_;
}

std::string Decoder::charset() const
{
    if (!decided_)
        return "";
    if (!lines_)
        return name_;
    if (!byteCharset_)
        return "UTF-8";
    const std::string byteName(byteCharset_->name);
    return utf8Lines_ ? "UTF-8+" + byteName : byteName;
}

void Decoder::feed(std::span<const unsigned char> bytes)
{
    if (!decided_) {
        head_.insert(head_.end(), bytes.begin(), bytes.end());
        start(false);
    } else if (lines_) {
        feedLines(bytes, false);
    } else {
        convert(bytes, false);
    }
    flush();
}

void Decoder::finish()
{
    if (!decided_)
        start(true);
    if (lines_)
        feedLines({}, true);
    else
        convert({}, true);
    flush();
    if (direct_)
        direct_->take({}, true);
}

void Decoder::flush()
{
    if (!direct_ || out_.size() == 0)
        return;
    if (!direct_->take(out_.bytes(), false))
        endDirect(); // not to be: what the decoder writes is valid UTF-8
    out_.clear();
}

void Decoder::wrote(std::size_t from)
{
    if (first_ && out_.size() > from) {
        first_ = false;
        // A byte-order mark, not a character of the text, as handOn() has it.
        if (ByteOrderMark(out_.bytes().subspan(from)) == Mark::Utf8) {
            std::memmove(out_.data() + from, out_.data() + from + 3, out_.size() - from - 3);
            out_.shrinkTo(out_.size() - 3);
        }
    }
    if (out_.size() >= kWindow)
        flush();
}

bool Decoder::takeDirect(std::span<const unsigned char> text)
{
    if (!direct_)
        return false;
    flush();
    utf8Lines_ = utf8Lines_ ||
                 std::any_of(text.begin(), text.end(), [](unsigned char b) { return b >= 0x80; });
    // The scan on bytes is handed no byte-order mark, as handOn() hands on none.
    if (first_ && !text.empty()) {
        first_ = false;
        if (ByteOrderMark(text) == Mark::Utf8)
            text = text.subspan(MarkLength(Mark::Utf8));
    }
    if (!direct_->take(text, false))
        endDirect();
    return true;
}

void Decoder::endDirect()
{
    const std::vector<unsigned char> rest = direct_->giveBack();
    direct_ = nullptr;
    if (!utf8_)
        utf8_ = MakeUtf8Converter();
    run(*utf8_, rest, true);
}

void Decoder::start(bool end)
{
    const std::span<const unsigned char> head(head_);
    const Mark opening = ByteOrderMark(head);
    const std::size_t mark = MarkLength(opening);
    if (opening == Mark::Utf8) {
        lines_ = true;
    } else if (opening != Mark::None) {
        const bool little = opening == Mark::Utf16LE;
        converter_ = MakeUtf16Converter(little ? std::endian::little : std::endian::big);
        name_ = little ? "UTF-16LE" : "UTF-16BE";
    } else if (!end && MayBecomeMark(head)) {
        return;
    } else if (aheadFrom_ != 0) {
        // A first line that is valid UTF-8 only by chance: the lines after it tell.
        if (!lookAhead(end))
            return;
    } else {
        // The first line of four bytes or more decides (so that the choice is the same however
        // the bytes come): wait for its end, or for the window to fill.
        // The bytes searched before are not searched again, so a first line that comes a byte
        // at a time costs no more than one that comes at once.
        const std::size_t from =
            std::max<std::size_t>(headSearched_, std::min<std::size_t>(3, head.size()));
        const auto lineEnd =
            std::find_if(head.begin() + static_cast<std::ptrdiff_t>(from), head.end(), isLineEnd);
        const bool enough = end || head.size() >= kWindow;
        headSearched_ = head.size();
        if (!enough && lineEnd == head.end())
            return;
        const auto sample = lineEnd != head.end()
                                ? head.first(static_cast<std::size_t>(lineEnd - head.begin()) + 1)
                                : head.first(std::min(head.size(), kWindow));
        const bool other = notUtf8Text(sample);
        const bool little = other && looksUtf16(sample, true);
        const bool big = other && looksUtf16(sample, false);
        if (little != big) {
            converter_ = MakeUtf16Converter(little ? std::endian::little : std::endian::big);
            name_ = little ? "UTF-16LE" : "UTF-16BE";
        } else {
            lines_ = true;
            if (lineEnd != head.end() && ValidUtf8Prefix(sample) == sample.size() &&
                validUtf8ByChance(sample)) {
                aheadFrom_ = sample.size();
                if (!lookAhead(end))
                    return;
            }
        }
    }
    decided_ = true;
    if (lines_ || converter_->utf8Writer())
        direct_ = utf8Sink_;
    std::vector<unsigned char> taken;
    taken.swap(head_);
    const auto rest = std::span<const unsigned char>(taken).subspan(mark);
    if (lines_)
        feedLines(rest, false);
    else
        convert(rest, false);
}

bool Decoder::lookAhead(bool end)
{
    // Whole lines in the window, and at the end the last one; not one cut by the window.
    const auto window =
        std::span<const unsigned char>(head_).first(std::min(head_.size(), kWindow));
    while (aheadFrom_ < window.size()) {
        const auto rest = window.subspan(aheadFrom_);
        const auto lineEnd = std::find_if(rest.begin(), rest.end(), isLineEnd);
        if (lineEnd == rest.end() && !(end && head_.size() <= kWindow))
            break;
        const auto line = rest.first(lineEnd == rest.end()
                                         ? rest.size()
                                         : static_cast<std::size_t>(lineEnd - rest.begin()) + 1);
        aheadFrom_ += line.size();
        if (std::all_of(line.begin(), line.end(), [](unsigned char b) { return b < 0x80; }))
            continue;
        if (ValidUtf8Prefix(line) != line.size()) {
            eightBit_ = true;
            return true;
        }
        if (!validUtf8ByChance(line))
            return true;
    }
    return end || head_.size() >= kWindow;
}

void Decoder::feedLines(std::span<const unsigned char> bytes, bool end)
{
    while (!bytes.empty()) {
        if (line_.empty()) {
            // Once the text has shown itself 8-bit (an 8-bit line came, or lookAhead() saw one),
            // every line is written to the scan on bytes; before, the UTF-8 lines go to it as
            // they are, unwritten. Without the scan on bytes, each line is then decided in
            // decodeLine().
            if (const std::size_t lines = direct_ && eightBit_ ? writeLines(bytes)
                                          : eightBit_          ? 0
                                                               : decodeUtf8Lines(bytes)) {
                bytes = bytes.subspan(lines);
                continue;
            }
        }
        std::size_t take = lineBreakIn(bytes);
        bool whole = take != bytes.size();
        if (whole)
            ++take;
        if (line_.size() + take >= kWindow) {
            take = kWindow - line_.size();
            whole = false;
        }
        const auto piece = bytes.first(take);
        bytes = bytes.subspan(take);
        if (line_.empty() && (whole || take == kWindow)) {
            decodeLine(piece, !whole, false); // a whole line in this read: no copy
            continue;
        }
        line_.insert(line_.end(), piece.begin(), piece.end());
        if (whole || line_.size() == kWindow) {
            std::vector<unsigned char> line;
            line.swap(line_);
            decodeLine(line, !whole, false);
        }
    }
    if (end && !line_.empty()) {
        std::vector<unsigned char> line;
        line.swap(line_);
        decodeLine(line, false, true);
    }
}

void Decoder::decodeLine(std::span<const unsigned char> line, bool cut, bool end)
{
    // The vector check, as the short lines have it: the pieces of a long line are 64 KiB.
    const std::size_t valid = ValidUtf8Length(line);
    std::size_t carried = 0;
    if (valid < line.size() && cut &&
        DecodeUtf8(line.data() + valid, line.size() - valid).status == Utf8Char::Status::Unfinished)
        carried = line.size() - valid; // a character cut by the piece's end goes on in the next
    // Once the text has shown itself 8-bit, a line that is UTF-8 by chance is 8-bit too.
    const bool utf8 =
        valid + carried == line.size() && !(eightBit_ && validUtf8ByChance(line.first(valid)));
    if (utf8 && takeDirect(line.first(valid))) {
        line_.assign(line.end() - static_cast<long>(carried), line.end());
        return;
    }
    if (utf8) {
        if (!utf8_)
            utf8_ = MakeUtf8Converter();
        const auto text = line.first(valid);
        utf8Lines_ = utf8Lines_ || std::any_of(text.begin(), text.end(),
                                               [](unsigned char b) { return b >= 0x80; });
        run(*utf8_, text, true);
        line_.assign(line.end() - static_cast<long>(carried), line.end());
        return;
    }
    chooseByteCharset(line);
    if (direct_)
        writeByteLine(line);
    else
        run(*byte_, line, end);
}

void Decoder::chooseByteCharset(std::span<const unsigned char> line)
{
    eightBit_ = true;
    if (byteLines_ >= kWindow)
        return;
    guess_.add(line);
    byteLines_ += line.size();
    const ByteCharset &best = guess_.best();
    if (&best != byteCharset_) {
        // The mentions the lines before decide are reported with the charset they were read
        // in, as charset() tells it while they are reported.
        flush();
        byteCharset_ = &best;
        byteUtf8_ = &Utf8TableOf(best);
        byte_ = MakeByteConverter(best);
    }
}

void Decoder::writeByteLine(std::span<const unsigned char> line)
{
    const std::size_t from = out_.size();
    unsigned char *start = out_.room(ByteUtf8Room(line.size()));
    out_.grow(static_cast<std::size_t>(ByteCharsetToUtf8(*byteUtf8_, line, start) - start));
    wrote(from);
}

std::size_t Decoder::writeLines(std::span<const unsigned char> bytes)
{
    std::size_t at = 0;
    while (at < bytes.size()) {
        // A line is whole here when its end is among the next kWindow - 1 bytes; a longer one
        // is decided in pieces (feedLines()).
        const auto rest = bytes.subspan(at, std::min(bytes.size() - at, kWindow - 1));
        bool nonAscii = false;
        const std::size_t lineEnd = FindLineEnd(rest, nonAscii);
        if (lineEnd == rest.size())
            break;
        const auto line = rest.first(lineEnd + 1);
        if (!nonAscii || (ValidUtf8Prefix(line) == line.size() && !validUtf8ByChance(line))) {
            if (nonAscii && !utf8Lines_) {
                flush(); // as above: the lines before were no UTF-8 beyond ASCII
                utf8Lines_ = true;
            }
            const std::size_t from = out_.size();
            std::memcpy(out_.room(line.size()), line.data(), line.size());
            out_.grow(line.size());
            wrote(from);
        } else {
            chooseByteCharset(line);
            writeByteLine(line);
        }
        at += line.size();
        if (!direct_)
            break; // the scan on bytes refused: the next lines as code points
    }
    return at;
}

std::size_t Decoder::decodeUtf8Lines(std::span<const unsigned char> bytes)
{
    if (direct_ && !first_) {
        flush();
        return direct_->takeLines(bytes, utf8Lines_);
    }
    if (direct_) {
        // The scan on bytes takes the whole lines before the first byte that is not UTF-8 (the
        // first of them after a look for a byte-order mark).
        const std::size_t valid = ValidUtf8Length(bytes);
        const auto before = bytes.first(valid);
        const auto lineEnd = std::find_if(before.rbegin(), before.rend(), isLineEnd);
        const auto lines = static_cast<std::size_t>(before.rend() - lineEnd);
        if (lines != 0)
            takeDirect(bytes.first(lines));
        return lines;
    }
    // Most text is UTF-8 through and through: its lines are converted as they come, checked on
    // the way, and only whole lines go on. The code points of a line cut by the end of the
    // room or of the bytes, or by a byte that is not UTF-8, are written again with that line.
    std::size_t taken = 0;
    while (taken < bytes.size()) {
        const auto rest = bytes.subspan(taken);
        const std::span<char32_t> space = sink_.space();
        const auto result = ConvertValidUtf8(rest, space);
        std::size_t points = result.produced;
        while (points > 0 && space[points - 1] != U'\n' && space[points - 1] != U'\r')
            --points;
        if (points == 0)
            break;
        // Each line end is one byte and one code point: the last of each ends the same line.
        const auto converted = rest.first(result.consumed);
        const auto lineEnd = std::find_if(converted.rbegin(), converted.rend(), isLineEnd);
        const auto lines = static_cast<std::size_t>(converted.rend() - lineEnd);
        utf8Lines_ |= lines != points;
        handOn(space, points);
        taken += lines;
        if (result.produced < space.size())
            break; // not for want of room: the rest is no whole line of valid UTF-8
    }
    return taken;
}

void Decoder::convert(std::span<const unsigned char> bytes, bool end)
{
    // An unfinished character from the last piece is completed from the first new bytes.
    if (!pending_.empty()) {
        const std::size_t taken = std::min(bytes.size(), kMaxPendingBytes);
        std::vector<unsigned char> joined;
        joined.swap(pending_);
        joined.insert(joined.end(), bytes.begin(), bytes.begin() + static_cast<long>(taken));
        const std::size_t left = direct_ ? write(joined, end && taken == bytes.size())
                                         : run(*converter_, joined, end && taken == bytes.size());
        if (left > taken) {
            // Every new byte went in and the character is still unfinished.
            pending_.assign(joined.end() - static_cast<long>(left), joined.end());
            return;
        }
        bytes = bytes.subspan(taken - left);
    }
    const std::size_t left = direct_ ? write(bytes, end) : run(*converter_, bytes, end);
    pending_.assign(bytes.end() - static_cast<long>(left), bytes.end());
}

void Decoder::handOn(std::span<char32_t> space, std::size_t count)
{
    if (first_ && count != 0) {
        first_ = false;
        if (space[0] == U'\uFEFF') { // a byte-order mark, not a character of the text
            std::memmove(space.data(), space.data() + 1, (count - 1) * sizeof(char32_t));
            --count;
        }
    }
    sink_.commit(count);
}

std::size_t Decoder::write(std::span<const unsigned char> bytes, bool end)
{
    // In pieces, so that what waits for the scan stays small however much comes at once.
    Utf8Writer &writer = *converter_->utf8Writer();
    for (;;) {
        const bool last = bytes.size() <= kWindow;
        const std::size_t from = out_.size();
        const std::size_t taken =
            writer.writeUtf8(bytes.first(std::min(bytes.size(), kWindow)), out_, end && last);
        wrote(from);
        bytes = bytes.subspan(taken);
        if (!direct_)
            return run(*converter_, bytes, end); // the scan on bytes refused
        if (last || taken == 0)
            return bytes.size();
    }
}

std::size_t Decoder::run(Converter &converter, std::span<const unsigned char> bytes, bool end)
{
    while (!bytes.empty() || end) {
        const std::span<char32_t> space = sink_.space();
        const auto result = converter.convert(bytes, space, end);
        handOn(space, result.produced);
        bytes = bytes.subspan(result.consumed);
        if (result.consumed != 0 || result.produced != 0)
            continue;
        if (bytes.empty())
            break;
        if (!end && bytes.size() <= kMaxPendingBytes)
            break; // an unfinished character: the next bytes finish it
        // A converter that stalls on more than an unfinished character: its first byte is a
        // bad byte, and the conversion goes on after it.
        sink_.space()[0] = kReplacement;
        sink_.commit(1);
        first_ = false;
        bytes = bytes.subspan(1);
    }
    return bytes.size();
}

} // namespace korvena::scan
