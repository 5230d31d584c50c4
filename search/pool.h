// SPDX-License-Identifier: MIT
//
// One pool of workers for every job of a search: texts (a batch of small ones at once), pieces
// of big texts and pictures. Jobs begin in the order they are added, each result comes back
// through its own future, and the searcher takes them in that order, so that the output is the
// order of the inputs whatever finishes first.
#pragma once

#include <functional>
#include <future>
#include <memory>
#include <type_traits>

namespace korvena::search {

class WorkerPool
{
public:
    // `threads`: the most that run at once (at least 1). They start as the work needs them.
    explicit WorkerPool(unsigned threads);
    ~WorkerPool(); // jobs not yet begun are dropped; their futures report a broken promise
    WorkerPool(const WorkerPool &) = delete;
    WorkerPool &operator=(const WorkerPool &) = delete;

    // Queues a job; its result comes through the future. Where the system refuses a thread
    // (ulimit -u, or no memory for one), the work goes on with the threads there are, and
    // with none at all on the calling thread, here and now.
    template <typename Job>
    auto add(Job job) -> std::future<std::invoke_result_t<Job &>>
    {
        using Result = std::invoke_result_t<Job &>;
        std::packaged_task<Result()> task(std::move(job));
        std::future<Result> result = task.get_future();
        queue(std::packaged_task<void()>([task = std::move(task)]() mutable { task(); }));
        return result;
    }

    unsigned threads() const { return threads_; }

private:
    void queue(std::packaged_task<void()> job);

    struct Queue;
    unsigned threads_;
    std::unique_ptr<Queue> queue_;
};

} // namespace korvena::search
