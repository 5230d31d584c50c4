// SPDX-License-Identifier: MIT
#include "cli/show.h"

#include "cli/formats.h"
#include "cli/messages.h"
#include "cli/output.h"
#include "lookup/facts.h"
#include "scan/rules.h"
#include "search/input.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace korvena::cli {
namespace {

// A line of `show -` is answered as it ends, and only its start is kept: a code is short, so a
// line longer than this is no code whatever follows, and its message quotes the kept start.
constexpr std::size_t kLongestCodeLine = 64;

// `text` for a message: whole when short, else its first characters and an ellipsis.
std::string quotedStart(std::string_view text)
{
    constexpr std::size_t kQuoted = 32;
    if (text.size() <= kQuoted)
        return std::string(text);
    std::size_t cut = kQuoted;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut; // not inside a character
    return std::string(text.substr(0, cut)) + "\u2026";
}

// The lines of standard input, blanks around them left out, each handed on as soon as it has
// come; empty lines are skipped. Memory stays at one short line however long the lines are.
class CodeLines
{
public:
    explicit CodeLines(std::function<void(std::string_view line, bool whole)> take)
        : take_(std::move(take))
    {}

    void add(std::string_view bytes)
    {
        for (const char c : bytes) {
            if (c == '\n') {
                end();
                continue;
            }
            if (c == ' ' || c == '\t' || c == '\r') {
                if (!line_.empty() && blanks_.size() < kLongestCodeLine)
                    blanks_ += c; // kept only if more of the line follows
                continue;
            }
            if (line_.size() + blanks_.size() >= kLongestCodeLine) {
                long_ = true;
                blanks_.clear();
                continue;
            }
            line_ += blanks_;
            blanks_.clear();
            line_ += c;
        }
    }

    void end()
    {
        if (!line_.empty())
            take_(line_, !long_);
        line_.clear();
        blanks_.clear();
        long_ = false;
    }

private:
    std::function<void(std::string_view, bool)> take_;
    std::string line_;   // the line so far, from its first non-blank
    std::string blanks_; // blanks after it, not yet known to be inside the line
    bool long_ = false;  // the line went on past kLongestCodeLine
};

// The record of the one additive that has `name` among its names or synonyms in the facts, said
// so on standard error; nullptr when no additive has it, or when several have it (then they are
// listed there, and `listed` is set).
const AdditiveRecord *recordNamed(const std::string &name, bool &listed)
{
    const std::vector<const AdditiveFacts *> found = FindFactsByName(name);
    if (found.size() == 1) {
        complain(Fill(tr("\"%s\" is E-%s"), {name, found.front()->code}));
        return FindRecord(found.front()->code);
    }
    if (found.size() > 1) {
        std::string codes;
        for (const AdditiveFacts *facts : found)
            codes += (codes.empty() ? "E-" : ", E-") + std::string(facts->code);
        complain(Fill(tr("\"%s\" names several additives: %s"), {name, codes}));
        listed = true;
    }
    return nullptr;
}

} // namespace

int show(const Options &options)
{
    Output out;
    std::vector<const AdditiveRecord *> found;
    std::vector<std::string> numbers; // of the json array: each code as asked
    int status = 0;
    const bool json = options.format == Format::Json || options.format == Format::Jsonl;
    // One code, answered as scan answers its mention: the catalogue's record, a lettered code
    // by its family's record (said so), a number the catalogue lacks by "not in the catalogue";
    // a text that is no code may be an additive's name.
    const auto answer = [&](const std::string &code, bool whole) {
        const auto argument = whole ? scan::ReadCodeArgument(code) : std::nullopt;
        bool listed = false; // a name of several additives, listed
        const AdditiveRecord *named = argument || !whole ? nullptr : recordNamed(code, listed);
        if (!argument && !named) {
            if (!listed)
                complain(Fill(tr("\"%s\" is no additive code"), {quotedStart(code)}));
            status = std::max(status, 1);
            return;
        }
        const AdditiveRecord *record = named ? named : argument->record;
        const std::string asked = named ? std::string(named->code) : argument->code.text();
        if (!record || record->code != asked) {
            status = std::max(status, 1);
            if (record)
                complain(Fill(tr("E-%s is not in the catalogue; the report is of E-%s"),
                              {asked, record->code}));
        }
        if (options.format == Format::Jsonl)
            out.write(JsonRecords({record}, Format::Jsonl, {asked}));
        else if (!json)
            out.write(TextRecord(record, record ? std::string_view(record->code) : asked,
                                 options.format, found.empty()) +
                      (record && options.format == Format::Text && !options.brief
                           ? FactsText(*record)
                           : std::string()));
        found.push_back(record);
        numbers.push_back(asked);
    };
    for (const std::string &operand : options.operands) {
        if (operand != "-") {
            answer(operand, true);
            continue;
        }
        // Each line is answered as it comes, so a pipe's codes are looked up as they arrive.
        CodeLines lines([&](std::string_view line, bool whole) {
            answer(FromLocale(std::string(line)), whole);
            if (!json)
                out.flush();
        });
        unsigned char buffer[4096];
        long count = 0;
        while ((count = search::ReadSome(StandardInput(), buffer, sizeof buffer)) > 0 &&
               !out.broken())
            lines.add({reinterpret_cast<const char *>(buffer), static_cast<std::size_t>(count)});
        if (count < 0) {
            complain(Fill(tr("%s: cannot be read: %s"), {"-", std::strerror(errno)}));
            status = 2;
        }
        lines.end();
    }
    if (options.format == Format::Json)
        out.write(JsonRecords(found, Format::Json, numbers));
    return finish(out, status);
}

int list(const Options &options)
{
    Output out;
    if (options.format == Format::Json || options.format == Format::Jsonl) {
        std::vector<const AdditiveRecord *> all;
        for (const AdditiveRecord &record : CatalogueTable)
            all.push_back(&record);
        out.write(JsonRecords(all, options.format));
        return finish(out, 0);
    }
    out.write(TableHeader(options.format));
    for (const AdditiveRecord &record : CatalogueTable) {
        if (!out.write(TableRow(record, options.format)))
            break;
    }
    return finish(out, 0);
}

} // namespace korvena::cli
