// SPDX-License-Identifier: MIT
#include "search/pool.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace korvena::search {

// Runs queued jobs on threads started on demand. The destructor and queue() share one lock with
// the workers' loop, which guards the jobs, the closing flag and the idle count. A job goes in at
// the back, and a woken worker takes the front one. Closing drops waiting jobs, but those already
// running are joined.
struct WorkerPool::Queue
{
    std::mutex lock;
    std::condition_variable changed;
    std::deque<std::packaged_task<void()>> jobs;
    bool closing = false;
    std::vector<std::thread> workers;
    std::size_t idle = 0; // workers waiting for a job

    void work()
    {
        for (;;) {
            std::packaged_task<void()> job;
            {
                std::unique_lock<std::mutex> held(lock);
                ++idle;
                changed.wait(held, [&] { return closing || !jobs.empty(); });
                --idle;
                if (closing)
                    return;
                job = std::move(jobs.front());
                jobs.pop_front();
            }
            // Run without the lock, so that other workers can take jobs meanwhile.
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

void WorkerPool::queue(std::packaged_task<void()> task)
{
    {
        const std::lock_guard<std::mutex> held(queue_->lock);
        // A woken worker counts as idle until it holds the lock again: with one idle and two jobs
        // queued, 1 < 2 starts another thread.
        queue_->jobs.push_back(std::move(task));
        // Threads start as the work needs them, so that a few small files start none too many.
        if (queue_->workers.size() < threads_ && queue_->idle < queue_->jobs.size()) {
            try {
                queue_->workers.emplace_back([this] { queue_->work(); });
            } catch (const std::system_error &) {
                // No more than the running threads are tried for again; with none, each later job
                // tries for one.
                threads_ = std::max<unsigned>(static_cast<unsigned>(queue_->workers.size()), 1u);
            }
        }
        if (queue_->workers.empty()) {
            task = std::move(queue_->jobs.back());
            queue_->jobs.pop_back();
        }
    }
    // Valid only if taken back above, as moving a task into the queue empties it.
    if (task.valid())
        task();
    else
        queue_->changed.notify_one();
}

} // namespace korvena::search
