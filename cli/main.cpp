// SPDX-License-Identifier: MIT
//
// korvena-cli: the catalogue on the command line. `show` reports codes, `scan` reports the
// additives a text mentions, `list` prints the whole catalogue.
#include "console.h"
#include "formats.h"
#include "input.h"
#include "messages.h"
#include "rules.h"
#include "scanner.h"
#include "utf8.h"

#include <CLI/CLI.hpp>
#include <cerrno>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace korvena::cli {
namespace {

constexpr int kUsageError = 2;
constexpr std::size_t kReadSize = 64 * 1024;

// "%s" in a message, replaced by the arguments in order.
std::string fill(const char *message, std::initializer_list<std::string_view> arguments)
{
    std::string text = message;
    std::size_t from = 0;
    for (const auto argument : arguments) {
        const auto at = text.find("%s", from);
        if (at == std::string::npos)
            break;
        text.replace(at, 2, argument);
        from = at + argument.size();
    }
    return text;
}

void complain(const std::string &message)
{
    FlushOut(); // the message follows the output it concerns; a failure shows at the next write
    WriteErr("korvena-cli: " + message + "\n");
}

const char *usage()
{
    return tr("Usage: korvena-cli show [--format text|codes|json] CODE...\n"
              "       korvena-cli scan [--format text|codes|json] [--encoding NAME] [FILE...]\n"
              "       korvena-cli list [--format tsv|csv|json]\n"
              "Try 'korvena-cli --help' for more.\n");
}

const char *help()
{
    return tr("Usage: korvena-cli COMMAND [OPTION...] [ARGUMENT...]\n"
              "Food additives by their E-number, from Korvena's catalogue.\n"
              "\n"
              "Commands:\n"
              "  show CODE...     the report of each code (102, 160d, E-102)\n"
              "  scan [FILE...]   the report of every additive the texts mention\n"
              "                   (no FILE, or -, reads standard input)\n"
              "  list             the whole catalogue\n"
              "\n"
              "Options:\n"
              "  --format FORMAT  text or codes (show, scan), json (all),\n"
              "                   tsv or csv (list)\n"
              "  --encoding NAME  the encoding of the texts scanned (as iconv names it)\n"
              "  -h, --help       this help\n"
              "  --version        the version\n"
              "\n"
              "Exit status: 0 success (scan: an additive found), 1 a code unknown (show)\n"
              "or no additive found (scan), 2 a file unreadable or a usage error.\n");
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

private:
    bool check(WriteStatus status)
    {
        if (status == WriteStatus::Written)
            return true;
        if (status == WriteStatus::Failed && !failed_) {
            failed_ = true;
            complain(fill(tr("cannot write to standard output: %s"), {std::strerror(errno)}));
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

int show(const std::vector<std::string> &codes, Format format)
{
    Output out;
    std::vector<Found> found;
    int status = 0;
    for (const std::string &code : codes) {
        const AdditiveRecord *record = scan::ParseCodeArgument(code);
        if (!record) {
            complain(fill(tr("\"%s\" is no additive code"), {code}));
            status = 1;
            continue;
        }
        if (format != Format::Json)
            out.write(TextRecord(*record, format, found.empty()));
        found.push_back({record, {}});
    }
    if (format == Format::Json)
        out.write(JsonRecords(found, false));
    return finish(out, status);
}

int list(Format format)
{
    Output out;
    if (format == Format::Json) {
        std::vector<Found> all;
        for (const AdditiveRecord &record : CatalogueTable)
            all.push_back({&record, {}});
        out.write(JsonRecords(all, false));
        return finish(out, 0);
    }
    out.write(TableHeader(format));
    for (const AdditiveRecord &record : CatalogueTable) {
        if (!out.write(TableRow(record, format)))
            break;
    }
    return finish(out, 0);
}

// `encoding`: the name --encoding gave, or nothing to let the bytes choose.
int scanFiles(std::vector<std::string> files, Format format,
              const std::optional<std::string> &encoding)
{
    if (files.empty())
        files.push_back("-");
    Output out;
    std::vector<Found> found;
    std::vector<std::size_t> slot(CatalogueTable.size(), SIZE_MAX);
    bool unreadable = false;
    for (const std::string &file : files) {
        if (out.broken())
            break;
        const bool standardInput = file == "-";
        std::FILE *stream = standardInput ? StandardInput() : OpenInput(file);
        if (!stream) {
            complain(fill(tr("%s: cannot be read: %s"), {file, std::strerror(errno)}));
            unreadable = true;
            continue;
        }
        const auto onMention = [&](const scan::Mention &mention) {
            if (!mention.record)
                return; // a number the catalogue lacks
            const auto index = static_cast<std::size_t>(mention.record - CatalogueTable.data());
            if (slot[index] == SIZE_MAX) {
                slot[index] = found.size();
                found.push_back({mention.record, {}});
                // The text formats report an additive at its first mention, so a scan of a
                // never-ending stream shows its results as they come.
                if (format != Format::Json)
                    out.write(TextRecord(*mention.record, format, found.size() == 1));
            }
            if (format == Format::Json)
                found[slot[index]].mentions.push_back(
                    {file, mention.line, mention.column, scan::ToUtf8(mention.text)});
        };
        scan::TextScanner scanner(onMention, encoding ? scan::OpenEncoding(*encoding) : nullptr,
                                  encoding ? *encoding : std::string());
        const bool read = ScanStream(stream, scanner, kReadSize, [&] { return out.flush(); });
        const int error = errno;
        if (!standardInput)
            std::fclose(stream);
        if (!read) {
            complain(fill(tr("%s: cannot be read: %s"), {file, std::strerror(error)}));
            unreadable = true;
        }
    }
    if (format == Format::Json)
        out.write(JsonRecords(found, true));
    return finish(out, unreadable ? 2 : found.empty() ? 1 : 0);
}

int run(const std::vector<std::string> &arguments)
{
    CLI::App app("korvena-cli", "korvena-cli");
    // A file name may start with '/', on Windows too (CLI11 would read "/x" as an option there).
    app.allow_windows_style_options(false);
    app.require_subcommand(1);

    const std::map<std::string, Format> reportFormats = {
        {"text", Format::Text}, {"codes", Format::Codes}, {"json", Format::Json}};
    const std::map<std::string, Format> tableFormats = {
        {"json", Format::Json}, {"tsv", Format::Tsv}, {"csv", Format::Csv}};

    Format showFormat = Format::Text;
    std::vector<std::string> codes;
    CLI::App *showCommand = app.add_subcommand("show");
    showCommand->add_option("--format", showFormat)
        ->transform(CLI::CheckedTransformer(reportFormats));
    showCommand->add_option("CODE", codes)->required();

    Format scanFormat = Format::Text;
    std::string encoding;
    std::vector<std::string> files;
    CLI::App *scanCommand = app.add_subcommand("scan");
    scanCommand->add_option("--format", scanFormat)
        ->transform(CLI::CheckedTransformer(reportFormats));
    const CLI::Option *encodingOption = scanCommand->add_option("--encoding", encoding);
    scanCommand->add_option("FILE", files);

    Format listFormat = Format::Tsv;
    CLI::App *listCommand = app.add_subcommand("list");
    listCommand->add_option("--format", listFormat)
        ->transform(CLI::CheckedTransformer(tableFormats));

    std::vector<const char *> argv;
    for (const std::string &argument : arguments)
        argv.push_back(argument.c_str());
    const auto print = [](std::string_view text) {
        Output out;
        out.write(text);
        return finish(out, 0);
    };
    // --version stands alone, without a command.
    if (arguments.size() == 2 && arguments[1] == "--version")
        return print("korvena-cli " KORVENA_VERSION "\n");
    try {
        app.parse(static_cast<int>(argv.size()), argv.data());
    } catch (const CLI::CallForHelp &) {
        return print(help());
    } catch (const CLI::ParseError &error) {
        complain(error.what());
        WriteErr(usage());
        return kUsageError;
    }
    if (showCommand->parsed())
        return show(codes, showFormat);
    if (listCommand->parsed())
        return list(listFormat);
    if (encodingOption->count() && !scan::OpenEncoding(encoding)) {
        complain(fill(tr("unknown encoding \"%s\""), {encoding}));
        WriteErr(usage());
        return kUsageError;
    }
    return scanFiles(files, scanFormat,
                     encodingOption->count() ? std::optional(encoding) : std::nullopt);
}

} // namespace
} // namespace korvena::cli

int main(int argc, char **argv)
{
    const std::vector<std::string> arguments = korvena::cli::StartUp(argc, argv);
    korvena::cli::InitMessages();
    return korvena::cli::run(arguments);
}
