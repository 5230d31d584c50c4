// SPDX-License-Identifier: MIT
//
// The output formats of korvena-cli. Report lines always come from the catalogue, exactly as
// the window's list shows them. The printers of scan take one mention at a time and write as
// they go; only the JSON array, which groups mentions by additive, holds anything until the end,
// and it holds each mention packed in fewer bytes than the JSON it will write for it.
#pragma once

#include "lookup/catalogue.h"
#include "search/sink.h"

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

using search::Box;
using search::Mention;
using search::MentionKind;
using search::Needs;
using search::Next;
using search::Writer;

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

// A printer is the sink of the search: it takes the mentions of each input, in order.
using MentionPrinter = search::Sink;

// The printer of the settings' summary, or of their format when there is none.
std::unique_ptr<MentionPrinter> MakePrinter(const PrintSettings &settings, Writer write);

} // namespace korvena::cli
