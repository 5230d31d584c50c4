// SPDX-License-Identifier: MIT
#include "cli/pictures.h"

#include "cli/input.h"
#include "cli/messages.h"
#include "ocr/label.h"
#include "ocr/picture.h"
#include "ocr/recognizer.h"

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <future>
#include <mutex>
#include <string_view>
#include <thread>

namespace korvena::cli {
namespace {

// Recognises pictures by their first bytes and reads their labels on a pool of worker threads.
// PictureReader::add queues a job for the workers and keeps its future in a second queue; next()
// takes the futures from the front, so results come back in the order of adding, whichever worker
// finishes first. The job queue and the closing flag are shared under the pool's mutex. The
// futures and the list of threads have no lock, so add, pending, full and next must not run at the
// same time.
constexpr std::string_view kSignatureStarts[] = {"\x89PNG", "\xff\xd8\xff", "II*", "MM\0*",
                                                 "GIF8",    "RIFF",         "BM"};

std::string openFailure(const ocr::OpenFailure &failure)
{
    switch (failure.error) {
    case ocr::OpenError::MissingModel:
        // Any language other than "Russian" is worded as English here.
        return Fill(tr("the recognition model for %s is missing from %s: install the package %s"),
                    {failure.language == "Russian" ? tr("Russian") : tr("English"), failure.folder,
                     failure.package});
    case ocr::OpenError::EngineFailed:
        return Fill(tr("Tesseract would not start with the models in %s"), {failure.folder});
    case ocr::OpenError::NoModule:
        return Fill(tr("the picture reader cannot be loaded: %s"), {failure.folder});
    case ocr::OpenError::NoRecognition:
    case ocr::OpenError::None:
        break;
    }
    return tr("this build of korvena-cli reads no pictures");
}

// One worker's reading of one picture; `recognizer` is the worker's own, opened at its first
// picture.
PictureResult readPicture(std::string name, const std::vector<unsigned char> &bytes,
                          std::unique_ptr<ocr::Recognizer> &recognizer, ocr::OpenFailure &failure)
{
    PictureResult result;
    result.name = std::move(name);
    if (!ocr::ReadsPictures()) {
        result.outcome = PictureResult::Outcome::NoRecognition;
        result.reason = tr("this build of korvena-cli reads no pictures");
        return result;
    }
    // Open is tried only while no failure is recorded: once it has stored one, each later picture
    // of this worker gets the same reason without another attempt.
    if (!recognizer && failure.error == ocr::OpenError::None)
        recognizer = ocr::Recognizer::Open(failure);
    if (!recognizer) {
        result.outcome = PictureResult::Outcome::Failed;
        result.reason = openFailure(failure);
        return result;
    }
    ocr::Reading reading;
    if (!recognizer->read(bytes, reading)) {
        result.outcome = PictureResult::Outcome::Failed;
        result.reason = tr("the picture cannot be decoded");
        return result;
    }
    const ocr::Label label = ocr::ReadLabel(reading);
    if (label.unclear)
        result.outcome = PictureResult::Outcome::Unclear;
    for (const ocr::LabelMention &mention : label.mentions) {
        // A negative value becomes 0 before the cast, as -3 would otherwise wrap to 4294967293.
        const auto side = [](int v) { return static_cast<std::uint32_t>(std::max(v, 0)); };
        // The confidence goes from percent to 0 to 1, rounded to three decimals: 87.46 gives
        // 874.6, then 875, then 0.875.
        result.mentions.push_back(
            {mention.text, mention.code.text(), mention.record,
             Box{side(mention.box.x), side(mention.box.y), side(mention.box.width),
                 side(mention.box.height)},
             std::round(std::clamp(double(mention.confidence), 0.0, 100.0) * 10) / 1000});
    }
    return result;
}

} // namespace

bool OpensPicture(std::span<const unsigned char> head, bool more, bool *undecided)
{
    if (undecided)
        *undecided = false;
    if (!ocr::PictureKind(head).empty())
        return true;
    if (!more || head.size() >= ocr::kSniffSize)
        return false;
    // Too few bytes yet: undecided while they begin like a signature.
    for (const std::string_view start : kSignatureStarts) {
        // Only the bytes both sides have are compared: "GI" agrees with "GIF8" over two bytes, and
        // an empty head agrees at once, so both stay undecided.
        const std::size_t n = std::min(head.size(), start.size());
        // The cast matters where char is signed: the signature's 0x89 would be -119 there and
        // never equal the byte 137.
        if (std::equal(
                head.begin(), head.begin() + long(n), start.begin(),
                [](unsigned char a, char b) { return a == static_cast<unsigned char>(b); })) {
            if (undecided)
                *undecided = true;
            return false;
        }
    }
    return false;
}

MentionOut PrintedMention(const PictureResult &picture, const PictureMention &mention)
{
    MentionOut out{};
    out.file = picture.name;
    out.box = mention.box;
    out.confidence = mention.confidence;
    out.text = mention.text;
    out.record = mention.record;
    // A lettered code the catalogue lacks is reported as its family, as in a text.
    out.code = mention.record ? mention.record->code : std::string_view(mention.code);
    // The code as read stays beside the record's, so the two differ when a family's record stands
    // in.
    out.number = mention.code;
    return out;
}

bool ReadHead(std::FILE *stream, std::vector<unsigned char> &head, std::size_t least)
{
    for (;;) {
        // A small file comes in one read.
        const std::size_t had = head.size();
        // With `least` 10000 and an empty head this asks for 10000 bytes; with 4096 held and
        // `least` 5000 it asks for 4096, not 904.
        const std::size_t want = std::max<std::size_t>(4096, least > had ? least - had : 0);
        head.resize(had + want);
        const long got = ReadSome(stream, head.data() + had, want);
        // Cuts the head back to what really came; on an error the bytes from before stay.
        head.resize(had + static_cast<std::size_t>(std::max(got, 0L)));
        if (got < 0)
            return false;
        bool undecided = false;
        OpensPicture(head, got > 0, &undecided);
        // Only a read of 0 bytes counts as the end, and then the head may be shorter than `least`.
        if (got == 0 || (!undecided && head.size() >= least))
            return true;
    }
}

bool ReadAll(std::FILE *stream, std::vector<unsigned char> &bytes)
{
    unsigned char buffer[64 * 1024];
    for (;;) {
        const long got = ReadSome(stream, buffer, sizeof buffer);
        // 0 is the end and a negative count an error; what came before an error stays in `bytes`.
        if (got <= 0)
            return got == 0;
        bytes.insert(bytes.end(), buffer, buffer + got);
    }
}

// The workers and the queue of pictures. Each queued picture has its place in `results`, in
// the order queued; the workers take pictures from `waiting` as they become free.
struct PictureReader::Pool
{
    struct Job
    {
        std::string name;
        std::vector<unsigned char> bytes;
        std::promise<PictureResult> result;
    };

    explicit Pool(unsigned count) : jobs(std::max(count, 1u)) {}

    // Pictures not yet begun are dropped: nobody waits for them any more.
    ~Pool()
    {
        {
            std::lock_guard lock(mutex);
            closing = true;
            waiting.clear();
        }
        // The flag was set under the mutex, so no worker can miss it between its check and its
        // sleep. A picture already being read is finished before join returns.
        wake.notify_all();
        for (std::thread &worker : workers)
            worker.join();
    }

    void work()
    {
        // Both outlive the single picture, so a worker opens its recogniser once and remembers a
        // failure to do so.
        std::unique_ptr<ocr::Recognizer> recognizer;
        ocr::OpenFailure failure;
        for (;;) {
            Job job;
            {
                std::unique_lock lock(mutex);
                wake.wait(lock, [&] { return closing || !waiting.empty(); });
                // The wait ends with an empty queue only when closing.
                if (waiting.empty())
                    return;
                job = std::move(waiting.front());
                waiting.pop_front();
            }
            try {
                job.result.set_value(
                    readPicture(std::move(job.name), job.bytes, recognizer, failure));
            } catch (...) {
                // Handed to whoever calls next(); an exception leaving the thread's function would
                // end the program.
                job.result.set_exception(std::current_exception());
            }
        }
    }

    // The upper limit of workers, not how many have started.
    unsigned jobs;
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<Job> waiting;
    bool closing = false;
    std::vector<std::thread> workers;
    std::deque<std::future<PictureResult>> results;
};

PictureReader::PictureReader(unsigned jobs) : pool_(std::make_unique<Pool>(jobs))
{
    ocr::LoadRecognition(); // here, before the workers start
}

PictureReader::~PictureReader() = default;

void PictureReader::add(std::string name, std::vector<unsigned char> bytes)
{
    Pool::Job job{std::move(name), std::move(bytes), {}};
    // The future must be taken before the job moves into the queue, where a worker may take it at
    // once.
    pool_->results.push_back(job.result.get_future());
    {
        std::lock_guard lock(pool_->mutex);
        pool_->waiting.push_back(std::move(job));
    }
    // A worker more while pictures wait and the limit allows.
    if (pool_->workers.size() < pool_->jobs && pool_->workers.size() < pool_->results.size())
        pool_->workers.emplace_back([pool = pool_.get()] { pool->work(); });
    pool_->wake.notify_one();
}

std::size_t PictureReader::pending() const
{
    return pool_->results.size();
}

bool PictureReader::full() const
{
    // Results read but not yet taken count too, which bounds memory: with 3 jobs it is full at 6.
    return pool_->results.size() >= 2 * std::size_t(pool_->jobs);
}

PictureResult PictureReader::next()
{
    // Needs pending() above 0, as front() of an empty deque is undefined.
    std::future<PictureResult> result = std::move(pool_->results.front());
    pool_->results.pop_front();
    // Blocks until the worker is done and rethrows what the reading threw; the entry is already
    // gone, so the following call moves on.
    return result.get();
}

} // namespace korvena::cli
