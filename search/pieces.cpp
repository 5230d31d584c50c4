// SPDX-License-Identifier: MIT
#include "search/pieces.h"

#include "scan/simd_blocks.h"
#include "scan/sniff.h"
#include "scan/split.h"
#include "scan/utf8.h"
#include "search/input.h"
#include "search/sniff.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <deque>
#include <mutex>
#include <unordered_set>

namespace korvena::search {
namespace {

constexpr std::size_t kReadBytes = 64 * 1024;
constexpr std::size_t kEightBitFeed = 16 * 1024;
// A split point is most often a few bytes on: the bytes are searched a little at a time, in
// windows of 64 KiB at most, so that a search over a long stretch without one (a long line of
// an 8-bit text, which is cut only between lines) leaves no big buffer behind in any worker's
// heap.
constexpr std::size_t kSplitWindow = 4 * 1024;
constexpr std::size_t kLongestSplitWindow = 64 * 1024;
// How far past a piece of an 8-bit text its scan reads on at least, to the next split point:
// more than the scan on bytes holds back for the bytes after them.
constexpr std::size_t kSettled = 256;
// The mentions a piece of an 8-bit text keeps: pieces of the nominal length hold far fewer.
constexpr std::size_t kMostKeptOfALongLine = 1024;

// Keeps what the printer needs of the mentions until their turn to be printed.
class Keeper
{
public:
    // `most`: the mentions it keeps before it keeps none.
    Keeper(FoundText &found, const Keeping &keeping, std::size_t most = kMostKept)
        : found_(found), keeping_(keeping), most_(most)
    {}

    // `reading` tells the charset of the mention.
    void operator()(const scan::Mention &mention, const scan::TextScanner &reading)
    {
        if (mention.line > lastLine_)
            return; // in the bytes read after the piece, which are the next piece's
        ++found_.count;
        switch (keeping_.needs) {
        case Needs::Count:
            return;
        case Needs::First:
            if (!found_.mentions.empty() || !found_.complete)
                return;
            break;
        case Needs::FirstOfEachCode:
            if (mention.record ? !firstOf(mention.record)
                               : !codes_.insert(mention.code.text()).second)
                return;
            break;
        case Needs::Every:
            break;
        }
        if (found_.mentions.size() == most_)
            giveUp();
        if (!found_.complete)
            return;
        const std::size_t start = found_.texts.size();
        for (const char32_t c : mention.text)
            scan::AppendUtf8(found_.texts, c);
        std::uint32_t charset = 0;
        if (keeping_.charsets) {
            std::string name = reading.charset();
            if (found_.charsets.empty() || found_.charsets.back() != name)
                found_.charsets.push_back(std::move(name));
            charset = static_cast<std::uint32_t>(found_.charsets.size() - 1);
        }
        found_.mentions.push_back({mention.code, mention.record, mention.line, mention.column,
                                   mention.byteColumn, static_cast<std::uint32_t>(start),
                                   static_cast<std::uint32_t>(found_.texts.size() - start), charset,
                                   mention.kind});
    }

    // Prints the kept mentions ahead, where each prints alone, as the input `name`, found in a
    // piece at `place`; what is printed is kept no more.
    void printAhead(const std::string &name, const scan::PiecePlace &place)
    {
        if (!keeping_.printer || !found_.complete)
            return;
        const auto printer = keeping_.printer([this](std::string_view text) {
            found_.output += text;
            return true;
        });
        std::string code, charset;
        for (const FoundMention &mention : found_.mentions) {
            printer->mention(
                ToPrint(found_, mention, name, place, keeping_.charsets, code, charset));
            if (found_.output.size() > kMostPrinted) {
                giveUp();
                return;
            }
        }
        found_.printedAhead = true;
        found_.mentions = {};
        found_.texts = {};
    }

    // The mentions on lines after this one are not the piece's.
    void endAt(std::uint64_t line) { lastLine_ = line; }

private:
    // Keeps no more: the text is scanned again as it is printed, and what was kept is freed
    // at once rather than held until then.
    void giveUp()
    {
        found_.complete = false;
        found_.mentions = {};
        found_.texts = {};
        found_.charsets = {};
        found_.output = {};
    }

    // Whether this is the first mention of the record.
    bool firstOf(const AdditiveRecord *record)
    {
        const auto index = static_cast<std::size_t>(record - CatalogueTable.data());
        if (seen_[index])
            return false;
        seen_[index] = true;
        return true;
    }

    FoundText &found_;
    const Keeping &keeping_;
    const std::size_t most_;
    std::uint64_t lastLine_ = UINT64_MAX;
    std::vector<bool> seen_ = std::vector<bool>(CatalogueTable.size()); // by record
    std::unordered_set<std::string> codes_;
};

} // namespace

std::vector<unsigned char> LinesAfter(PiecedFile &file, std::uint64_t at)
{
    std::vector<unsigned char> next;
    for (std::size_t want = kSplitWindow;; want = std::min(2 * want, scan::Decoder::kWindow)) {
        next.resize(want);
        const long long read = ReadAt(file.stream, file.start + at, next.data(), want);
        if (read <= 0)
            return {};
        const auto bytes =
            std::span<const unsigned char>(next).first(static_cast<std::size_t>(read));
        const std::size_t point = scan::FindSplitPoint8(bytes, kSettled, *file.byteCharset());
        if (point < bytes.size()) {
            next.resize(point);
            return next;
        }
        if (bytes.size() < want) {
            next.resize(bytes.size()); // the text's end
            return next;
        }
        if (want == scan::Decoder::kWindow) {
            // The whole lines, or as much of a long line as the decoder decides at once.
            const auto feed = std::find(bytes.rbegin(), bytes.rend(), '\n');
            next.resize(feed == bytes.rend() ? want
                                             : static_cast<std::size_t>(bytes.rend() - feed));
            return next;
        }
    }
}

namespace {

// Scans piece `index` into `found`.
void scanPiece(PiecedFile &file, std::uint64_t index, const Keeping &keeping, FoundText &found)
{
    const std::uint64_t start = file.splitPoint(index, found.error);
    const std::uint64_t end = file.splitPoint(index + 1, found.error);
    found.start = start;
    found.end = end;
    if (found.error || start >= end)
        return;
    // Every mention of a piece is read in the text's charset (UTF-8, or the UTF-16 its mark
    // names, which the pieces after the first are told), or the text is scanned again whole.
    // An 8-bit text is cut only between lines: a piece that holds a long line keeps few of its
    // mentions, so that no worker holds many (it is scanned again as it is printed).
    const scan::ByteCharset *const eightBit = file.byteCharset();
    Keeper keep(found, keeping, eightBit ? kMostKeptOfALongLine : kMostKept);
    const scan::TextScanner *reading = nullptr;
    const bool utf16 = file.units != Units::Bytes;
    const bool bigEndian = file.units == Units::Utf16BE;
    const char *charset = !utf16 ? "UTF-8" : bigEndian ? "UTF-16BE" : "UTF-16LE";
    const bool told = utf16 && index > 0;
    scan::TextScanner scanner([&](const scan::Mention &m) { keep(m, *reading); },
                              told ? scan::OpenEncoding(charset) : nullptr,
                              told ? charset : std::string_view());
    reading = &scanner;
    // The pieces of an 8-bit text after the first start at a line's start, after the lines
    // that fixed its charset: each line reads there as it reads in the whole.
    if (eightBit && index > 0)
        scanner.presetByteCharset(*eightBit);
    std::vector<unsigned char> buffer(kReadBytes);
    bool crBefore = false; // a piece starts after a line feed or a comma
    // Where the text after the piece stands is asked only where another piece follows.
    const bool followed = end < file.size;
    char16_t unitBefore = 0;
    // Once more mentions came than a piece keeps, the piece is scanned again as it is printed:
    // the rest is no longer scanned here, only read for its place and, in UTF-8, checked to be
    // UTF-8 still, as the scan would have read it (a line in another charset makes the text be
    // read again from its start).
    bool scanning = true;
    bool stillUtf8 = true;
    std::vector<unsigned char> checking; // the bytes not yet checked, a character's start first
    for (std::uint64_t at = start; at < end && !file.cancelled();) {
        const auto want = static_cast<std::size_t>(std::min<std::uint64_t>(kReadBytes, end - at));
        const long long got = ReadAt(file.stream, file.start + at, buffer.data(), want);
        if (got < 0) {
            found.error = errno;
            return;
        }
        if (got == 0)
            break; // the file was cut short while read: what was there is scanned

        const std::span<const unsigned char> bytes(buffer.data(), static_cast<std::size_t>(got));
        if (scanning && eightBit) {
            // An 8-bit piece is read to its end: the pieces after it name their charset by
            // whether a line of UTF-8 came in it. It is fed a little at a time: its lines are
            // written as UTF-8 for the scan on bytes, up to three bytes a byte, and what waits
            // for that scan stays small.
            for (std::size_t from = 0; from < bytes.size(); from += kEightBitFeed)
                scanner.feed(bytes.subspan(from, std::min(kEightBitFeed, bytes.size() - from)));
        } else if (scanning) {
            scanner.feed(bytes);
            scanning = found.complete;
        } else if (!utf16 && stillUtf8) {
            checking.insert(checking.end(), bytes.begin(), bytes.end());
            const std::size_t whole = scan::ValidUtf8Length(checking);
            stillUtf8 = checking.size() - whole < 4; // at most a character cut off at the end
            checking.erase(checking.begin(), checking.begin() + static_cast<long>(whole));
        }
        if (!scanning && !followed && (utf16 || !stillUtf8))
            break; // nothing after this piece needs its place, nor the rest its charset
        // A byte-order mark at the text's start is no character.
        if (!followed) {
        } else if (utf16) {
            const std::size_t mark = at == 0 ? 2 : 0;
            found.place.advance16(bytes.subspan(std::min(mark, bytes.size())), bigEndian,
                                  unitBefore);
            if (bytes.size() >= 2 && bytes.size() % 2 == 0)
                unitBefore =
                    bigEndian
                        ? static_cast<char16_t>((bytes[bytes.size() - 2] << 8) | bytes.back())
                        : static_cast<char16_t>(bytes[bytes.size() - 2] | (bytes.back() << 8));
        } else {
            const bool mark = at == 0 && scan::ByteOrderMark(bytes) == scan::Mark::Utf8;
            found.place.advance(bytes.subspan(mark ? scan::MarkLength(scan::Mark::Utf8) : 0),
                                crBefore);
            crBefore = bytes.back() == '\r';
        }
        at += bytes.size();
    }
    // The mentions the scan holds at the piece's end, for the bytes after them to decide, are
    // decided as the whole reading decides them: with the lines after read on (LinesAfter).
    // One of them may be the text's first of UTF-8, which names the charset of those mentions
    // "UTF-8+..." too.
    // Whether a line of UTF-8 came in the piece itself.
    const bool utf8Lines = eightBit && scanner.charset().starts_with("UTF-8+");
    if (scanning && eightBit && followed && !found.error && !file.cancelled()) {
        keep.endAt(found.place.lines);
        scanner.feed(LinesAfter(file, end));
    }
    if (scanning)
        scanner.finish();
    if (eightBit) {
        found.readAsTheText = scanner.fixedByteCharset() == eightBit;
        found.place.utf8Lines = utf8Lines;
        return;
    }
    found.readAsTheText = scanner.charset() == charset && stillUtf8 && checking.empty();
}

} // namespace

std::string_view CharsetAfter(const scan::PiecePlace &place, std::string_view read,
                              std::string &room)
{
    if (!place.utf8Lines || read.starts_with("UTF-"))
        return read;
    room = "UTF-8+";
    room += read;
    return room;
}

Mention ToPrint(const FoundText &found, const FoundMention &mention, std::string_view name,
                const scan::PiecePlace &place, bool charsets, std::string &code,
                std::string &charset)
{
    Mention out{};
    out.file = name;
    out.line = place.lines + mention.line;
    out.column = (mention.line == 1 ? place.columns : 0) + mention.column;
    out.byteColumn = (mention.line == 1 ? place.byteColumns : 0) + mention.byteColumn;
    out.text = std::string_view(found.texts).substr(mention.textStart, mention.textLength);
    out.record = mention.record;
    // A lettered code the catalogue lacks is reported as its family ("E160a": 160).
    code = mention.code.text();
    out.code = mention.record ? std::string_view(mention.record->code) : code;
    out.number = code;
    out.kind = mention.kind;
    if (charsets)
        out.charset = CharsetAfter(place, found.charsets[mention.charset], charset);
    return out;
}

namespace {

// A text scanned whole, as korvena-cli scans it: `read` feeds the scanner, given what is
// found so far, and returns false on a read error, with errno set.
template <typename Read>
FoundText scanText(const std::string &name, const Keeping &keeping, const Read &read)
{
    FoundText found;
    Keeper keep(found, keeping);
    const scan::TextScanner *reading = nullptr;
    const auto &encoding = keeping.encoding;
    scan::TextScanner scanner([&](const scan::Mention &m) { keep(m, *reading); },
                              encoding ? scan::OpenEncoding(*encoding) : nullptr,
                              encoding ? *encoding : std::string());
    reading = &scanner;
    if (!read(scanner, found))
        found.error = errno;
    keep.printAhead(name, {});
    return found;
}

} // namespace

FoundText ScanWhole(std::FILE *stream, std::vector<unsigned char> head, const std::string &name,
                    const Keeping &keeping, const std::function<bool()> &goOn)
{
    return scanText(name, keeping, [&](scan::TextScanner &scanner, const FoundText &found) {
        // Where only the first mention matters, the reading ends with it.
        const auto more = [&] {
            return goOn() && !(keeping.needs == Needs::First && found.count > 0);
        };
        return ScanStream(stream, scanner, kReadBytes, more, head);
    });
}

FoundText ScanSmallFile(std::FILE *stream, std::uint64_t size, const std::string &name,
                        const Keeping &keeping, bool walked)
{
    // One read holds the file, and a short one tells its end; a file that grew is read on.
    std::vector<unsigned char> bytes(static_cast<std::size_t>(size) + 1);
    const long got = ReadSome(stream, bytes.data(), bytes.size());
    FoundText found;
    if (got < 0) {
        found.error = errno;
        return found;
    }
    bytes.resize(static_cast<std::size_t>(got));
    if (static_cast<std::uint64_t>(got) > size && !ReadAll(stream, bytes)) {
        found.error = errno;
        return found;
    }
    const Head head = Sniff(bytes);
    // A walk reads texts only: a picture is a binary file there, as one read here is.
    if (walked && (head.binary || head.kind == HeadKind::Picture))
        return found;
    if (head.kind == HeadKind::Picture) {
        found.picture = true;
        found.bytes = std::move(bytes);
        return found;
    }
    return ScanBytes(std::move(bytes), name, keeping);
}

FoundText ScanSmallFile(Files &files, const std::string &name, const Keeping &keeping)
{
    FoundText found;
    std::FILE *stream = files.open(name);
    if (!stream) {
        found.error = errno;
        found.handedBack = found.error == EMFILE || found.error == ENFILE;
        return found;
    }
    std::uint64_t position = 0, size = 0;
    if (!RegularFile(stream, position, size, true) || size > kWholeBytes ||
        files.readsTheOutput(stream))
        found.handedBack = true;
    else
        found = ScanSmallFile(stream, size, name, keeping, true);
    std::fclose(stream);
    return found;
}

FoundText ScanBytes(std::vector<unsigned char> bytes, const std::string &name,
                    const Keeping &keeping)
{
    FoundText found = scanText(name, keeping, [&](scan::TextScanner &scanner, const FoundText &) {
        scanner.feed(bytes);
        scanner.finish();
        return true;
    });
    if (!found.complete)
        found.bytes = std::move(bytes);
    return found;
}

PiecedFile::PiecedFile(std::FILE *stream_, std::uint64_t start_, std::uint64_t size_,
                       std::uint64_t pieceBytes_, Units units_, std::uint64_t farthestSearch_)
    : stream(stream_), start(start_), size(size_), pieceBytes(pieceBytes_),
      pieces(size_ == 0 ? 1 : (size_ + pieceBytes_ - 1) / pieceBytes_), units(units_),
      farthestSearch(farthestSearch_), after_(static_cast<std::size_t>(pieces)),
      places_(static_cast<std::size_t>(pieces) + 1), counted_(static_cast<std::size_t>(pieces))
{}

void PiecedFile::readAs8Bit(const scan::ByteCharset &charset, std::uint64_t headEnd)
{
    byteCharset_ = &charset;
    headEnd_ = headEnd;
}

void PiecedFile::cancel()
{
    {
        const std::lock_guard<std::mutex> held(lock_);
        cancelled_ = true;
    }
    changed_.notify_all();
}

void PiecedFile::counted(std::uint64_t piece, const scan::PiecePlace &place)
{
    {
        const std::lock_guard<std::mutex> held(lock_);
        after_[static_cast<std::size_t>(piece)] = place;
        counted_[static_cast<std::size_t>(piece)] = true;
        // The places of the pieces whose pieces before are all counted.
        for (; known_ < pieces && counted_[known_]; ++known_)
            places_[known_ + 1] = places_[known_].then(after_[known_]);
    }
    changed_.notify_all();
}

// The first split point at or after `at` in the file's text, or `until` when none is before
// it, or the size at the text's end: read a window at a time, each holding the bytes before and
// after the points it asks about that their rule reads.
std::uint64_t PiecedFile::searchFrom(std::uint64_t at, std::uint64_t until, int &error)
{
    // UTF-16 is cut between its units, after the unit before the point.
    const bool utf16 = units != Units::Bytes;
    const std::size_t unit = utf16 ? 2 : 1;
    const std::size_t behind = utf16 ? scan::kSplitBehind16 : scan::kSplitBehind;
    const std::size_t ahead = utf16 ? scan::kSplitAhead16 : scan::kSplitAhead;
    // A window of a few KiB, twice as long each time it holds no point.
    std::vector<unsigned char> window;
    std::size_t step = kSplitWindow;
    for (std::uint64_t from = at - behind; from + behind < until;
         step = std::min(2 * step, kLongestSplitWindow)) {
        window.resize(step + 2);
        if (cancelled())
            return size;
        const long long got = ReadAt(stream, start + from, window.data(), window.size());
        if (got < 0) {
            error = errno;
            return size;
        }
        searched_ += static_cast<std::uint64_t>(got);
        const std::span<const unsigned char> bytes(window.data(), static_cast<std::size_t>(got));
        const std::size_t first = from < at ? static_cast<std::size_t>(at - from) : behind;
        const std::size_t point =
            utf16          ? scan::FindSplitPoint16(bytes, first, units == Units::Utf16BE)
            : byteCharset_ ? scan::FindSplitPoint8(bytes, first, *byteCharset_)
                           : scan::FindSplitPoint(bytes, first);
        if (point < bytes.size())
            return from + point;
        if (static_cast<std::size_t>(got) < window.size())
            return size;
        // The last point the window could tell of has all the bytes its rule reads in it; the
        // next window starts that many bytes before the point after it.
        const std::size_t lastTold = (window.size() - ahead) / unit * unit;
        from += lastTold + unit - behind;
    }
    return until;
}

std::uint64_t PiecedFile::splitPoint(std::uint64_t boundary, int &error)
{
    if (boundary == 0)
        return 0;
    // No piece but the first starts before the lines that fixed an 8-bit charset.
    const std::uint64_t at = std::max(boundary * pieceBytes, headEnd_);
    if (at >= size)
        return size;
    std::unique_lock<std::mutex> held(lock_);
    changed_.wait(held, [&] { return cancelled_ || !searching_ || points_.contains(boundary); });
    if (const auto known = points_.find(boundary); known != points_.end())
        return known->second;
    if (cancelled_)
        return size;
    // The search ends where the next boundary known begins its own: past it, its point is
    // the first.
    searching_ = true;
    const auto next = points_.upper_bound(boundary);
    const std::uint64_t known =
        next == points_.end() ? size : std::max(next->first * pieceBytes, headEnd_);
    // With nothing known after it, the search reads no further than farthestSearch.
    const bool bounded = next == points_.end() && known - at > farthestSearch;
    const std::uint64_t until = bounded ? at + farthestSearch : known;
    held.unlock();
    std::uint64_t point = searchFrom(at, until, error);
    held.lock();
    if (bounded && point == until)
        point = size; // no split point near: the piece before takes the rest
    else if (next != points_.end() && point == until)
        point = next->second;
    // Every boundary up to the point has none before it: the point is theirs too.
    points_.emplace(boundary, point);
    for (std::uint64_t later = boundary + 1;
         later * pieceBytes <= point && later * pieceBytes < size; ++later) {
        if (!points_.emplace(later, point).second)
            break;
    }
    searching_ = false;
    held.unlock();
    changed_.notify_all();
    return point;
}

bool PiecedFile::startsAtEnd(std::uint64_t piece)
{
    const std::lock_guard<std::mutex> held(lock_);
    const auto known = points_.find(piece);
    return known != points_.end() && known->second >= size;
}

scan::PiecePlace PiecedFile::placeOf(std::uint64_t piece)
{
    std::unique_lock<std::mutex> held(lock_);
    changed_.wait(held, [&] { return cancelled_ || known_ >= piece; });
    return cancelled_ ? scan::PiecePlace{} : places_[static_cast<std::size_t>(piece)];
}

FoundText ScanPiece(PiecedFile &file, std::uint64_t index, const std::string &name,
                    const Keeping &keeping)
{
    FoundText found;
    // The pieces after this one wait for its lines, however it ends.
    struct Counted
    {
        PiecedFile &file;
        std::uint64_t index;
        const FoundText &found;
        ~Counted() { file.counted(index, found.place); }
    };
    {
        const Counted counted{file, index, found};
        scanPiece(file, index, keeping, found);
    }
    if (keeping.printer && found.complete)
        Keeper(found, keeping).printAhead(name, file.placeOf(index));
    return found;
}

const scan::ByteCharset *FixedByteCharset(std::FILE *stream, std::uint64_t start,
                                          std::uint64_t size, std::uint64_t farthest,
                                          std::uint64_t &headEnd, int &error)
{
    // The lines are read as the whole reading reads them, by a scanner of their own whose
    // mentions are not wanted.
    scan::TextScanner scanner([](const scan::Mention &) {});
    std::vector<unsigned char> buffer(kReadBytes);
    const std::uint64_t until = std::min(size, farthest);
    for (std::uint64_t at = 0; at < until;) {
        const long long got =
            ReadAt(stream, start + at, buffer.data(),
                   static_cast<std::size_t>(std::min<std::uint64_t>(buffer.size(), until - at)));
        if (got < 0) {
            error = errno;
            return nullptr;
        }
        if (got == 0)
            return nullptr;
        // A few KiB at a time, so that the first piece ends soon after the charset is fixed.
        const std::span<const unsigned char> bytes(buffer.data(), static_cast<std::size_t>(got));
        for (std::size_t from = 0; from < bytes.size(); from += kSplitWindow) {
            const auto part = bytes.subspan(from, std::min(kSplitWindow, bytes.size() - from));
            scanner.feed(part);
            if (const scan::ByteCharset *fixed = scanner.fixedByteCharset()) {
                headEnd = at + from + part.size();
                return fixed;
            }
        }
        at += bytes.size();
    }
    return nullptr;
}

} // namespace korvena::search
