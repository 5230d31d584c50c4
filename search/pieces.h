// SPDX-License-Identifier: MIT
//
// Texts scanned by the workers: many small files at once, and a big file in pieces cut where the
// pieces give the mentions of the whole (split.h). A worker keeps what it finds until the
// inputs before it are out, so the output is byte for byte what one thread writes, in the same
// order; only so many pieces and files are read ahead, which bounds the memory.
#pragma once

#include "scan/scanner.h"
#include "scan/split.h"
#include "search/files.h"
#include "search/sink.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace korvena::search {

struct FoundMention
{
    scan::MentionCode code;
    const AdditiveRecord *record;
    std::uint64_t line; // in the piece, from 1
    std::uint64_t column;
    std::uint64_t byteColumn;
    std::uint32_t textStart; // the mention as written: FoundText::texts [start, start + length)
    std::uint32_t textLength;
    std::uint32_t charset; // in FoundText::charsets, when charsets are asked for
    scan::MentionKind kind;
};

// What a worker found in one file or piece.
struct FoundText
{
    std::vector<FoundMention> mentions; // those the printer needs
    std::string texts;                  // the mentions' texts, UTF-8, one after the other
    std::vector<std::string> charsets;  // the charsets the mentions were read in, each once
    std::uint64_t count = 0;            // of all mentions (Needs::Count)
    std::string output;                 // the mentions printed ahead, when each prints alone
    bool printedAhead = false;
    scan::PiecePlace place;    // where the text after the piece stands, from the piece's start
    bool readAsTheText = true; // the piece was read in the text's charset (pieces only)
    // Whether every mention is kept: a worker keeps at most kMostKept, and the text (or piece)
    // of more is scanned again as it is printed, so that dense text costs no more memory.
    bool complete = true;
    std::uint64_t start = 0, end = 0; // where the piece is in the text
    int error = 0;                    // errno of a read that failed, 0 for none
    // A text given whole (ScanBytes) whose mentions are not all kept: to be scanned again; or
    // a picture.
    std::vector<unsigned char> bytes;
    bool picture = false;
    bool handedBack = false; // ScanSmallFile by name: not read
};

inline constexpr std::size_t kMostKept = 8192;
// A file up to this size is read whole at once, by a worker.
inline constexpr std::size_t kWholeBytes = 64 * 1024;

// What the workers keep of each text, and how they print it ahead.
struct Keeping
{
    Needs needs = Needs::Every;
    bool charsets = false;               // the charset of each mention
    std::optional<std::string> encoding; // named by --encoding
    // Where each mention prints alone: a printer of the output's settings, writing to a string.
    std::function<std::unique_ptr<Sink>(Writer)> printer;
};

// The code units a text in pieces is cut between.
enum class Units
{
    Bytes,   // UTF-8
    Utf16LE, // UTF-16 with the mark of either order
    Utf16BE,
};

// A search for a split point that has read this far without one hands the rest of the text to
// one piece: a few milliseconds of reading, against the scan of the whole.
inline constexpr std::uint64_t kFarthestSplitSearch = 8 * 1024 * 1024;

// A file read in pieces: the stream all pieces read with ReadAt, where the text starts and how
// long it is, and the lines of each piece, which number the lines of the pieces after it.
class PiecedFile
{
public:
    // `pieceBytes`: the nominal length of a piece; each starts at the first split point from
    // a multiple of it. `farthestSearch`: how far a search for the first split point reads
    // before it gives the rest of the text to one piece, so that a text with no split point
    // near is read once more by that much at most, not to its end.
    PiecedFile(std::FILE *stream, std::uint64_t start, std::uint64_t size, std::uint64_t pieceBytes,
               Units units = Units::Bytes, std::uint64_t farthestSearch = kFarthestSplitSearch);

    std::FILE *const stream;
    const std::uint64_t start;
    const std::uint64_t size;
    const std::uint64_t pieceBytes;
    const std::uint64_t pieces; // how many
    const Units units;
    const std::uint64_t farthestSearch;

    // The text is 8-bit, its charset fixed by its lines before `headEnd`: the pieces after the
    // first start past that, at the start of a line (IsSplitPoint8), and are read in it. Only
    // before the first piece is asked for.
    void readAs8Bit(const scan::ByteCharset &charset, std::uint64_t headEnd);
    // That charset; nullptr for a text read as UTF-8 or UTF-16.
    const scan::ByteCharset *byteCharset() const { return byteCharset_; }

    // The workers give up the file's pieces.
    void cancel();
    bool cancelled() const { return cancelled_; }
    // A piece is scanned: `place` is where the text after it stands, from its start.
    void counted(std::uint64_t piece, const scan::PiecePlace &place);
    // Where piece `piece` starts, waiting until those before are counted ({} once cancelled).
    // Pieces are begun in order, so those before are under way.
    scan::PiecePlace placeOf(std::uint64_t piece);
    // Where the pieces meet: the first split point at or after boundary * pieceBytes, or the
    // size (`error` set from a read that failed; or none within farthestSearch of it while no
    // later boundary is known: the rest is one piece). One search runs at a time, and it stops
    // where a boundary after it is known, so that each byte is searched once, however far apart the
    // split points are: a search that finds none tells every boundary it passed.
    std::uint64_t splitPoint(std::uint64_t boundary, int &error);
    // Whether piece `piece` is known to start at the text's end (so it and those after it hold
    // nothing), asked without waiting for a search.
    bool startsAtEnd(std::uint64_t piece);
    // The bytes read in searching for split points so far.
    std::uint64_t searchedBytes() const { return searched_; }

private:
    std::uint64_t searchFrom(std::uint64_t at, std::uint64_t until, int &error);

    const scan::ByteCharset *byteCharset_ = nullptr;
    std::uint64_t headEnd_ = 0; // no piece but the first starts before it

    std::atomic<std::uint64_t> searched_ = 0;
    bool searching_ = false;
    std::map<std::uint64_t, std::uint64_t> points_; // of the boundaries known: split point

    std::atomic<bool> cancelled_ = false;
    std::mutex lock_;
    std::condition_variable changed_;
    std::vector<scan::PiecePlace> after_;  // of each piece, from its start
    std::vector<scan::PiecePlace> places_; // where each starts, once known_ passes it
    std::vector<bool> counted_;
    std::size_t known_ = 0; // the pieces before this one are all counted
};

// Pieces are longer where each holds little till its turn (a count, the first mention of each
// code) and shorter where it holds its output.
inline constexpr std::uint64_t kPieceBytes = 256 * 1024;
inline constexpr std::uint64_t kPrintedPieceBytes = 16 * 1024;
// The most output a piece holds: a piece with more is scanned again as it is printed.
inline constexpr std::size_t kMostPrinted = 256 * 1024;

// A kept mention as the printers take it, of the input `name`, found in a piece at `place`;
// `code` holds the text of a code the catalogue lacks, `charset` the name of the charset where
// it is not the piece's own (an 8-bit charset after lines of UTF-8 in the pieces before).
Mention ToPrint(const FoundText &found, const FoundMention &mention, std::string_view name,
                const scan::PiecePlace &place, bool charsets, std::string &code,
                std::string &charset);

// The charset of a mention read in a piece at `place`, read as `read` in the piece: the name
// of an 8-bit charset alone is joined to UTF-8's ("UTF-8+CP1251") where lines of UTF-8 beyond
// ASCII came in the pieces before.
std::string_view CharsetAfter(const scan::PiecePlace &place, std::string_view read,
                              std::string &room);

// The lines of an 8-bit text from `at` (a piece's end) to its first split point at least a few
// hundred bytes on, or to the last line end within 64 KiB (the first 64 KiB of a long line),
// or to the text's end: read after a piece, they decide the mentions the scan holds at the
// piece's end as the whole reading decides them (one of them may be the text's first line of
// UTF-8, which changes the name of their charset).
std::vector<unsigned char> LinesAfter(PiecedFile &file, std::uint64_t at);

// How far a text's start is read on one thread for its lines to fix an 8-bit charset.
inline constexpr std::uint64_t kFarthestCharsetSearch = 4 * 1024 * 1024;

// Of a text of `size` bytes at `start` in a regular file: the 8-bit charset its lines fix when
// read from the start, as one scanner reads them, within `farthest` bytes, and in `headEnd`
// how far that reading had come then; nullptr where they fix none (`error` set from a read
// that failed).
const scan::ByteCharset *FixedByteCharset(std::FILE *stream, std::uint64_t start,
                                          std::uint64_t size, std::uint64_t farthest,
                                          std::uint64_t &headEnd, int &error);

// A whole stream scanned as korvena-cli scans it, `head` first; `name` as printed; `goOn` is
// asked after every read.
FoundText ScanWhole(std::FILE *stream, std::vector<unsigned char> head, const std::string &name,
                    const Keeping &keeping, const std::function<bool()> &goOn);

// A small regular file of `size` bytes read whole and scanned, by a worker: a file found by a
// walk (`walked`) that looks binary or is a picture gives nothing; a picture named comes back
// whole in `bytes`, marked `picture`, to be read in its turn.
FoundText ScanSmallFile(std::FILE *stream, std::uint64_t size, const std::string &name,
                        const Keeping &keeping, bool walked);

// The same for a file found by a walk, opened by the worker: one that is no small regular file,
// standard output's, or for which no handle is left comes back `handedBack` (with `error`
// EMFILE or ENFILE for the last), to be read as any other input.
FoundText ScanSmallFile(Files &files, const std::string &name, const Keeping &keeping);

// A text read whole already, scanned as ScanWhole scans a stream.
FoundText ScanBytes(std::vector<unsigned char> bytes, const std::string &name,
                    const Keeping &keeping);

// Piece `index` of a file cut into pieces: lines and columns counted from
// the piece's start unless printed ahead; readAsTheText false when any of it was read in another
// charset.
FoundText ScanPiece(PiecedFile &file, std::uint64_t index, const std::string &name,
                    const Keeping &keeping);

} // namespace korvena::search
