// SPDX-License-Identifier: MIT
//
// The output formats of korvena-cli. Report lines always come from the catalogue, exactly as
// the window's list shows them.
#pragma once

#include "catalogue.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace korvena::cli {

enum class Format
{
    Text,  // the report lines, reports separated by one empty line
    Codes, // one code per line
    Json,
    Tsv,
    Csv, // RFC 4180: fields quoted when they must be, lines ended by CR LF
};

struct MentionOut
{
    std::string file; // as given, "-" for standard input
    std::uint64_t line;
    std::uint64_t column;
    std::string text;
};

struct Found
{
    const AdditiveRecord *record;
    std::vector<MentionOut> mentions;
};

// One record in the text and codes formats; `first` tells whether a record came before it.
std::string TextRecord(const AdditiveRecord &record, Format format, bool first);

// The records as a JSON array; with mentions when `withMentions`.
std::string JsonRecords(const std::vector<Found> &found, bool withMentions);

// The table header and one row, TSV or CSV.
std::string TableHeader(Format format);
std::string TableRow(const AdditiveRecord &record, Format format);

// A CSV field, quoted when it holds a comma, a quote or a line break.
std::string CsvField(std::string_view field);

} // namespace korvena::cli
