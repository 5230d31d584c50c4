// SPDX-License-Identifier: MIT
#include "scan/scanner.h"

#include "scan/classes.h"
#include "scan/utf8.h"
#include "scan/utf8_scanner.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace korvena::scan {
namespace {

// Whether a code point may need a closer look: a digit 1 to 9 (ASCII or full-width) or a line
// break. Every mention holds such a digit at most kLeadIn code points after its start, and the
// line count needs the breaks, so text without them needs none. Three comparisons take in a few
// more (the vertical tab and form feed, the rest of the full-width forms), which is harmless.
constexpr unsigned isMark(char32_t c)
{
    return unsigned(c - U'1' < 9) | unsigned(c - U'\n' < 4) | unsigned(c >= U'\uFF11');
}

// Whether any of the eight code points at p[0..8) is a mark. Written without branches, so that
// the compiler checks all eight at once; kept out of line, since inlined into the scanning loop
// it is unrolled before it can be vectorised.
[[gnu::noinline]] bool anyMark(const char32_t *p)
{
    unsigned any = 0;
    for (std::size_t k = 0; k < 8; ++k)
        any |= isMark(p[k]);
    return any != 0;
}

// The index of the first of the eight code points at p[0..8) that is a mark, 8 for none.
std::size_t firstMark(const char32_t *p)
{
    if (!anyMark(p))
        return 8;
    unsigned found = 0;
    for (std::size_t k = 0; k < 8; ++k)
        found |= isMark(p[k]) << k;
    return static_cast<std::size_t>(std::countr_zero(found));
}

} // namespace

MentionScanner::MentionScanner(Handler handler)
    : handler_(std::move(handler)), buffer_(kBehind + kReach + kBlock, U' ')
{}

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

void MentionScanner::resume(const ScanPosition &position, std::u32string_view behind)
{
    std::fill(buffer_.begin(), buffer_.begin() + kBehind, U' ');
    std::copy(behind.begin(), behind.end(), buffer_.data() + (kBehind - behind.size()));
    fill_ = kBehind;
    base_ = position.index;
    line_ = position.line;
    lineStart_ = position.lineStart;
    countedLine_ = position.lineStart;
    countedBytes_ = position.lineBytes;
    counted_ = kBehind;
}

void MentionScanner::lineBreak(std::size_t i)
{
    const char32_t *text = buffer_.data();
    if (text[i] != U'\n' || text[i - 1] != U'\r') // CR LF ended its line at the CR
        ++line_;
    lineStart_ = base_ + (i - kBehind) + 1;
}

std::uint64_t MentionScanner::lineBytesTo(std::size_t i)
{
    if (countedLine_ != lineStart_) { // a line began since: count from its start
        countedLine_ = lineStart_;
        countedBytes_ = 0;
        counted_ = kBehind + static_cast<std::size_t>(lineStart_ - base_);
    }
    for (; counted_ < i; ++counted_)
        countedBytes_ += Utf8Length(buffer_[counted_]);
    return countedBytes_;
}

void MentionScanner::scan(bool last)
{
    const char32_t *text = buffer_.data();
    const std::size_t end = fill_;
    std::size_t i = kBehind;
    std::size_t closely =
        i; // up to here each code point is looked at; from here runs may be skipped
    while (i < end) {
        // Finding candidates: skip to the next digit or line break, eight code points at a time;
        // a mention holding that digit starts at most kShortLeadIn code points before it, or
        // kLeadIn when "No" stands near enough to be that of "INS No". Without one before the
        // end, the rest is looked at closely.
        if (i >= closely && i + 8 <= end) {
            const std::size_t run = i;
            std::size_t at = firstMark(text + i);
            while (at == 8 && i + 16 <= end) {
                i += 8;
                at = firstMark(text + i);
            }
            const std::size_t next = i + at; // that mark, or the first code point not checked
            closely = at == 8 ? end : next + 1;
            std::size_t back = kShortLeadIn;
            for (std::size_t k = 1; k <= kNoReach && next >= run + back; ++k) {
                const char32_t c = text[next - k];
                if ((c | 0x20) == U'o') {
                    if ((text[next - k - 1] | 0x20) == U'n')
                        back = kLeadIn;
                    break;
                }
                // Past what may stand between "No" and the digit: blanks, dashes, line breaks,
                // the dot, all but a few of them beyond ASCII.
                if (c < 0x80 && c != U' ' && c != U'\t' && c != U'-' && c != U'.' && c != U'\n' &&
                    c != U'\r')
                    break;
            }
            i = next >= run + back ? next - back : run;
        }
        const char32_t c = text[i];
        if (IsLineBreak(c)) {
            lineBreak(i);
            ++i;
            continue;
        }
        if (MayStartMention(c)) {
            // Confirming a candidate.
            const Confirmed found = ConfirmMention(text, i, end, !last);
            if (found.verdict == Confirmed::Verdict::NeedMore)
                break; // the rest of a possible mention comes with the next block
            if (found.verdict == Confirmed::Verdict::Mention) {
                const std::uint64_t index = base_ + (i - kBehind);
                handler_(Mention{found.code, ResolveMention(found.code), line_,
                                 index - lineStart_ + 1,
                                 std::u32string_view(text + i, found.length), lineBytesTo(i) + 1});
                for (std::size_t k = i + 1; k < i + found.length; ++k) {
                    if (IsLineBreak(text[k]))
                        lineBreak(k); // "Е\n202": the mention goes on past its line's end
                }
                i += found.length;
                continue;
            }
        }
        ++i;
    }
    // Keep what is not yet scanned, and the kBehind code points before it.
    lineBytesTo(i);
    counted_ = kBehind;
    std::memmove(buffer_.data(), text + i - kBehind, (end - i + kBehind) * sizeof(char32_t));
    base_ += i - kBehind;
    fill_ = kBehind + (end - i);
}

TextScanner::TextScanner(MentionScanner::Handler handler, std::unique_ptr<Converter> forced,
                         std::string_view forcedName)
    : handler_(std::move(handler)), mentions_([this](const Mention &m) { handler_(m); }),
      bytes_(std::make_unique<Utf8Scanner>(handler_, mentions_)),
      decoder_(mentions_, std::move(forced), forcedName)
{
    decoder_.setUtf8Sink(bytes_.get());
}

TextScanner::~TextScanner() = default;

void TextScanner::finish()
{
    decoder_.finish();
    mentions_.finish();
}

void TextScanner::numbersOnly()
{
    bytes_->numbersOnly();
}

} // namespace korvena::scan
