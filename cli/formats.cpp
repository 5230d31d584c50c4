// SPDX-License-Identifier: MIT
#include "formats.h"

#include <array>
#include <nlohmann/json.hpp>

namespace korvena::cli {
namespace {

constexpr std::array<std::string_view, 5> kColumns = {"code", "title", "category", "status1",
                                                      "status2"};

std::string joinRow(const std::array<std::string_view, 5> &fields, Format format)
{
    std::string row;
    for (std::size_t k = 0; k < fields.size(); ++k) {
        if (k)
            row += format == Format::Csv ? ',' : '\t';
        row += format == Format::Csv ? CsvField(fields[k]) : std::string(fields[k]);
    }
    row += format == Format::Csv ? "\r\n" : "\n";
    return row;
}

} // namespace

std::string TextRecord(const AdditiveRecord &record, Format format, bool first)
{
    std::string text;
    if (format == Format::Codes) {
        text.append(record.code);
        text += '\n';
        return text;
    }
    if (!first)
        text += '\n';
    const ReportLines report = RecordReportLines(record);
    for (const auto line : report.view()) {
        text.append(line);
        text += '\n';
    }
    return text;
}

std::string JsonRecords(const std::vector<Found> &found, bool withMentions)
{
    auto array = nlohmann::ordered_json::array();
    for (const Found &entry : found) {
        const ReportLines report = RecordReportLines(*entry.record);
        nlohmann::ordered_json object;
        object["code"] = entry.record->code;
        object["title"] = report.lines[0];
        object["category"] = report.lines[1];
        auto status = nlohmann::ordered_json::array();
        for (const auto line : report.statusLines())
            status.push_back(line);
        object["status"] = std::move(status);
        if (withMentions) {
            auto mentions = nlohmann::ordered_json::array();
            for (const MentionOut &mention : entry.mentions) {
                nlohmann::ordered_json one;
                one["file"] = mention.file;
                one["line"] = mention.line;
                one["column"] = mention.column;
                one["text"] = mention.text;
                mentions.push_back(std::move(one));
            }
            object["mentions"] = std::move(mentions);
        }
        array.push_back(std::move(object));
    }
    // A file name need not be UTF-8; its bad bytes become U+FFFD rather than an error.
    return array.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

std::string TableHeader(Format format)
{
    return joinRow(kColumns, format);
}

std::string TableRow(const AdditiveRecord &record, Format format)
{
    const ReportLines report = RecordReportLines(record);
    const auto status = report.statusLines();
    return joinRow({record.code, report.lines[0], report.lines[1], status[0],
                    status.size() > 1 ? status[1] : std::string_view()},
                   format);
}

std::string CsvField(std::string_view field)
{
    if (field.find_first_of(",\"\r\n") == std::string_view::npos)
        return std::string(field);
    std::string quoted = "\"";
    for (const char c : field) {
        if (c == '"')
            quoted += '"';
        quoted += c;
    }
    quoted += '"';
    return quoted;
}

} // namespace korvena::cli
