// SPDX-License-Identifier: MIT
#include "parallel.h"

#include "input.h"
#include "split.h"
#include "utf8.h"

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>

namespace korvena::cli {
namespace {

constexpr std::size_t kReadBytes = 64 * 1024;

// Keeps a mention until its turn to be printed; with the charset it was read in when
// `reading` is given.
void keep(FoundText &found, const scan::Mention &mention, const scan::TextScanner *reading)
{
    if (found.mentions.size() == kMostKept)
        found.complete = false;
    if (!found.complete)
        return;
    const std::size_t start = found.texts.size();
    for (const char32_t c : mention.text)
        scan::AppendUtf8(found.texts, c);
    std::uint32_t charset = 0;
    if (reading) {
        std::string name = reading->charset();
        if (found.charsets.empty() || found.charsets.back() != name)
            found.charsets.push_back(std::move(name));
        charset = static_cast<std::uint32_t>(found.charsets.size() - 1);
    }
    found.mentions.push_back({mention.code, mention.record, mention.line, mention.column,
                              static_cast<std::uint32_t>(start),
                              static_cast<std::uint32_t>(found.texts.size() - start), charset});
}

// The first split point at or after `at` in the file's text, or its size: read a window at a
// time, each holding the byte before and the byte after the points it asks about.
std::uint64_t splitPointFrom(const PiecedFile &file, std::uint64_t at, int &error)
{
    if (at == 0 || at >= file.size)
        return std::min(at, file.size);
    std::vector<unsigned char> window(kReadBytes + 2);
    for (std::uint64_t from = at - 1; from + 2 < file.size + 1; from += kReadBytes) {
        if (file.cancelled)
            return file.size;
        const long long got = ReadAt(file.stream, file.start + from, window.data(), window.size());
        if (got < 0) {
            error = errno;
            return file.size;
        }
        const std::span<const unsigned char> bytes(window.data(), static_cast<std::size_t>(got));
        const std::size_t first = from < at ? static_cast<std::size_t>(at - from) : 1;
        const std::size_t point = scan::FindSplitPoint(bytes, first);
        // A point needs the byte after it: one at the window's very end is asked about again.
        if (point + 1 < bytes.size())
            return from + point;
        if (static_cast<std::size_t>(got) < window.size())
            break;
    }
    return file.size;
}

} // namespace

FoundText ScanWhole(std::FILE *stream, std::vector<unsigned char> head,
                    const std::optional<std::string> &encoding, bool charsets,
                    const std::function<bool()> &goOn)
{
    FoundText found;
    const scan::TextScanner *reading = nullptr;
    scan::TextScanner scanner(
        [&](const scan::Mention &m) { keep(found, m, charsets ? reading : nullptr); },
        encoding ? scan::OpenEncoding(*encoding) : nullptr, encoding ? *encoding : std::string());
    reading = &scanner;
    if (!ScanStream(stream, scanner, kReadBytes, goOn, head))
        found.error = errno;
    return found;
}

FoundText ScanPiece(const PiecedFile &file, std::uint64_t index)
{
    FoundText found;
    const std::uint64_t start = splitPointFrom(file, index * kPieceBytes, found.error);
    const std::uint64_t end = splitPointFrom(file, (index + 1) * kPieceBytes, found.error);
    found.start = start;
    found.end = end;
    if (found.error || start >= end)
        return found;
    // Every mention of a piece is read in UTF-8, or the piece is scanned again with the rest.
    scan::TextScanner scanner([&](const scan::Mention &m) { keep(found, m, nullptr); });
    std::vector<unsigned char> buffer(kReadBytes);
    bool crBefore = false; // a piece starts after a line feed
    for (std::uint64_t at = start; at < end && !file.cancelled;) {
        const std::size_t want =
            static_cast<std::size_t>(std::min<std::uint64_t>(kReadBytes, end - at));
        const long long got = ReadAt(file.stream, file.start + at, buffer.data(), want);
        if (got <= 0) {
            found.error = got < 0 ? errno : EIO; // the file was cut short while read
            return found;
        }
        const std::span<const unsigned char> bytes(buffer.data(), static_cast<std::size_t>(got));
        scanner.feed(bytes);
        found.lines += scan::CountLineEnds(bytes, crBefore);
        crBefore = bytes.back() == '\r';
        at += bytes.size();
    }
    scanner.finish();
    found.utf8 = scanner.charset() == "UTF-8";
    return found;
}

struct WorkerPool::Queue
{
    std::mutex lock;
    std::condition_variable changed;
    std::deque<std::packaged_task<FoundText()>> jobs;
    bool closing = false;
    std::vector<std::thread> workers;

    void work()
    {
        for (;;) {
            std::packaged_task<FoundText()> job;
            {
                std::unique_lock<std::mutex> held(lock);
                changed.wait(held, [&] { return closing || !jobs.empty(); });
                if (closing)
                    return;
                job = std::move(jobs.front());
                jobs.pop_front();
            }
            job();
        }
    }
};

WorkerPool::WorkerPool(unsigned threads)
    : threads_(std::max(threads, 1u)), queue_(std::make_unique<Queue>())
{}

WorkerPool::~WorkerPool()
{
    {
        const std::lock_guard<std::mutex> held(queue_->lock);
        queue_->closing = true;
        queue_->jobs.clear();
    }
    queue_->changed.notify_all();
    for (std::thread &worker : queue_->workers)
        worker.join();
}

std::future<FoundText> WorkerPool::add(std::function<FoundText()> job)
{
    std::packaged_task<FoundText()> task(std::move(job));
    std::future<FoundText> result = task.get_future();
    {
        const std::lock_guard<std::mutex> held(queue_->lock);
        queue_->jobs.push_back(std::move(task));
        // Threads start as the work needs them, so that a few small files start none too many.
        // Where the system has no thread (or no memory for one) to spare, the work goes on
        // with the threads there are, and without any on this one.
        if (queue_->workers.size() < threads_ && queue_->workers.size() < queue_->jobs.size()) {
            try {
                queue_->workers.emplace_back([this] { queue_->work(); });
            } catch (const std::system_error &) {
                threads_ = std::max<unsigned>(static_cast<unsigned>(queue_->workers.size()), 1u);
            }
        }
        if (queue_->workers.empty()) {
            task = std::move(queue_->jobs.back());
            queue_->jobs.pop_back();
        }
    }
    if (task.valid())
        task();
    else
        queue_->changed.notify_one();
    return result;
}

} // namespace korvena::cli
