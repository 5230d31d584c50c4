// SPDX-License-Identifier: MIT
//
// korvena-cli: the catalogue on the command line. `show` reports codes, `scan` reports the
// additives a text mentions, `list` prints the whole catalogue. Reading the command line lives
// in options.cpp, the output formats in formats.cpp, the system in console_<platform>.cpp; this
// file runs the commands. A scan goes input by input (scanInput), each input's mentions going
// to one printer as soon as the line holding them has come in.
#include "cli/console.h"
#include "cli/formats.h"
#include "cli/input.h"
#include "cli/messages.h"
#include "cli/options.h"
#include "cli/parallel.h"
#include "cli/pictures.h"
#include "lookup/facts.h"
#include "scan/rules.h"
#include "scan/scanner.h"
#include "scan/utf8.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <exception>
#include <functional>
#include <new>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>
#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace korvena::cli {
namespace {

constexpr int kUsageError = 2;
constexpr int kUnclearPicture = 3;
constexpr std::size_t kReadSize = 64 * 1024;
// A batch of such files for one worker: so many of them, or so many bytes.
constexpr std::size_t kBatchTexts = 64;
constexpr std::size_t kBatchBytes = 256 * 1024;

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
        while ((count = ReadSome(StandardInput(), buffer, sizeof buffer)) > 0 && !out.broken())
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

// A text, or a piece of one, with the workers, waiting to be printed.
struct PendingText
{
    std::string name;
    std::FILE *stream; // closed once printed; nullptr for standard input or none
    std::shared_ptr<PiecedFile> file;
    std::uint64_t piece;  // which piece, from 0
    std::uint64_t pieces; // of how many; 0 for a text read whole
    std::future<FoundText> found;
    bool jobEnds = false; // the last text of a worker's job (a batch holds several)
};

class Scan
{
public:
    Scan(const Options &options, Output &out) : options_(options), out_(out)
    {
        PrintSettings settings;
        settings.format = options.format;
        settings.summary = options.summary;
        settings.nullSeparated = options.nullSeparated;
        settings.namesInCounts = options.recursive || options.operands.size() > 1;
        settings.color = options.format == Format::Grep && wantsColor(options.color);
        withCharset_ = options.summary == Summary::None &&
                       (options.format == Format::Json || options.format == Format::Jsonl);
        printer_ =
            MakePrinter(settings, [this](std::string_view text) { return out_.write(text); });
        jobs_ = options.jobs ? options.jobs : AvailableCores();
        // Where handles are plenty, every worker may hold one of its own.
        mostOpen_ = MostInputsOpen();
        workersOpen_ = mostOpen_ >= 4 * std::size_t{jobs_} + 16;
        mostOpen_ -= workersOpen_ ? jobs_ : 0;
        keeping_.needs = printer_->needs();
        keeping_.charsets = withCharset_;
        keeping_.encoding = options.encoding;
        if (printer_->printsAlone())
            keeping_.printer = [settings](Writer write) { return MakePrinter(settings, write); };
        // -q stops at the first mention: reading ahead would only cost.
        parallel_ = jobs_ > 1 && options.summary != Summary::Quiet;
#ifdef __GLIBC__
        // Each piece's scanner takes and frees a few hundred KiB. Memory handed back to the
        // system, or taken from it a little at a time, costs every core a flush of its address
        // translations: with many threads that costs more than the scan. The heaps keep what
        // they took (the peak stays what it was) and grow in bigger steps.
        if (parallel_) {
            mallopt(M_TRIM_THRESHOLD, 64 << 20);
            mallopt(M_TOP_PAD, 4 << 20);
            mallopt(M_MMAP_THRESHOLD, 32 << 20);
        }
#endif
    }

    int run()
    {
        std::vector<std::string> inputs = options_.operands;
        if (inputs.empty())
            inputs.push_back(options_.recursive ? "." : "-");
        for (const std::string &input : inputs) {
            if (stopped())
                break;
            if (options_.recursive && input != "-" && IsFolder(input))
                walk(input);
            else
                scanInput(input, false);
        }
        printTexts(0);
        printPictures(0);
        if (!out_.broken())
            printer_->finish();
        const int status = printer_->found() ? 0 : 1;
        // -q answers whether a mention is there, even when a file could not be read.
        const bool answered = options_.summary == Summary::Quiet && printer_->found();
        if (unreadable_ && !answered)
            return finish(out_, 2);
        if (unclear_ && !answered)
            return finish(out_, kUnclearPicture);
        return finish(out_, status);
    }

private:
    static bool wantsColor(ColorChoice choice)
    {
        if (choice != ColorChoice::Auto)
            return choice == ColorChoice::Always;
        const char *noColor = std::getenv("NO_COLOR");
        const char *term = std::getenv("TERM");
        if ((noColor && *noColor) || (term && std::string_view(term) == "dumb"))
            return false;
        return OutputIsColorTerminal();
    }

    bool stopped() const
    {
        return stop_ || out_.broken();
    }

    // A folder's files and folders in name order, hidden ones left out, links not followed.
    void walk(const std::string &folder)
    {
        std::vector<FolderEntry> entries;
        if (!withHandle([&] {
                entries.clear();
                return ListFolder(folder, entries);
            })) {
            unreadableInput(folder, errno);
            return;
        }
        std::sort(entries.begin(), entries.end(),
                  [](const FolderEntry &a, const FolderEntry &b) { return a.name < b.name; });
        const std::string prefix =
            folder.ends_with(kPathSeparator) ? folder : folder + kPathSeparator;
        for (const FolderEntry &entry : entries) {
            if (stopped())
                return;
            if (entry.hidden)
                continue;
            const std::string name = folder == "." ? entry.name : prefix + entry.name;
            if (entry.kind == EntryKind::Folder)
                walk(name);
            else if (entry.kind == EntryKind::File)
                scanInput(name, true);
        }
    }

    void unreadableInput(const std::string &name, int error)
    {
        printTexts(0); // the message follows the output of the inputs before
        complain(Fill(tr("%s: cannot be read: %s"), {name, std::strerror(error)}));
        unreadable_ = true;
    }

    // Opens a file; where the system has no file handle left, those the files read ahead hold
    // are given back first, in their turn, so that no file is lost for want of one.
    std::FILE *openInput(const std::string &name)
    {
        while (openFiles_ >= mostOpen_ && !pending_.empty())
            printTexts(pending_.size() - 1);
        std::FILE *stream = nullptr;
        withHandle([&] { return (stream = OpenInput(name)) != nullptr; });
        return stream;
    }

    // Runs `attempt` (false with errno set where it fails) again while it fails for want of a
    // file handle and a text read ahead can give one back; its last answer.
    template <typename Attempt>
    bool withHandle(const Attempt &attempt)
    {
        for (;;) {
            if (attempt())
                return true;
            const int error = errno;
            if ((error != EMFILE && error != ENFILE) || pending_.empty()) {
                errno = error;
                return false;
            }
            printTexts(pending_.size() - 1);
        }
    }

    // Scans one named input ("-": standard input) and hands its mentions to the printer.
    // `walked`: found by -r, so a binary file is skipped rather than read. Every kind of input
    // is told apart here, by its first bytes where it must be, and read by a step of its own.
    void scanInput(const std::string &name, bool walked, bool here = false)
    {
        // The files a walk finds are opened by the workers, where handles are plenty; those
        // that are not small texts come back to be read here, in their turn.
        if (walked && parallel_ && workersOpen_ && !here) {
            queueFile(
                name, [this, name] { return ScanSmallFile(name, keeping_); }, 0);
            return;
        }
        const bool standardInput = name == "-";
        std::FILE *stream = standardInput ? StandardInput() : openInput(name);
        if (!stream) {
            unreadableInput(name, errno);
            return;
        }
        const auto close = [&] {
            if (!standardInput)
                std::fclose(stream);
        };
        // Output appended to its own input would be read again, and written again, until the
        // disk is full. A summary (-c, -l, -q), which writes no more for more input, may read
        // it, as in grep.
        if (options_.summary == Summary::None && ReadsTheOutput(stream)) {
            close();
            printTexts(0); // the message follows the output of the inputs before
            complain(Fill(tr("%s: input file is also the output"), {name}));
            unreadable_ = true;
            return;
        }
        // A file's size is known first: a small one is read, whole, by a worker, with others of
        // its batch; a bigger one in one go here.
        std::uint64_t position = 0, size = 0;
        const bool regular = RegularFile(stream, position, size, !standardInput);
        if (parallel_ && regular && !standardInput && size <= kWholeBytes) {
            ++openFiles_;
            queueFile(
                name,
                [this, name, stream, size, walked] {
                    FoundText found = ScanSmallFile(stream, size, name, keeping_, walked);
                    std::fclose(stream);
                    --openFiles_;
                    return found;
                },
                size);
            return;
        }
        const std::size_t least =
            regular
                ? static_cast<std::size_t>(std::min<std::uint64_t>(size - position, kWholeBytes))
                : 0;
        std::vector<unsigned char> head;
        bool read = ReadHead(stream, head, least);
        int error = errno;
        if (read && walked && LooksBinary(head)) {
            close();
            if (parallel_) {
                queueText(name, nullptr, nullptr, 0, 0, {}); // its end comes in its turn
            } else {
                skipInput_ = false;
                printer_->endInput(name);
            }
            return;
        }
        // A picture is read whole and queued; a text waits for the pictures before it, so
        // that the output keeps the order of the inputs.
        if (read && OpensPicture(head, false)) {
            read = ReadAll(stream, head);
            error = errno;
            close();
            printTexts(0);
            if (read)
                queuePicture(name, std::move(head));
            else
                unreadableInput(name, error);
            return;
        }
        printPictures(0);
        if (!read) {
            close();
            unreadableInput(name, error);
            return;
        }
        // A file (not a pipe, which is read as it comes) goes to the workers: a big one of UTF-8
        // or 8-bit text in pieces, any other whole.
        if (parallel_ && regular) {
            const std::uint64_t start = position;
            // UTF-16 with its mark is cut between units; UTF-16 without one is read whole.
            const bool marked = head.size() >= 2 && ((head[0] == 0xFF && head[1] == 0xFE) ||
                                                     (head[0] == 0xFE && head[1] == 0xFF));
            const Units units = !marked           ? Units::Bytes
                                : head[0] == 0xFF ? Units::Utf16LE
                                                  : Units::Utf16BE;
            auto file = std::make_shared<PiecedFile>(
                stream, start, size - start, keeping_.printer ? kPrintedPieceBytes : kPieceBytes,
                units);
            const bool pieces =
                file->size >= 1024 * 1024 && !options_.encoding &&
                options_.summary != Summary::FilesWithMatches &&
                (marked ||
                 !mayBeUtf16(std::span(head).first(std::min<std::size_t>(head.size(), 4096))));
            if (pieces) {
                const std::uint64_t count = file->pieces;
                for (std::uint64_t piece = 0; piece < count; ++piece) {
                    // Once the text's end is known to come first, the last piece stands for
                    // those left, which hold nothing.
                    const bool empty = piece > 0 && file->startsAtEnd(piece);
                    queueText(
                        name, standardInput ? nullptr : stream, file, empty ? count - 1 : piece,
                        count, empty ? std::function<FoundText()>() : [this, file, piece, name] {
                            return ScanPiece(*file, piece, name, keeping_);
                        });
                    if (empty)
                        break;
                }
            } else {
                queueText(name, standardInput ? nullptr : stream, file, 0, 0,
                          [this, file, name, head = std::move(head)]() mutable {
                              return ScanWhole(file->stream, std::move(head), name, keeping_,
                                               [&file] { return !file->cancelled(); });
                          });
            }
            return;
        }
        printTexts(0);
        skipInput_ = false;
        scanText(name, [&](scan::TextScanner &scanner) {
            return ScanStream(
                stream, scanner, kReadSize, [this] { return readOn(); }, head);
        });
        close();
        printer_->endInput(name);
    }

    // Whether a text's first bytes may be UTF-16 (a byte-order mark, or a NUL): such a text is
    // not cut into pieces, which may start at any byte.
    static bool mayBeUtf16(std::span<const unsigned char> head)
    {
        return std::find(head.begin(), head.end(), 0) != head.end() ||
               (head.size() >= 2 && (head[0] == 0xFE || head[0] == 0xFF));
    }

    // Hands a text, or its piece `piece` (of `pieces`; 0 for a text read whole), to the
    // workers, once few enough wait to be printed. Without a job it stands for an input with
    // nothing to read, whose end is printed in its turn.
    void queueText(const std::string &name, std::FILE *stream, std::shared_ptr<PiecedFile> file,
                   std::uint64_t piece, std::uint64_t pieces, std::function<FoundText()> job)
    {
        sendBatch();
        makeRoom();
        PendingText pending{name, stream, std::move(file), piece, pieces, {}, true};
        openFiles_ += stream && piece == 0;
        if (job) {
            pending.found = workers().add(std::move(job));
        } else {
            std::promise<FoundText> nothing;
            nothing.set_value({});
            pending.found = nothing.get_future();
        }
        ++jobsPending_;
        pending_.push_back(std::move(pending));
    }

    // A small file, read and scanned by a worker (`job`) with others of its batch, so that a
    // worker wakes once for many files.
    void queueFile(const std::string &name, std::function<FoundText()> job, std::uint64_t size)
    {
        if (!batch_) {
            makeRoom();
            batch_ = std::make_shared<std::vector<std::packaged_task<FoundText()>>>();
        }
        batchBytes_ += size;
        std::packaged_task<FoundText()> task(std::move(job));
        pending_.push_back({name, nullptr, nullptr, 0, 0, task.get_future()});
        batch_->push_back(std::move(task));
        if (batch_->size() >= kBatchTexts || batchBytes_ >= kBatchBytes)
            sendBatch();
    }

    // Hands the batch gathered so far to the workers.
    void sendBatch()
    {
        if (!batch_)
            return;
        const auto batch = std::move(batch_);
        batch_ = nullptr;
        batchBytes_ = 0;
        pending_.back().jobEnds = true; // the batch's texts are the last queued
        ++jobsPending_;
        workers().add([batch] {
            for (std::packaged_task<FoundText()> &task : *batch)
                task();
            return FoundText{};
        });
    }

    WorkerPool &workers()
    {
        if (!texts_)
            texts_ = std::make_unique<WorkerPool>(jobs_);
        return *texts_;
    }

    // Prints the texts queued first until fewer jobs are pending than may be: pieces differ
    // in how long they take, and the more wait their turn, the less the slow ones hold the
    // others up, but the more waits where each holds its every mention.
    void makeRoom()
    {
        const bool holdsLittle = keeping_.needs != Needs::Every;
        const std::size_t most = (holdsLittle ? 8 : 2) * std::size_t{jobs_};
        while (jobsPending_ >= most && !pending_.empty())
            printTexts(pending_.size() - 1);
    }

    // Prints the texts queued first until only `left` are pending.
    void printTexts(std::size_t left)
    {
        while (pending_.size() > left) {
            sendBatch(); // the text may be in it
            PendingText text = std::move(pending_.front());
            pending_.pop_front();
            jobsPending_ -= text.jobEnds;
            if (stopped() && text.file)
                text.file->cancel();
            // What is printed is out before the wait for a worker; a reader that has gone
            // ends the reading.
            if (text.found.wait_for(std::chrono::seconds(0)) != std::future_status::ready &&
                !stopped() && out_.flush() && OutputGone())
                out_.gone();
            FoundText found = text.found.get(); // the worker is done with the stream now
            if (found.handedBack) {
                if (!stopped())
                    scanHere(text.name, found.error != 0);
                continue;
            }
            if (found.picture) {
                // A small picture a worker read: read by the pictures' readers in its turn.
                if (!stopped())
                    queuePicture(text.name, std::move(found.bytes));
                continue;
            }
            printPictures(0);
            if (!stopped())
                printText(text, found);
            const bool last = text.pieces == 0 || text.piece + 1 == text.pieces;
            if (last && text.stream) {
                std::fclose(text.stream);
                --openFiles_;
            }
            if (last && !stopped())
                printer_->endInput(text.name);
        }
    }

    // A file found by a walk that a worker handed back, read here in its turn, as a file named
    // on the command line is: the texts queued after it wait. `noHandle`: it found none, so
    // those texts give theirs back first.
    void scanHere(const std::string &name, bool noHandle)
    {
        std::deque<PendingText> later;
        later.swap(pending_);
        const std::size_t jobsLater = std::exchange(jobsPending_, 0);
        if (noHandle) {
            for (const PendingText &text : later)
                text.found.wait();
        }
        scanInput(name, true, true);
        printTexts(0);
        pending_.swap(later);
        jobsPending_ = jobsLater;
    }

    void printText(const PendingText &text, const FoundText &found)
    {
        if (text.pieces == 0 || text.piece == 0) {
            skipInput_ = false;
            piecesPlace_ = {};
            piecesAbandoned_ = false;
        }
        if (piecesAbandoned_)
            return;
        if (text.pieces > 0 && !found.readAsTheText) {
            // A piece read in another charset: the charset of the lines after it depends on
            // the lines before, so the text is read again from its start, one line after
            // another, printing the mentions after the lines printed already.
            text.file->cancel();
            piecesAbandoned_ = true;
            scanText(
                text.name,
                [&](scan::TextScanner &scanner) {
                    return readAgain(*text.file, 0, text.file->size, scanner);
                },
                &piecesPlace_);
            return;
        }
        if (!found.complete && !text.file) {
            // Too many mentions to keep of a text read whole: scanned again here.
            scanText(text.name, [&](scan::TextScanner &scanner) {
                scanner.feed(found.bytes);
                scanner.finish();
                return true;
            });
            return;
        }
        if (!found.complete) {
            // Too many mentions to keep: scanned again here, printed as they are found.
            const std::uint64_t end = text.pieces > 0 ? found.end : text.file->size;
            scanText(
                text.name,
                [&](scan::TextScanner &scanner) {
                    return readAgain(*text.file, found.start, end, scanner);
                },
                nullptr, &piecesPlace_);
            piecesPlace_ = piecesPlace_.then(found.place);
            return;
        }
        if (found.printedAhead && printer_->printed(found.output) == Next::Stop)
            stop_ = true;
        if (keeping_.needs == Needs::Count)
            printer_->counted(found.count);
        std::string code;
        for (const FoundMention &mention : found.mentions) {
            if (skipInput_ || stop_)
                break;
            deliver(ToPrint(found, mention, text.name, piecesPlace_, withCharset_, code));
        }
        piecesPlace_ = piecesPlace_.then(found.place);
        if (found.error) {
            if (text.file)
                text.file->cancel();
            piecesAbandoned_ = text.pieces > 0;
            complain(Fill(tr("%s: cannot be read: %s"), {text.name, std::strerror(found.error)}));
            unreadable_ = true;
        }
    }

    // Reads the bytes [from, to) of a text again, into one scanner.
    bool readAgain(const PiecedFile &file, std::uint64_t from, std::uint64_t to,
                   scan::TextScanner &scanner)
    {
        std::vector<unsigned char> buffer(kReadSize);
        for (std::uint64_t at = from; at < to;) {
            const long long got =
                ReadAt(file.stream, file.start + at, buffer.data(),
                       static_cast<std::size_t>(std::min<std::uint64_t>(buffer.size(), to - at)));
            if (got < 0) {
                const int error = errno;
                scanner.finish();
                errno = error;
                return false;
            }
            if (got == 0)
                break; // the file was cut short while read: what was there is scanned
            scanner.feed({buffer.data(), static_cast<std::size_t>(got)});
            at += static_cast<std::uint64_t>(got);
            if (!readOn())
                return true;
        }
        scanner.finish();
        return true;
    }

    // Hands one mention to the printer and keeps what it answers for the rest of the scan.
    void deliver(const MentionOut &mention)
    {
        if (skipInput_ || stop_)
            return;
        switch (printer_->mention(mention)) {
        case Next::More:
            break;
        case Next::SkipInput:
            skipInput_ = true;
            break;
        case Next::Stop:
            stop_ = true;
            break;
        }
    }

    // After each read of an input: what it brought is out before the next read waits, and the
    // reading ends once nobody is left to read the output.
    bool readOn()
    {
        if (skipInput_ || stopped() || !out_.flush())
            return false;
        if (OutputGone()) {
            out_.gone();
            return false;
        }
        return true;
    }

    // A text: lines and columns, in the charset the bytes choose or --encoding names, read
    // into the scanner by `read` (false on a read error, with errno set). With `printedTo`, the
    // mentions before that place are printed already; with `at`, the bytes read start there.
    void scanText(const std::string &name, const std::function<bool(scan::TextScanner &)> &read,
                  const scan::PiecePlace *printedTo = nullptr, const scan::PiecePlace *at = nullptr)
    {
        std::string charset;
        scan::TextScanner *reading = nullptr;
        const auto onMention = [&](const scan::Mention &mention) {
            if (skipInput_ || stop_)
                return;
            // A mention starts in one piece: before the place, it is before its first character.
            if (printedTo &&
                (mention.line <= printedTo->lines ||
                 (mention.line == printedTo->lines + 1 && mention.column <= printedTo->columns)))
                return;
            // Most mentions name a record; summaries and reports print no text.
            const std::string text =
                keeping_.needs == Needs::Every ? scan::ToUtf8(mention.text) : std::string();
            const std::string code = mention.code.text();
            if (withCharset_)
                charset = reading->charset();
            MentionOut out{};
            out.file = name;
            out.line = mention.line;
            out.column = mention.column;
            out.byteColumn = mention.byteColumn;
            if (at) {
                out.column = *out.column + (mention.line == 1 ? at->columns : 0);
                out.byteColumn = *out.byteColumn + (mention.line == 1 ? at->byteColumns : 0);
                out.line = at->lines + mention.line;
            }
            out.text = text;
            out.record = mention.record;
            // A lettered code the catalogue lacks is reported as its family ("E160a": 160).
            out.code = mention.record ? mention.record->code : std::string_view(code);
            out.number = code;
            out.byName = mention.kind == scan::MentionKind::Name;
            out.charset = charset;
            deliver(out);
        };
        const auto &encoding = options_.encoding;
        scan::TextScanner scanner(onMention, encoding ? scan::OpenEncoding(*encoding) : nullptr,
                                  encoding ? *encoding : std::string());
        reading = &scanner;
        if (!read(scanner)) {
            const int error = errno;
            complain(Fill(tr("%s: cannot be read: %s"), {name, std::strerror(error)}));
            unreadable_ = true;
        }
    }

    // A picture: boxes and confidences, read by one of the reader's threads.
    void queuePicture(const std::string &name, std::vector<unsigned char> bytes)
    {
        if (!pictures_) {
            const unsigned cores = AvailableCores();
            pictures_ = std::make_unique<PictureReader>(options_.jobs ? options_.jobs : cores);
        }
        if (pictures_->full())
            printPictures(pictures_->pending() - 1);
        pictures_->add(name, std::move(bytes));
    }

    // Prints the pictures queued first until only `left` are pending.
    void printPictures(std::size_t left)
    {
        while (pictures_ && pictures_->pending() > left) {
            const PictureResult picture = pictures_->next();
            if (!stopped())
                printPicture(picture);
        }
    }

    void printPicture(const PictureResult &picture)
    {
        using Outcome = PictureResult::Outcome;
        if (picture.outcome == Outcome::NoRecognition || picture.outcome == Outcome::Failed) {
            complain(picture.outcome == Outcome::Failed
                         ? Fill(tr("%s: cannot be read: %s"), {picture.name, picture.reason})
                         : picture.name + ": " + picture.reason);
            unreadable_ = true;
            return;
        }
        if (picture.outcome == Outcome::Unclear && picture.mentions.empty()) {
            complain(Fill(tr("%s: the picture is too unclear to read; take it closer, with more "
                             "light"),
                          {picture.name}));
            unclear_ = true;
        } else if (picture.outcome == Outcome::Unclear) {
            complain(Fill(tr("%s: the picture is hard to read and may mention more additives; "
                             "take it closer, with more light"),
                          {picture.name}));
        }
        skipInput_ = false;
        for (const PictureMention &mention : picture.mentions) {
            deliver(PrintedMention(picture, mention));
            if (skipInput_ || stop_)
                break;
        }
        printer_->endInput(picture.name);
        out_.flush();
    }

    const Options &options_;
    Output &out_;
    std::unique_ptr<MentionPrinter> printer_;
    std::unique_ptr<PictureReader> pictures_;
    unsigned jobs_ = 1;
    bool parallel_ = false;
    Keeping keeping_; // what the workers keep of the texts they scan
    std::deque<PendingText> pending_;
    std::atomic<std::size_t> openFiles_ = 0; // of the pending texts
    std::size_t jobsPending_ = 0;            // the workers' jobs whose texts are pending
    // Small texts gathered for one worker, not yet handed on, and their bytes.
    std::shared_ptr<std::vector<std::packaged_task<FoundText()>>> batch_;
    std::size_t batchBytes_ = 0;
    bool workersOpen_ = false; // the workers open the files a walk finds
    std::size_t mostOpen_ = 1; // files held open here
    // Declared after what its workers read (the pending texts' files): destroyed before them.
    std::unique_ptr<WorkerPool> texts_;
    scan::PiecePlace piecesPlace_; // of the text being printed, where its next piece starts
    bool piecesAbandoned_ = false; // its pieces are read again, or could not be read
    bool unreadable_ = false;
    bool unclear_ = false;   // a picture gave nothing, too unclear to read
    bool stop_ = false;      // nothing more is needed (-q, or the output has gone)
    bool skipInput_ = false; // the rest of this input is not needed (-l)
    // Only the JSON formats say which charset a mention was read in.
    bool withCharset_ = false;
};

int scanFiles(const Options &options)
{
    if (options.encoding && !scan::OpenEncoding(*options.encoding))
        return usageError(Fill(tr("unknown encoding \"%s\""), {*options.encoding}));
    Output out;
    return Scan(options, out).run();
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
