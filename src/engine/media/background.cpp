#include "media/background.h"

#include <algorithm>
#include <deque>
#include <thread>

namespace hd {

bool BackgroundJob::runIfWaiting() {
    int expected = kWaiting;
    if (!state_.compare_exchange_strong(expected, kRunning, std::memory_order_acq_rel))
        return false;
    try {
        make();
    } catch (...) {
        error_ = std::current_exception();
    }
    doneAt_ = std::chrono::steady_clock::now();
    {
        // Under the lock, so a waiter between its check and its sleep cannot miss the signal.
        std::lock_guard lock(mutex_);
        state_.store(kDone, std::memory_order_release);
    }
    doneSignal_.notify_all();
    return true;
}

void BackgroundJob::finish() {
    if (!done() && !runIfWaiting()) {
        std::unique_lock lock(mutex_);
        doneSignal_.wait(lock, [&] { return done(); });
    }
    if (error_) std::rethrow_exception(error_);
}

JobQueue::JobQueue(unsigned workers) : workers_(workers) {}

JobQueue::~JobQueue() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        queue_.clear();
    }
    wake_.notify_all();
    for (std::thread& t : threads_)
        t.join();
}

void JobQueue::post(const std::vector<std::shared_ptr<BackgroundJob>>& jobs) {
    {
        std::lock_guard lock(mutex_);
        queue_.insert(queue_.end(), jobs.begin(), jobs.end());
        // A few: the game's own thread goes on starting, and paints whatever it needs
        // before a worker gets to it.
        if (threads_.empty())
            for (unsigned i = 0; i < workers_; ++i)
                threads_.emplace_back([this] { work(); });
    }
    wake_.notify_all();
}

bool JobQueue::runFor(std::chrono::steady_clock::duration budget) {
    const auto until = std::chrono::steady_clock::now() + budget;
    for (bool first = true;; first = false) {
        std::shared_ptr<BackgroundJob> job;
        {
            std::lock_guard lock(mutex_);
            if (queue_.empty()) return false;
            if (!first && std::chrono::steady_clock::now() >= until) return true;
            job = std::move(queue_.front());
            queue_.pop_front();
        }
        // One its reader needed early is done already, and costs nothing.
        job->runIfWaiting();
    }
}

void JobQueue::work() {
    for (;;) {
        std::shared_ptr<BackgroundJob> job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
            if (stopping_) return;
            job = std::move(queue_.front());
            queue_.pop_front();
        }
        job->runIfWaiting();
    }
}

namespace {

JobQueue& processQueue() {
#ifdef __EMSCRIPTEN__
    static JobQueue q(0); // one thread in a page: the loop runs the jobs between frames
#else
    static JobQueue q(std::clamp(std::thread::hardware_concurrency(), 2u, 5u) - 1);
#endif
    return q;
}

} // namespace

void runInBackground(const std::vector<std::shared_ptr<BackgroundJob>>& jobs) {
    processQueue().post(jobs);
}

bool runBackgroundFor(std::chrono::steady_clock::duration budget) {
    return processQueue().runFor(budget);
}

} // namespace hd
