// SPDX-License-Identifier: MIT
#include "scan/utf8_scanner.h"

#include "scan/byte_rules.h"
#include "scan/classes.h"
#include "scan/rules.h"
#include "scan/simd_blocks.h"
#include "scan/utf8.h"
#include "scan/utf8_bytes.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace korvena::scan {
namespace {

// The bytes from a prefix's last byte to its number's first digit: a gap of four code points
// of at most three bytes each, and the digit itself.
constexpr unsigned kPrefixReach = 16;
// The most bytes from a prefix's first to its number's first digit: kLeadIn code points.
constexpr std::size_t kLookBack = 4 * kLeadIn + 4;
// Bytes kept before the scanning point: the code points the rules look back on (kBehind, and
// kLeadIn for the prefix before a candidate), four bytes at most each.
constexpr std::size_t kKeptBehind = 4 * (kBehind + kLeadIn) + 4;

bool isPrefixEnd(unsigned char b)
{
    return (b | 0x20) == 'e' || (b | 0x20) == 's' || (b | 0x20) == 'o' || (b & 0xDF) == 0x95 ||
           (b & 0xDF) == 0x85;
}

constexpr std::uint64_t below(unsigned k)
{
    return k >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << k) - 1;
}

// The bits of the 128-bit value high:low, each or-ed with the 15 below it.
void smear(std::uint64_t &high, std::uint64_t &low)
{
    for (const unsigned s : {1u, 2u, 4u, 8u}) {
        high |= (high << s) | (low >> (64 - s));
        low |= low << s;
    }
}

#if defined(__x86_64__) || defined(_M_X64)
// The counts of each block are popcounts: where the processor has the instruction, the passes
// that count are compiled once more to use it (the baseline x86-64 has none, and counts bit by
// bit).
bool hasPopcnt()
{
    static const bool has = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("popcnt") != 0;
    }();
    return has;
}
#endif

} // namespace

Utf8Scanner::Utf8Scanner(const MentionScanner::Handler &handler, MentionScanner &fallback)
    : handler_(handler), fallback_(fallback)
{}

inline __attribute__((always_inline)) std::size_t Utf8Scanner::classifyBlocks(std::size_t from,
                                                                              std::size_t stop)
{
    const ClassifyBlocks kernel = ActiveKernel().classify;
    blocks_.clear();
    // What the blocks carry into the next: from the bytes before `from` for the first.
    std::uint64_t prefixEnds = 0; // the previous block's prefix ends
    bool digitBefore = false, crBefore = false;
    for (unsigned k = 1; k <= kPrefixReach && k <= from; ++k)
        prefixEnds |= isPrefixEnd(buffer_[from - k]) ? std::uint64_t{1} << (64 - k) : 0;
    if (from > 0) {
        digitBefore = buffer_[from - 1] >= '0' && buffer_[from - 1] <= '9';
        crBefore = buffer_[from - 1] == '\r';
    }
    // A run of what may stand between a prefix and its number that goes on into the first
    // block (bytes from 80 on all taken for part of one, which finds more candidates, never
    // fewer), and the leads of the last two bytes before it.
    bool carryBefore = false;
    for (std::size_t k = from; k > 0 && from - k < kPrefixReach; --k) {
        const unsigned char b = buffer_[k - 1];
        if (k < from && isPrefixEnd(b)) {
            carryBefore = true;
            break;
        }
        if (!(b == ' ' || b == '\t' || b == '-' || b == '.' || b == '\r' || b == '\n' || b >= 0x80))
            break;
    }
    std::uint64_t gapLeadBefore = 0;
    for (unsigned k = 1; k <= 2 && k <= from; ++k) {
        const unsigned char b = buffer_[from - k];
        if (b == 0xC2 || b == 0xE2 || b == 0xE3 || b == 0xEF)
            gapLeadBefore |= std::uint64_t{1} << (64 - k);
    }
    LeadsBefore leadsBefore;
    bool regular = true;

    ScanPosition at = position_;
    std::uint64_t lineByte = bufferBase_ + from - position_.lineBytes;
    // The kernel classifies a few blocks a call; a short last block is padded.
    constexpr std::size_t kChunk = 16;
    ByteMasks chunk[kChunk];
    std::size_t chunked = 0, next = 0;
    for (std::size_t block = from; block < stop; block += kBlockBytes) {
        std::uint64_t valid = ~std::uint64_t{0};
        if (next == chunked) {
            const std::size_t whole = std::min((stop - block) / kBlockBytes, kChunk);
            next = 0;
            chunked = whole ? whole : 1;
            if (whole)
                kernel(buffer_.data() + block, whole, chunk);
            else
                valid = ClassifyBytes(kernel, buffer_.data() + block, stop - block, chunk[0]);
        }
        const ByteMasks &m = chunk[next++];

        // UTF-8 of one to three bytes with no range to check after the lead: each lead has its
        // continuation bytes and no other byte is one. Anything else (four-byte characters,
        // E0 and ED, bad bytes) is checked byte by byte below.
        regular = IsRegularUtf8(m, valid, leadsBefore) && regular;

        BlockCounts counts;
        counts.index = at.index;
        counts.line = at.line;
        counts.lineStart = at.lineStart;
        counts.lineByte = lineByte;
        counts.charStart = ~m.continuation & valid;
        counts.lineBreak = m.lineFeed | m.carriageReturn;
        counts.nonAscii = m.nonAscii & valid;
        counts.lineEnd =
            m.carriageReturn | (m.lineFeed & ~((m.carriageReturn << 1) | std::uint64_t{crBefore}));
        // A digit that starts a number right after a prefix's last byte and what may stand
        // between them: spaces, dashes, line breaks, and the characters C2, E2, E3 and EF lead
        // (the other spaces and dashes among them). Adding a run's first bit to the run
        // carries it to the byte after the run.
        const std::uint64_t gap =
            m.gapAscii | m.lineFeed | m.carriageReturn | m.gapLead |
            (m.continuation & ((m.gapLead << 1) | (m.gapLead << 2) | (gapLeadBefore >> 63) |
                               ((gapLeadBefore >> 63) << 1) | ((gapLeadBefore >> 62) & 1)));
        const std::uint64_t afterPrefix = (m.prefixEnd << 1) | (prefixEnds >> 63);
        std::uint64_t sum = 0;
        const bool overflow = __builtin_add_overflow(gap, afterPrefix & gap, &sum);
        const bool overflowAgain = __builtin_add_overflow(sum, std::uint64_t{carryBefore}, &sum);
        const std::uint64_t reached = (sum & ~gap) | (afterPrefix & ~gap);
        carryBefore = overflow || overflowAgain;
        gapLeadBefore = m.gapLead;
        const std::uint64_t runStart =
            m.nonZeroDigit & ~((m.digit << 1) | std::uint64_t{digitBefore});
        counts.candidates = runStart & reached & valid;
        // A full-width digit is led by EF, which leads spaces too: any prefix byte at most
        // 16 bytes before it makes it a candidate.
        if (m.wideLead) {
            std::uint64_t high = m.prefixEnd, low = prefixEnds;
            smear(high, low);
            counts.candidates |= m.wideLead & ((high << 1) | (low >> 63)) & valid;
        }
        blocks_.push_back(counts);

        prefixEnds = m.prefixEnd;
        digitBefore = (m.digit >> 63) != 0;
        crBefore = (m.carriageReturn >> 63) != 0;
        at.index += static_cast<std::uint64_t>(std::popcount(counts.charStart));
        at.line += static_cast<std::uint64_t>(std::popcount(counts.lineEnd));
        if (counts.lineBreak) {
            const unsigned last = 63u - static_cast<unsigned>(std::countl_zero(counts.lineBreak));
            at.lineStart = counts.index + static_cast<std::uint64_t>(
                                              std::popcount(counts.charStart & below(last + 1)));
            lineByte = bufferBase_ + block + last + 1;
        }
    }
    at.lineBytes = bufferBase_ + stop - lineByte;
    end_ = at;
    if (regular)
        return stop;
    // A character cut off by the end of the bytes is no character: it is not counted.
    return from + ValidUtf8Prefix({buffer_.data() + from, stop - from});
}

#if defined(__x86_64__) || defined(_M_X64)
__attribute__((target("popcnt"))) std::size_t Utf8Scanner::classifyWithPopcnt(std::size_t from,
                                                                              std::size_t stop)
{
    return classifyBlocks(from, stop);
}

std::size_t Utf8Scanner::classify(std::size_t from, std::size_t stop)
{
    return hasPopcnt() ? classifyWithPopcnt(from, stop) : classifyBlocks(from, stop);
}
#else
std::size_t Utf8Scanner::classify(std::size_t from, std::size_t stop)
{
    return classifyBlocks(from, stop);
}
#endif

inline __attribute__((always_inline)) ScanPosition Utf8Scanner::positionIn(std::size_t at) const
{
    const std::size_t offset = at - scanned_;
    const std::size_t block = offset / kBlockBytes;
    if (block >= blocks_.size())
        return end_;
    const BlockCounts &counts = blocks_[block];
    const auto k = static_cast<unsigned>(offset % kBlockBytes);
    ScanPosition position{
        counts.index + static_cast<std::uint64_t>(std::popcount(counts.charStart & below(k))),
        counts.line + static_cast<std::uint64_t>(std::popcount(counts.lineEnd & below(k))),
        counts.lineStart, 0};
    std::uint64_t lineByte = counts.lineByte;
    if (const std::uint64_t breaks = counts.lineBreak & below(k)) {
        const unsigned last = 63u - static_cast<unsigned>(std::countl_zero(breaks));
        position.lineStart = counts.index + static_cast<std::uint64_t>(
                                                std::popcount(counts.charStart & below(last + 1)));
        lineByte = bufferBase_ + at - k + last + 1;
    }
    position.lineBytes = bufferBase_ + at - lineByte;
    return position;
}

#if defined(__x86_64__) || defined(_M_X64)
__attribute__((target("popcnt"))) ScanPosition Utf8Scanner::positionWithPopcnt(std::size_t at) const
{
    return positionIn(at);
}

ScanPosition Utf8Scanner::positionAt(std::size_t at) const
{
    return hasPopcnt() ? positionWithPopcnt(at) : positionIn(at);
}
#else
ScanPosition Utf8Scanner::positionAt(std::size_t at) const
{
    return positionIn(at);
}
#endif

namespace {

// Whether the bytes [from, to) are all ASCII, eight at a time.
bool allAscii(const unsigned char *from, const unsigned char *to)
{
    std::uint64_t any = 0;
    for (; to - from >= 8; from += 8) {
        std::uint64_t word;
        std::memcpy(&word, from, 8);
        any |= word;
    }
    for (; from < to; ++from)
        any |= *from;
    return (any & 0x8080808080808080u) == 0;
}

} // namespace

const AdditiveRecord *Utf8Scanner::resolve(MentionCode code)
{
    Resolved &slot =
        resolved_[(code.number * 31 + static_cast<unsigned char>(code.letter)) % kResolved];
    if (!(slot.code == code))
        slot = {code, ResolveMention(code)};
    return slot.record;
}

void Utf8Scanner::report(std::size_t prefix, std::size_t after, MentionCode code,
                         std::u32string_view text)
{
    const ScanPosition position = positionAt(prefix);
    const AdditiveRecord *record = resolve(code);
    names_.number(buffer_.data(), bufferBase_, bufferBase_ + prefix, bufferBase_ + after, record,
                  handler_);
    handler_(Mention{code, record, position.line, position.index - position.lineStart + 1, text,
                     position.lineBytes + 1});
    taken_ = bufferBase_ + after;
}

bool Utf8Scanner::confirmAround(std::size_t at, std::size_t stop, bool end, std::size_t &held)
{
    const unsigned char *bytes = buffer_.data();
    // Most candidates are decided on the bytes; the rest are decoded for the rules.
    if (ConfirmsOnBytes()) {
        const ByteConfirmed quick = ConfirmOnBytes(bytes, stop, at);
        if (quick.verdict == ByteConfirmed::Verdict::No)
            return true;
        if (quick.verdict == ByteConfirmed::Verdict::Mention) {
            if (bufferBase_ + quick.prefix < taken_)
                return true;
            char32_t text[kReach];
            std::size_t length = 0;
            for (std::size_t p = quick.prefix; p < quick.end; ++length) {
                if (bytes[p] < 0x80) {
                    text[length] = bytes[p++];
                    continue;
                }
                const std::size_t n = CharacterLength(bytes[p]);
                text[length] = CharacterValue(bytes + p, n);
                p += n;
            }
            report(quick.prefix, quick.end, quick.code, {text, length});
            return true;
        }
    }
    // local[0, kBefore) the code points before the candidate (spaces before the text's start),
    // local[kBefore, fill) the candidate and what follows it; offsetOf(k) is where local[k]
    // starts in buffer_, SIZE_MAX for the spaces.
    constexpr std::size_t kBefore = kBehind + kLeadIn;
    constexpr std::size_t kAfter = kReach;
    // What the rules read of most candidates: the prefix, the two code points before it, and
    // as far ahead as most mentions are decided.
    constexpr std::size_t kNearBefore = kLeadIn + 2;
    constexpr std::size_t kNearAfter = kAfter / 2;
    char32_t local[kBefore + kAfter];
    std::size_t offsets[kBefore + kAfter + 1];

    // Most candidates stand among ASCII: then each byte near the candidate is its code point,
    // at its own offset, read straight from the bytes; local[asciiFirst, asciiLast] so read.
    const std::size_t nearEnd = std::min(stop, at + kNearAfter);
    const bool ascii = at >= kNearBefore && allAscii(bytes + at - kNearBefore, bytes + nearEnd);
    const std::size_t asciiFirst = ascii ? kBefore - kNearBefore : SIZE_MAX;
    const std::size_t asciiLast = ascii ? kBefore + (nearEnd - at) : 0;
    const std::size_t asciiBase = at - kBefore;
    const auto offsetOf = [&](std::size_t k) {
        return k >= asciiFirst && k <= asciiLast ? asciiBase + k : offsets[k];
    };

    // Backwards, first as far as a prefix may stand: a candidate without one is done with.
    // The bytes are valid UTF-8, and buffer_ starts with a character, so each step back finds
    // a lead byte.
    std::size_t p = at;
    const auto decodeBack = [&](std::size_t from, std::size_t to) {
        for (std::size_t k = from; k-- > to;) {
            if (p == 0) {
                // Fewer bytes than the rules look back on are kept only at the text's start.
                local[k] = U' ';
                offsets[k] = SIZE_MAX;
                continue;
            }
            std::size_t start = p - 1;
            if (bytes[start] < 0x80) {
                local[k] = bytes[start];
            } else {
                while (IsContinuationByte(bytes[start]))
                    --start;
                local[k] = CharacterValue(bytes + start, p - start);
            }
            offsets[k] = start;
            p = start;
        }
    };
    std::size_t decoded = kBefore - kLeadIn; // local[decoded, kBefore) decoded
    if (ascii) {
        for (std::size_t k = asciiFirst; k < kBefore; ++k)
            local[k] = bytes[asciiBase + k];
        decoded = asciiFirst;
        p = at - kNearBefore;
    } else {
        decodeBack(kBefore, decoded);
    }
    // Which prefix the digit may belong to: past what may stand between (blanks, dashes, line
    // breaks: four code points) the first other character, or INS ending there. Every other
    // place before the digit the rules would refuse, so only this one is asked about.
    const std::size_t last = kBefore - 1;
    std::size_t k = last;
    while (k > last - 4 && offsetOf(k) != SIZE_MAX &&
           (IsBlank(local[k]) || IsDash(local[k]) || IsLineBreak(local[k])))
        --k;
    // "INS No. 330": past "No" or "No." and one or two blanks.
    if (const std::size_t o = local[k] == U'.' ? k - 1 : k;
        (local[o] | 0x20) == U'o' && (local[o - 1] | 0x20) == U'n') {
        std::size_t b = o - 2;
        while (b > o - 4 && IsBlank(local[b]))
            --b;
        if (b < o - 2)
            k = b;
    }
    std::size_t i = k;
    if ((local[k] | 0x20) == U's' && (local[k - 1] | 0x20) == U'n' && (local[k - 2] | 0x20) == U'i')
        i = k - 2;
    else if (!IsPrefixLetter(local[k]))
        return true;
    if (offsetOf(i) == SIZE_MAX || bufferBase_ + offsetOf(i) < taken_)
        return true;
    // Behind the prefix the rules read one or two code points, and the word before only when
    // a blank, a line break or a colon stands between ("vitamin E", "Lot: E"): the rest stays
    // undecoded.
    if (i - 2 < decoded) {
        decodeBack(decoded, i - 2);
        decoded = i - 2;
    }
    if (IsBlank(local[i - 1]) || IsLineBreak(local[i - 1]) || local[i - 1] == U':')
        decodeBack(decoded, 0);

    // Forwards, as far as most mentions are decided; the whole reach when that is not enough.
    std::size_t fill = kBefore;
    const auto decodeForward = [&](std::size_t to) {
        while (fill < to && p < stop) {
            const std::size_t length = CharacterLength(bytes[p]);
            local[fill] = CharacterValue(bytes + p, length);
            offsets[fill++] = p;
            p += length;
        }
        offsets[fill] = p;
    };
    if (ascii) {
        for (p = at; p < nearEnd; ++p)
            local[fill++] = bytes[p];
    } else {
        p = at;
        decodeForward(kBefore + kNearAfter);
    }
    Confirmed found = ConfirmMention(local, i, fill, p < stop || !end);
    if (found.verdict == Confirmed::Verdict::NeedMore && p < stop) {
        decodeForward(kBefore + kAfter);
        found = ConfirmMention(local, i, fill, p < stop || !end);
    }
    if (found.verdict == Confirmed::Verdict::NeedMore) {
        held = offsetOf(i);
        return false;
    }
    if (found.verdict == Confirmed::Verdict::Mention)
        report(offsetOf(i), offsetOf(i + found.length), found.code, {local + i, found.length});
    return true;
}

bool Utf8Scanner::take(std::span<const unsigned char> bytes, bool end)
{
    buffer_.insert(buffer_.end(), bytes.begin(), bytes.end());
    // A character cut off at the end waits for the rest, unless the text ends there.
    std::size_t stop = buffer_.size();
    if (!end) {
        std::size_t lead = stop;
        while (lead > scanned_ && stop - lead < 4 && IsContinuationByte(buffer_[lead - 1]))
            --lead;
        if (lead > scanned_ && buffer_[lead - 1] >= 0xC0) {
            const unsigned char b = buffer_[lead - 1];
            const std::size_t length = CharacterLength(b);
            if (stop - (lead - 1) < length)
                stop = lead - 1;
        }
    }
    // A character cut off by the end of the text is no character: the decoder makes it a
    // replacement, so such bytes are refused too.
    if (classify(scanned_, stop) != stop)
        return false;
    scanTo(stop, end);
    return true;
}

std::size_t Utf8Scanner::takeLines(std::span<const unsigned char> bytes, bool &nonAscii)
{
    const std::size_t from = buffer_.size();
    buffer_.insert(buffer_.end(), bytes.begin(), bytes.end());
    const std::size_t classified = buffer_.size();
    const std::size_t valid = classify(scanned_, classified);
    // The end of the last line break among the new valid bytes, from the blocks' masks.
    std::size_t cut = from;
    for (std::size_t block = blocks_.size(); block-- > 0 && cut == from;) {
        const std::size_t base = scanned_ + block * kBlockBytes;
        if (base + kBlockBytes <= from)
            break;
        if (base >= valid)
            continue;
        std::uint64_t breaks = blocks_[block].lineBreak &
                               below(static_cast<unsigned>(std::min(valid - base, kBlockBytes)));
        if (from > base)
            breaks &= ~below(static_cast<unsigned>(from - base));
        if (breaks)
            cut = base + kBlockBytes - static_cast<std::size_t>(std::countl_zero(breaks));
    }
    if (cut == from) {
        buffer_.resize(from);
        return 0;
    }
    // The bytes after the cut go back: the blocks and the end as if they had never come.
    if (cut < classified) {
        end_ = positionAt(cut);
        blocks_.resize((cut - scanned_ + kBlockBytes - 1) / kBlockBytes);
        buffer_.resize(cut);
    }
    for (std::size_t block = (from - scanned_) / kBlockBytes; !nonAscii && block < blocks_.size();
         ++block) {
        const std::size_t base = scanned_ + block * kBlockBytes;
        std::uint64_t bits = blocks_[block].nonAscii;
        if (cut < base + kBlockBytes)
            bits &= below(static_cast<unsigned>(cut - base));
        if (from > base)
            bits &= ~below(static_cast<unsigned>(from - base));
        nonAscii = bits != 0;
    }
    scanTo(cut, false);
    return cut - from;
}

void Utf8Scanner::scanTo(std::size_t stop, bool end)
{
    // The names first: a number is handed on after the names before it.
    const std::size_t namesHeld = names_.find(buffer_.data(), bufferBase_, scanned_, stop, end,
                                              [this](std::size_t at) { return positionAt(at); });
    std::size_t held = stop;
    for (std::size_t block = 0; block < blocks_.size() && held == stop; ++block) {
        for (std::uint64_t c = blocks_[block].candidates; c; c &= c - 1) {
            const std::size_t at =
                scanned_ + block * kBlockBytes + static_cast<std::size_t>(std::countr_zero(c));
            if (at >= stop)
                break; // beyond bytes classified and given back
            if (at >= namesHeld) {
                held = namesHeld; // after a name not yet decided: with the next bytes
                break;
            }
            if (bufferBase_ + at < taken_)
                continue;
            if (!confirmAround(at, stop, end, held))
                break;
        }
    }
    // The next bytes may bring the digit of a prefix among the last few: those are scanned
    // again with them.
    std::size_t next = stop > scanned_ + kLookBack ? stop - kLookBack : scanned_;
    while (next > scanned_ && IsContinuationByte(buffer_[next]))
        --next;
    next = std::min({next, held, namesHeld});
    names_.flush(buffer_.data(), bufferBase_, bufferBase_ + next, end, handler_);
    position_ = positionAt(next);
    keep(next);
}

void Utf8Scanner::keep(std::size_t from)
{
    std::size_t first = from > kKeptBehind ? from - kKeptBehind : 0;
    while (first > 0 && IsContinuationByte(buffer_[first]))
        ++first;
    if (first > 0) {
        buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<long>(first));
        bufferBase_ += first;
    }
    scanned_ = from - first;
}

std::vector<unsigned char> Utf8Scanner::giveBack()
{
    names_.flush(buffer_.data(), bufferBase_, 0, true, handler_);
    // The bytes a mention took are done with; the code points go on after them.
    if (taken_ > bufferBase_ + scanned_) {
        const auto upTo = static_cast<std::size_t>(taken_ - bufferBase_);
        for (std::size_t k = scanned_; k < upTo; ++k) {
            const unsigned char b = buffer_[k];
            ++position_.lineBytes;
            if (IsContinuationByte(b))
                continue;
            ++position_.index;
            if (b == '\r' || (b == '\n' && (k == 0 || buffer_[k - 1] != '\r')))
                ++position_.line;
            if (b == '\r' || b == '\n') {
                position_.lineStart = position_.index;
                position_.lineBytes = 0;
            }
        }
        scanned_ = upTo;
    }
    // The code points before the unscanned bytes, for the rules to look back on.
    std::u32string behind;
    std::size_t p = scanned_;
    while (p > 0 && behind.size() < kBehind) {
        std::size_t start = p - 1;
        while (start > 0 && IsContinuationByte(buffer_[start]) && p - start < 4)
            --start;
        behind.insert(behind.begin(), CharacterValue(buffer_.data() + start, p - start));
        p = start;
    }
    fallback_.resume(position_, behind);
    std::vector<unsigned char> rest(buffer_.begin() + static_cast<long>(scanned_), buffer_.end());
    buffer_.clear();
    scanned_ = 0;
    return rest;
}

} // namespace korvena::scan
