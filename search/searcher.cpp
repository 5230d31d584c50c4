// SPDX-License-Identifier: MIT
#include "search/searcher.h"

#include "ocr/recognizer.h"
#include "scan/names.h"
#include "scan/scanner.h"
#include "scan/simd_blocks.h"
#include "scan/utf8.h"
#include "search/input.h"
#include "search/pictures.h"
#include "search/pieces.h"
#include "search/pool.h"
#include "search/sniff.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <deque>
#include <functional>
#include <future>
#include <utility>
#include <vector>
#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace korvena::search {
namespace {

constexpr std::size_t kReadSize = 64 * 1024;

// Whether a text's first bytes are all UTF-8, but for a character cut off at their end.
bool Utf8Head(std::span<const unsigned char> head)
{
    const std::size_t valid = scan::ValidUtf8Length(head);
    return valid == head.size() ||
           (head.size() - valid < 4 &&
            scan::DecodeUtf8(head.data() + valid, head.size() - valid).status ==
                scan::Utf8Char::Status::Unfinished);
}
// A batch of such files for one worker: so many of them, or so many bytes.
constexpr std::size_t kBatchTexts = 64;
constexpr std::size_t kBatchBytes = 256 * 1024;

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
    // A picture, read by a worker; `found` is then not valid.
    std::future<PictureResult> picture;
};

} // namespace

class Searcher::Run
{
public:
    Run(const Settings &settings, Files &files, Sink &sink,
        std::function<std::unique_ptr<Sink>(Writer)> printer)
        : settings_(settings), files_(files), sink_(sink)
    {
        jobs_ = settings.jobs ? settings.jobs : files.cores();
        // Where handles are plenty, every worker may hold one of its own.
        mostOpen_ = files.mostOpen();
        workersOpen_ = mostOpen_ >= 4 * std::size_t{jobs_} + 16;
        mostOpen_ -= workersOpen_ ? jobs_ : 0;
        keeping_.needs = sink.needs();
        keeping_.charsets = settings.charsets;
        keeping_.encoding = settings.encoding;
        if (sink.printsAlone())
            keeping_.printer = std::move(printer);
        // -q stops at the first mention: reading ahead would only cost.
        parallel_ = jobs_ > 1 && !settings.firstOfAll;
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

    void run()
    {
        std::vector<std::string> inputs = settings_.inputs;
        if (inputs.empty())
            inputs.push_back(settings_.recursive ? "." : "-");
        for (const std::string &input : inputs) {
            if (stopped())
                break;
            if (settings_.recursive && input != "-" && files_.isFolder(input))
                walk(input);
            else
                scanInput(input, false);
        }
        reportPending(0);
        if (!sink_.broken())
            sink_.finish();
    }

private:
    bool stopped() const
    {
        return stop_ || sink_.broken();
    }

    // A folder's files and folders in name order, hidden ones left out, links not followed.
    void walk(const std::string &folder)
    {
        std::vector<FolderEntry> entries;
        if (!withHandle([&] {
                entries.clear();
                return files_.list(folder, entries);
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
        reportPending(0); // the message follows the output of the inputs before
        unreadable(name, error);
    }

    void unreadable(const std::string &name, int error)
    {
        Unreadable reason;
        reason.error = error;
        sink_.unreadable(name, reason);
    }

    // Opens a file; where the system has no file handle left, those the files read ahead hold
    // are given back first, in their turn, so that no file is lost for want of one.
    std::FILE *openInput(const std::string &name)
    {
        while (openFiles_ >= mostOpen_ && !pending_.empty())
            reportPending(pending_.size() - 1);
        std::FILE *stream = nullptr;
        withHandle([&] { return (stream = files_.open(name)) != nullptr; });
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
            reportPending(pending_.size() - 1);
        }
    }

    // Scans one named input ("-": standard input) and hands its events to the sink.
    // `walked`: found by -r, so a binary file is skipped rather than read. Every kind of input
    // is told apart here, by its first bytes where it must be, and read by a step of its own.
    void scanInput(const std::string &name, bool walked, bool here = false)
    {
        // The files a walk finds are opened by the workers, where handles are plenty; those
        // that are not small texts come back to be read here, in their turn.
        if (walked && parallel_ && workersOpen_ && !here) {
            queueFile(
                name, [this, name] { return ScanSmallFile(files_, name, keeping_); }, 0);
            return;
        }
        const bool standardInput = name == "-";
        std::FILE *stream = standardInput ? files_.standardInput() : openInput(name);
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
        if (settings_.writesEachMention && files_.readsTheOutput(stream)) {
            close();
            reportPending(0); // the message follows the output of the inputs before
            Unreadable reason;
            reason.why = Unreadable::Why::IsTheOutput;
            sink_.unreadable(name, reason);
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
        const Head sniffed = Sniff(head);
        // A walk reads texts only: a picture is a binary file there.
        if (read && walked && (sniffed.binary || sniffed.kind == HeadKind::Picture)) {
            close();
            if (parallel_) {
                queueText(name, nullptr, nullptr, 0, 0, {}); // its end comes in its turn
            } else {
                reportPending(0);
                skipInput_ = false;
                sink_.endInput(name);
            }
            return;
        }
        // A picture is read whole and queued; a text waits for the pictures before it, so
        // that the output keeps the order of the inputs.
        if (read && sniffed.kind == HeadKind::Picture) {
            // From a file or a pipe alike, a picture is read whole, up to its bound.
            read = ReadAll(stream, head, kMostPictureBytes);
            error = errno;
            close();
            if (read) {
                queuePicture(name, std::move(head));
            } else if (error == EFBIG) {
                reportPending(0);
                Unreadable reason;
                reason.why = Unreadable::Why::TooLarge;
                sink_.unreadable(name, reason);
            } else {
                unreadableInput(name, error);
            }
            return;
        }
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
            const bool marked =
                sniffed.kind == HeadKind::Utf16LE || sniffed.kind == HeadKind::Utf16BE;
            const Units units = !marked                             ? Units::Bytes
                                : sniffed.kind == HeadKind::Utf16LE ? Units::Utf16LE
                                                                    : Units::Utf16BE;
            auto file = std::make_shared<PiecedFile>(
                stream, start, size - start, keeping_.printer ? kPrintedPieceBytes : kPieceBytes,
                units);
            bool pieces =
                file->size >= 1024 * 1024 && !settings_.encoding && !settings_.firstOfEachInput &&
                (marked ||
                 !MayBeUtf16(std::span(head).first(std::min<std::size_t>(head.size(), 4096))));
            // A text that starts in lines that are not UTF-8 is cut into pieces once 64 KiB
            // of them have fixed its 8-bit charset, read here; otherwise it is read whole.
            if (pieces && !marked && !Utf8Head(head)) {
                std::uint64_t headEnd = 0;
                int headError = 0;
                const scan::ByteCharset *charset = FixedByteCharset(
                    stream, start, file->size, kFarthestCharsetSearch, headEnd, headError);
                if (charset) {
                    file->readAs8Bit(*charset, headEnd);
                } else {
                    // Read whole, the text goes on after its head, where the reads above may
                    // have moved the stream from.
                    SeekTo(stream, start + head.size());
                }
                pieces = charset != nullptr;
            }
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
        reportPending(0);
        skipInput_ = false;
        scanText(name, [&](scan::TextScanner &scanner) {
            return ScanStream(
                stream, scanner, kReadSize, [this] { return readOn(); }, head);
        });
        close();
        sink_.endInput(name);
    }

    // Hands a text, or its piece `piece` (of `pieces`; 0 for a text read whole), to the
    // workers, once few enough wait to be printed. Without a job it stands for an input with
    // nothing to read, whose end is printed in its turn.
    void queueText(const std::string &name, std::FILE *stream, std::shared_ptr<PiecedFile> file,
                   std::uint64_t piece, std::uint64_t pieces, std::function<FoundText()> job)
    {
        sendBatch();
        makeRoom();
        PendingText pending{name, stream, std::move(file), piece, pieces, {}, true, {}};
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
        pending_.push_back({name, nullptr, nullptr, 0, 0, task.get_future(), false, {}});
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

    // Reports the inputs queued first until fewer jobs are pending than may be: pieces differ
    // in how long they take, and the more wait their turn, the less the slow ones hold the
    // others up, but the more waits where each holds its every mention.
    void makeRoom()
    {
        const bool holdsLittle = keeping_.needs != Needs::Every;
        const std::size_t most = (holdsLittle ? 8 : 2) * std::size_t{jobs_};
        while (jobsPending_ >= most && !pending_.empty())
            reportPending(pending_.size() - 1);
    }

    // Reports the texts and pictures queued first until only `left` are pending.
    void reportPending(std::size_t left)
    {
        while (pending_.size() > left) {
            sendBatch(); // the text may be in it
            PendingText text = std::move(pending_.front());
            pending_.pop_front();
            jobsPending_ -= text.jobEnds;
            if (text.picture.valid()) {
                if (text.picture.wait_for(std::chrono::seconds(0)) != std::future_status::ready &&
                    !stopped() && sink_.flush())
                    sink_.gone();
                const PictureResult picture = text.picture.get();
                --picturesPending_;
                if (!stopped())
                    reportPicture(text.name, picture);
                continue;
            }
            if (stopped() && text.file)
                text.file->cancel();
            // What is printed is out before the wait for a worker; a reader that has gone
            // ends the reading.
            if (text.found.wait_for(std::chrono::seconds(0)) != std::future_status::ready &&
                !stopped() && sink_.flush())
                sink_.gone();
            FoundText found = text.found.get(); // the worker is done with the stream now
            if (found.handedBack) {
                if (!stopped())
                    scanHere(text.name, found.error != 0);
                continue;
            }
            if (found.picture) {
                // A small picture a worker read: read now, in its turn.
                if (!stopped())
                    readPictureHere(text.name, std::move(found.bytes));
                continue;
            }
            if (!stopped())
                reportText(text, found);
            const bool last = text.pieces == 0 || text.piece + 1 == text.pieces;
            if (last && text.stream) {
                std::fclose(text.stream);
                --openFiles_;
            }
            if (last && !stopped())
                sink_.endInput(text.name);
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
            for (const PendingText &text : later) {
                if (text.picture.valid())
                    text.picture.wait();
                else
                    text.found.wait();
            }
        }
        scanInput(name, true, true);
        reportPending(0);
        pending_.swap(later);
        jobsPending_ = jobsLater;
    }

    void reportText(const PendingText &text, const FoundText &found)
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
            // A piece of an 8-bit text is read on into the next piece's first line, as it was
            // scanned (LinesAfter), its mentions there left out.
            const bool eightBit = text.pieces > 0 && text.file->byteCharset();
            const std::vector<unsigned char> after = eightBit && end < text.file->size
                                                         ? LinesAfter(*text.file, end)
                                                         : std::vector<unsigned char>();
            scanText(
                text.name,
                [&](scan::TextScanner &scanner) {
                    return readAgain(*text.file, found.start, end, scanner, after);
                },
                nullptr, &piecesPlace_,
                eightBit && text.piece > 0 ? text.file->byteCharset() : nullptr,
                after.empty() ? UINT64_MAX : found.place.lines);
            piecesPlace_ = piecesPlace_.then(found.place);
            return;
        }
        if (found.printedAhead && sink_.printed(found.output) == Next::Stop)
            stop_ = true;
        if (keeping_.needs == Needs::Count)
            sink_.counted(found.count);
        std::string code, charset;
        for (const FoundMention &mention : found.mentions) {
            if (skipInput_ || stop_)
                break;
            deliver(ToPrint(found, mention, text.name, piecesPlace_, settings_.charsets, code,
                            charset));
        }
        piecesPlace_ = piecesPlace_.then(found.place);
        if (found.error) {
            if (text.file)
                text.file->cancel();
            piecesAbandoned_ = text.pieces > 0;
            unreadable(text.name, found.error);
        }
    }

    // Reads the bytes [from, to) of a text again, into one scanner, and then `after`.
    bool readAgain(const PiecedFile &file, std::uint64_t from, std::uint64_t to,
                   scan::TextScanner &scanner, std::span<const unsigned char> after = {})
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
        scanner.feed(after);
        scanner.finish();
        return true;
    }

    // Hands one mention to the sink and keeps what it answers for the rest of the scan.
    void deliver(const Mention &mention)
    {
        if (skipInput_ || stop_)
            return;
        switch (sink_.mention(mention)) {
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
        if (skipInput_ || stopped() || !sink_.flush())
            return false;
        return !sink_.gone();
    }

    // A text: lines and columns, in the charset the bytes choose or --encoding names, read
    // into the scanner by `read` (false on a read error, with errno set). With `printedTo`, the
    // mentions before that place are printed already; with `at`, the bytes read start there;
    // with `eightBit`, at a line's start in an 8-bit text of that charset, fixed before; the
    // mentions after line `lastLine` of the bytes read are left out.
    void scanText(const std::string &name, const std::function<bool(scan::TextScanner &)> &read,
                  const scan::PiecePlace *printedTo = nullptr, const scan::PiecePlace *at = nullptr,
                  const scan::ByteCharset *eightBit = nullptr, std::uint64_t lastLine = UINT64_MAX)
    {
        std::string charset, joined;
        scan::TextScanner *reading = nullptr;
        const auto onMention = [&](const scan::Mention &mention) {
            if (skipInput_ || stop_ || mention.line > lastLine)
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
            if (settings_.charsets) {
                charset = reading->charset();
                if (at)
                    charset = std::string(CharsetAfter(*at, charset, joined));
            }
            Mention out{};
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
            out.kind = mention.kind;
            out.charset = charset;
            deliver(out);
        };
        const auto &encoding = settings_.encoding;
        scan::TextScanner scanner(onMention, encoding ? scan::OpenEncoding(*encoding) : nullptr,
                                  encoding ? *encoding : std::string());
        reading = &scanner;
        if (eightBit)
            scanner.presetByteCharset(*eightBit);
        if (!read(scanner))
            unreadable(name, errno);
    }

    // A picture: boxes and confidences, read by a worker, printed in its turn.
    void queuePicture(const std::string &name, std::vector<unsigned char> bytes)
    {
        loadRecognition();
        sendBatch();
        makeRoom();
        // Each waits whole in memory: fewer of them than of texts.
        while (picturesPending_ >= 2 * std::size_t{jobs_})
            reportPending(pending_.size() - 1);
        ++picturesPending_;
        PendingText pending{name, nullptr, nullptr, 0, 0, {}, true, {}};
        auto picture = std::make_shared<std::vector<unsigned char>>(std::move(bytes));
        pending.picture = workers().add([this, picture] { return readers_.read(*picture); });
        ++jobsPending_;
        pending_.push_back(std::move(pending));
    }

    // A picture a worker handed back, read now by a worker, the texts after it waiting.
    void readPictureHere(const std::string &name, std::vector<unsigned char> bytes)
    {
        loadRecognition();
        auto picture = std::make_shared<std::vector<unsigned char>>(std::move(bytes));
        std::future<PictureResult> read =
            workers().add([this, picture] { return readers_.read(*picture); });
        if (read.wait_for(std::chrono::seconds(0)) != std::future_status::ready && sink_.flush())
            sink_.gone();
        const PictureResult result = read.get();
        if (!stopped())
            reportPicture(name, result);
    }

    // The recogniser's libraries are loaded here, before a worker reads a picture.
    void loadRecognition()
    {
        if (!recognitionLoaded_)
            ocr::LoadRecognition();
        recognitionLoaded_ = true;
    }

    void reportPicture(const std::string &name, const PictureResult &picture)
    {
        using Outcome = PictureResult::Outcome;
        if (picture.outcome == Outcome::Failed) {
            sink_.unreadable(name, picture.reason);
            return;
        }
        if (picture.outcome == Outcome::Unclear)
            sink_.unclear(name, !picture.mentions.empty());
        skipInput_ = false;
        std::string code;
        for (const ocr::LabelMention &mention : picture.mentions) {
            deliver(PrintedMention(name, mention, code));
            if (skipInput_ || stop_)
                break;
        }
        sink_.endInput(name);
        sink_.flush();
    }

    const Settings settings_;
    Files &files_;
    Sink &sink_;
    unsigned jobs_ = 1;
    bool parallel_ = false;
    bool recognitionLoaded_ = false;
    Keeping keeping_; // what the workers keep of the texts they scan
    std::deque<PendingText> pending_;
    std::atomic<std::size_t> openFiles_ = 0; // of the pending texts
    std::size_t picturesPending_ = 0;
    std::size_t jobsPending_ = 0; // the workers' jobs whose texts are pending
    // Small texts gathered for one worker, not yet handed on, and their bytes.
    std::shared_ptr<std::vector<std::packaged_task<FoundText()>>> batch_;
    std::size_t batchBytes_ = 0;
    bool workersOpen_ = false; // the workers open the files a walk finds
    std::size_t mostOpen_ = 1; // files held open here
    PictureReaders readers_;
    // Declared after what its workers read (the pending texts' files, the pictures' readers):
    // destroyed before them.
    std::unique_ptr<WorkerPool> texts_;
    scan::PiecePlace piecesPlace_; // of the text being printed, where its next piece starts
    bool piecesAbandoned_ = false; // its pieces are read again, or could not be read
    bool stop_ = false;            // nothing more is needed (-q, or the output has gone)
    bool skipInput_ = false;       // the rest of this input is not needed (-l)
};

Searcher::Searcher(const Settings &settings, Files &files, Sink &sink,
                   std::function<std::unique_ptr<Sink>(Writer)> printer)
    : run_(std::make_unique<Run>(settings, files, sink, std::move(printer)))
{}

Searcher::~Searcher() = default;

void Searcher::run()
{
    // The index of the additives' names is built at its first use, by many small allocations:
    // on this thread they come from the program's own heap, where a worker's first ones would
    // need a heap of the worker's own, which a tight limit on memory may refuse.
    scan::NameCount();
    run_->run();
}

} // namespace korvena::search
