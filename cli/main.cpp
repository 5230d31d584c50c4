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
#include "cli/output.h"
#include "cli/show.h"
#include "lookup/facts.h"
#include "scan/scanner.h"
#include "search/searcher.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <functional>
#include <new>
#include <string>
#include <utility>
#include <vector>

namespace korvena::cli {
namespace {

constexpr int kUsageError = 2;
constexpr int kUnclearPicture = 3;

int usageError(const std::string &message)
{
    complain(message);
    WriteErr(UsageText());
    return kUsageError;
}

// ---- scan: the search's events as output, messages and an exit status ---------------------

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
