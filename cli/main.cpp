// SPDX-License-Identifier: MIT
//
// korvena-cli: the catalogue on the command line. `show` reports codes, `scan` reports the
// additives a text mentions, `list` prints the whole catalogue. Reading the command line lives
// in options.cpp, the output formats in formats.cpp, the system in console_<platform>.cpp, the
// search of scan in search/; this file runs the commands, and shows a search's events as
// output, messages and an exit status.
#include "cli/console.h"
#include "cli/formats.h"
#include "cli/messages.h"
#include "cli/options.h"
#include "lookup/facts.h"
#include "scan/rules.h"
#include "scan/scanner.h"
#include "search/input.h"
#include "search/searcher.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <functional>
#include <new>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace korvena::cli {
namespace {

constexpr int kUsageError = 2;
constexpr int kUnclearPicture = 3;

void complain(const std::string &message)
{
    FlushOut(); // the message follows the output it concerns; a failure shows at the next write
    WriteErr("korvena-cli: " + message + "\n");
}

int usageError(const std::string &message)
{
    complain(message);
    WriteErr(UsageText());
    return kUsageError;
}

// Tracks standard output: once it fails, nothing more is written, and the failure decides the
// exit status unless the reader simply went away.
class Output
{
public:
    bool write(std::string_view text) { return check(WriteOut(text)); }
    bool flush() { return check(FlushOut()); }
    bool broken() const { return broken_; }
    bool failed() const { return failed_; }
    // The reader has gone without a write noticing (the scan was waiting for input).
    void gone() { broken_ = true; }

private:
    bool check(WriteStatus status)
    {
        if (status == WriteStatus::Written)
            return true;
        if (status == WriteStatus::Failed && !failed_) {
            failed_ = true;
            complain(Fill(tr("cannot write to standard output: %s"), {std::strerror(errno)}));
        }
        broken_ = true;
        return false;
    }

    bool broken_ = false;
    bool failed_ = false;
};

int finish(Output &out, int status)
{
    out.flush();
    return out.failed() ? 2 : status;
}

// ---- show and list -----------------------------------------------------------------------------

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

// ---- scan ---------------------------------------------------------------------------------------

// The system's files as the search asks for them.
class ConsoleFiles final : public search::Files
{
public:
    std::FILE *open(const std::string &name) override { return OpenInput(name); }
    std::FILE *standardInput() override { return StandardInput(); }
    bool readsTheOutput(std::FILE *stream) override { return ReadsTheOutput(stream); }
    bool list(const std::string &folder, std::vector<FolderEntry> &entries) override
    {
        return ListFolder(folder, entries);
    }
    bool isFolder(const std::string &name) override { return IsFolder(name); }
    std::size_t mostOpen() override { return MostInputsOpen(); }
    unsigned cores() override { return AvailableCores(); }
};

// Why an input could not be read, in the user's language.
std::string unreadableMessage(std::string_view name, const search::Unreadable &reason)
{
    using Why = search::Unreadable::Why;
    const std::string input(name);
    const auto cannot = [&](const std::string &why) {
        return Fill(tr("%s: cannot be read: %s"), {input, why});
    };
    switch (reason.why) {
    case Why::Error:
        return cannot(std::strerror(reason.error));
    case Why::IsTheOutput:
        return Fill(tr("%s: input file is also the output"), {input});
    case Why::NoRecognition:
        return input + ": " + tr("this build of korvena-cli reads no pictures");
    case Why::MissingModel:
        return cannot(
            Fill(tr("the recognition model for %s is missing from %s: install the package %s"),
                 {reason.language == "Russian" ? tr("Russian") : tr("English"), reason.folder,
                  reason.package}));
    case Why::EngineFailed:
        return cannot(Fill(tr("Tesseract would not start with the models in %s"), {reason.folder}));
    case Why::NoModule:
        return cannot(Fill(tr("the picture reader cannot be loaded: %s"), {reason.folder}));
    case Why::NotAPicture:
        return cannot(tr("the picture cannot be decoded"));
    case Why::TooLarge:
        return cannot(tr("the picture is too large"));
    }
    return cannot(std::strerror(reason.error));
}

// The search's events as korvena-cli shows them: mentions to the format's printer, and what
// could not be read as messages on standard error, which decide the exit status.
class Report final : public search::Sink
{
public:
    Report(std::unique_ptr<MentionPrinter> printer, Output &out)
        : printer_(std::move(printer)), out_(out)
    {}

    Next mention(const Mention &mention) override { return printer_->mention(mention); }
    Needs needs() const override { return printer_->needs(); }
    bool printsAlone() const override { return printer_->printsAlone(); }
    Next printed(std::string_view output) override { return printer_->printed(output); }
    void counted(std::uint64_t count) override { printer_->counted(count); }
    void endInput(std::string_view input) override { printer_->endInput(input); }
    void finish() override { printer_->finish(); }

    void unreadable(std::string_view input, const search::Unreadable &reason) override
    {
        complain(unreadableMessage(input, reason));
        unreadable_ = true;
    }

    void unclear(std::string_view input, bool anyRead) override
    {
        const std::string name(input);
        if (anyRead) {
            complain(Fill(tr("%s: the picture is hard to read and may mention more additives; "
                             "take it closer, with more light"),
                          {name}));
            return;
        }
        complain(Fill(tr("%s: the picture is too unclear to read; take it closer, with more "
                         "light"),
                      {name}));
        unclear_ = true;
    }

    bool flush() override { return out_.flush(); }
    bool gone() override
    {
        if (!OutputGone())
            return false;
        out_.gone();
        return true;
    }
    bool broken() const override { return out_.broken(); }

    // The exit status: 0 for a mention, 1 for none, 2 where an input could not be read and 3
    // where a picture was too unclear; -q answers whether a mention is there all the same.
    int status(bool quiet) const
    {
        const bool any = printer_->found();
        const bool answered = quiet && any;
        if (unreadable_ && !answered)
            return 2;
        if (unclear_ && !answered)
            return kUnclearPicture;
        return any ? 0 : 1;
    }

private:
    std::unique_ptr<MentionPrinter> printer_;
    Output &out_;
    bool unreadable_ = false;
    bool unclear_ = false; // a picture gave nothing, too unclear to read
};

bool wantsColor(ColorChoice choice)
{
    if (choice != ColorChoice::Auto)
        return choice == ColorChoice::Always;
    const char *noColor = std::getenv("NO_COLOR");
    const char *term = std::getenv("TERM");
    if ((noColor && *noColor) || (term && std::string_view(term) == "dumb"))
        return false;
    return OutputIsColorTerminal();
}

int scanFiles(const Options &options)
{
    if (options.encoding && !scan::OpenEncoding(*options.encoding))
        return usageError(Fill(tr("unknown encoding \"%s\""), {*options.encoding}));
    Output out;
    PrintSettings print;
    print.format = options.format;
    print.summary = options.summary;
    print.nullSeparated = options.nullSeparated;
    print.namesInCounts = options.recursive || options.operands.size() > 1;
    print.color = options.format == Format::Grep && wantsColor(options.color);
    Report report(MakePrinter(print, [&out](std::string_view text) { return out.write(text); }),
                  out);

    search::Settings settings;
    settings.inputs = options.operands;
    settings.recursive = options.recursive;
    settings.jobs = options.jobs;
    settings.encoding = options.encoding;
    // Only the JSON formats say which charset a mention was read in.
    settings.charsets = options.summary == Summary::None &&
                        (options.format == Format::Json || options.format == Format::Jsonl);
    settings.writesEachMention = options.summary == Summary::None;
    settings.firstOfEachInput = options.summary == Summary::FilesWithMatches;
    settings.firstOfAll = options.summary == Summary::Quiet;
    ConsoleFiles files;
    search::Searcher(settings, files, report, [print](Writer write) {
        return MakePrinter(print, std::move(write));
    }).run();
    return finish(out, report.status(options.summary == Summary::Quiet));
}

int run(const std::vector<std::string> &arguments)
{
    const OptionResult parsed = ParseOptions({arguments.begin() + 1, arguments.end()});
    const Options &options = parsed.options;
    const auto print = [](std::string_view text) {
        Output out;
        out.write(text);
        return finish(out, 0);
    };
    if (options.version)
        return print("korvena-cli " KORVENA_VERSION "\nAdditive facts: " +
                     std::string(kFactsSourceLong) + "\n");
    if (options.help)
        return print(HelpText(options.command));
    if (!parsed.error.empty())
        return usageError(parsed.error);
    // JSON is UTF-8 whatever the terminal's charset.
    if (options.format == Format::Json || options.format == Format::Jsonl)
        KeepOutputUtf8();
    switch (options.command) {
    case Command::Show:
        return show(options);
    case Command::List:
        return list(options);
    case Command::Scan:
        return scanFiles(options);
    case Command::None:
        break;
    }
    return kUsageError;
}

} // namespace
} // namespace korvena::cli

int main(int argc, char **argv)
{
    // Any failure (memory running out included) ends the program with one message and the exit
    // status of an error, never with an abort.
    try {
        const std::vector<std::string> arguments = korvena::cli::StartUp(argc, argv);
        korvena::cli::InitMessages();
        return korvena::cli::run(arguments);
    } catch (const std::bad_alloc &) {
        korvena::cli::complain(korvena::cli::tr("out of memory"));
    } catch (const std::exception &error) {
        korvena::cli::complain(error.what());
    }
    return 2;
}
