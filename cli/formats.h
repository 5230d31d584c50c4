// SPDX-License-Identifier: MIT
//
// The output formats of korvena-cli. Report lines always come from the catalogue, exactly as
// the window's list shows them. The printers of scan take one mention at a time and write as
// they go; only the JSON array, which groups mentions by additive, holds anything until the end,
// and it holds each mention packed in fewer bytes than the JSON it will write for it.
#pragma once

#include "lookup/catalogue.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace korvena::cli {

enum class Format
{
    Text,  // the report lines, reports separated by one empty line
    Codes, // one code per line
    Grep,  // one line a mention: FILE:LINE:COLUMN: TEXT -> E-CODE TITLE
    Json,  // one array of records, each with its mentions
    Jsonl, // one JSON object a line: a mention (scan) or a record (show, list)
    Tsv,
    Csv, // RFC 4180: fields quoted when they must be, lines ended by CR LF
};

// Where a mention stands in a picture, in pixels.
struct Box
{
    std::uint32_t x = 0;
    std::uint32_t y = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

// One mention as the printers take it. A text gives its line and column; a picture gives a box
// and a confidence instead.
struct MentionOut
{
    std::string_view file;               // as given, "-" for standard input
    std::optional<std::uint64_t> line;   // 1-based
    std::optional<std::uint64_t> column; // 1-based, in characters
    std::optional<Box> box;
    std::optional<double> confidence; // 0 to 1
    std::string_view text;            // as written, UTF-8
    const AdditiveRecord *record;     // nullptr: the number names no catalogue code
    std::string_view code;            // the code named, in the catalogue or not ("330", "1442")
    std::string_view number;          // the code as read, known or not ("160e", "1442")
    std::string_view charset;         // the charset the text was read in; empty for none
    // A text's column again, 1-based, in bytes of the line's UTF-8, as editors count.
    std::optional<std::uint64_t> byteColumn;
    bool byName = false; // written by its name ("лимонная кислота"), not by its number
};

// One record in the text and codes formats; `first` tells whether a record came before it.
// A code the catalogue lacks gets a report of its own two lines.
std::string TextRecord(const AdditiveRecord *record, std::string_view code, Format format,
                       bool first);

// The facts of a record's code from Open Food Facts (lookup/facts.h), for the text of show: a
// labelled line each in the user's language (Russian or English), then the source line.
std::string FactsText(const AdditiveRecord &record);

// The records of show and list, as one JSON array or as JSON Lines, each with its facts after
// the report's fields. `numbers`, when given, are the codes as asked, one a record ("160e" for
// the family 160's record, "1442" for none).
std::string JsonRecords(const std::vector<const AdditiveRecord *> &records, Format format,
                        const std::vector<std::string> &numbers = {});

// The table header and one row, TSV or CSV: the report's fields, then the facts.
std::string TableHeader(Format format);
std::string TableRow(const AdditiveRecord &record, Format format);

// A CSV field, quoted when it holds a comma, a quote or a line break.
std::string CsvField(std::string_view field);

// Writes to standard output (or to a test's string); false once the output is gone.
using Writer = std::function<bool(std::string_view)>;

// What the scan does after a mention.
enum class Next
{
    More,      // go on
    SkipInput, // the rest of this input changes nothing (-l)
    Stop,      // nothing more is needed at all (-q)
};

// What scan prints instead of the format's output.
enum class Summary
{
    None,
    Count,            // -c: each input's number of mentions
    FilesWithMatches, // -l: the name of each input with a mention
    Quiet,            // -q: nothing; the exit status alone answers
};

struct PrintSettings
{
    Format format = Format::Text;
    Summary summary = Summary::None;
    bool color = false;         // ANSI colours for the grep format
    bool nullSeparated = false; // a NUL after file names instead of ':'
    bool namesInCounts = true;  // -c prints FILE:N rather than N
};

// What a printer needs of the mentions of an input, so that threads scanning ahead keep no
// more than that.
enum class Needs
{
    Every,           // each mention, in order
    FirstOfEachCode, // the first mention of each code: the others print nothing
    Count,           // how many there are
    First,           // the first only
};

class MentionPrinter
{
public:
    virtual ~MentionPrinter() = default;
    virtual Next mention(const MentionOut &mention) = 0;
    virtual Needs needs() const { return Needs::Every; }
    // Whether each mention prints on its own, whatever came before it: then a thread scanning
    // ahead can write its output with a printer of its own, for this one to write as it is.
    virtual bool printsAlone() const { return false; }
    // Output another printer of the same settings wrote for mentions (none when empty).
    virtual Next printed(std::string_view output) = 0;
    // `count` mentions, of which only the number matters (Needs::Count).
    virtual void counted(std::uint64_t count) { found_ = found_ || count > 0; }
    // An input has been read to its end (or skipped after its first mention).
    virtual void endInput(std::string_view) {}
    // Every input has been read.
    virtual void finish() {}
    // Whether any mention came at all.
    bool found() const { return found_; }

protected:
    bool found_ = false;
};

// The printer of the settings' summary, or of their format when there is none.
std::unique_ptr<MentionPrinter> MakePrinter(const PrintSettings &settings, Writer write);

} // namespace korvena::cli
