#pragma once
// Start-up work (painting the pictures, synthesising the sounds) done on a few worker threads
// while the rest of the game starts. Whoever needs a result first gets it at once: a job no
// worker has taken yet runs on the caller's thread, one a worker is on is waited for. Either
// way the result is the same, so nothing that reads it can tell who made it.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace hd {

class BackgroundJob {
public:
    BackgroundJob() = default;
    virtual ~BackgroundJob() = default;
    BackgroundJob(const BackgroundJob&) = delete;
    BackgroundJob& operator=(const BackgroundJob&) = delete;

    // Runs the job on this thread unless someone has begun it; true if it ran here.
    bool runIfWaiting();
    // Returns once the job is done, running it here if nobody has begun it. What the job threw
    // is thrown again here.
    void finish();
    bool done() const { return state_.load(std::memory_order_acquire) == kDone; }
    // When it was done; only once done().
    std::chrono::steady_clock::time_point doneAt() const { return doneAt_; }

protected:
    virtual void make() = 0;
    void markDone() { state_.store(kDone, std::memory_order_release); } // for a ready result

private:
    enum : int { kWaiting, kRunning, kDone };
    std::atomic<int> state_{kWaiting};
    std::mutex mutex_;
    std::condition_variable doneSignal_;
    std::exception_ptr error_;
    std::chrono::steady_clock::time_point doneAt_;
};

// A value made once by a job: `get()` waits for it (or makes it here).
template <class T> class Later final : public BackgroundJob {
public:
    explicit Later(std::function<T()> make) : make_(std::move(make)) {}
    static std::shared_ptr<Later> ready(T value) {
        auto l = std::make_shared<Later>(nullptr);
        l->value_ = std::move(value);
        l->markDone();
        return l;
    }
    const T& get() {
        finish();
        return value_;
    }

private:
    void make() override {
        value_ = make_();
        make_ = nullptr;
    }
    std::function<T()> make_;
    T value_{};
};

// Jobs waiting their turn, and the worker threads that take them in the order given. With no
// workers (a browser page has one thread) the jobs wait for `runFor`, which the loop calls
// after each frame, or for whoever needs them first. The workers stop when the queue goes,
// each after the job it is on, and are joined; jobs nobody began are left undone.
class JobQueue {
public:
    explicit JobQueue(unsigned workers);
    ~JobQueue();
    JobQueue(const JobQueue&) = delete;
    JobQueue& operator=(const JobQueue&) = delete;

    void post(const std::vector<std::shared_ptr<BackgroundJob>>& jobs);
    // Runs waiting jobs on this thread, in order, until none is left or `budget` has passed
    // (at least one, so a long job cannot starve the rest); true while any are left.
    bool runFor(std::chrono::steady_clock::duration budget);

private:
    void work();

    unsigned workers_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::shared_ptr<BackgroundJob>> queue_; // waiting for a worker
    std::vector<std::thread> threads_;
    bool stopping_ = false;
};

// Hands jobs to the process's queue: a few workers, none in a browser. Work that may run on a
// worker must not lean on function statics that have destructors: those may be gone by the
// time the workers stop.
void runInBackground(const std::vector<std::shared_ptr<BackgroundJob>>& jobs);
// Runs the process's waiting jobs on this thread for up to `budget` (see JobQueue::runFor).
bool runBackgroundFor(std::chrono::steady_clock::duration budget);

} // namespace hd
