/*
 * Runs tasks one at a time, in queue order, on a thread that shares its state with the owner under
 * one mutex. Run and Post append a task and wake the thread; Run then waits for the finished count
 * to reach its own number, and marks the worker stuck for good if the bound passes first. Finish
 * appends the last task and closes the queue to others.
 */
#include "media/engine/engine_worker.h"

#include <condition_variable>
#include <deque>
#include <mutex>

namespace ksr {

struct EngineWorker::Shared {
    std::mutex mutex;
    std::condition_variable wake;  // the thread: a task or the end is there
    std::condition_variable done;  // the caller: a task finished
    std::deque<std::function<void()>> tasks;
    unsigned long long queued = 0, finished = 0;
    bool ending = false, ended = false, stuck = false;
};

EngineWorker::EngineWorker() : shared_(std::make_shared<Shared>()) {
    // The thread holds its own share, so a detached thread never outlives what it uses.
    thread_ = std::thread([shared = shared_] {
        std::unique_lock lock(shared->mutex);
        for (;;) {
            shared->wake.wait(lock, [&] { return !shared->tasks.empty() || shared->ending; });
            // The end counts only once the queue is empty, so tasks already queued, the last one
            // included, still run.
            if (shared->tasks.empty()) break;
            auto task = std::move(shared->tasks.front());
            shared->tasks.pop_front();
            lock.unlock();
            task();
            // Captures are destroyed outside the lock and before the task counts as finished.
            task = nullptr;
            lock.lock();
            ++shared->finished;
            shared->done.notify_all();
        }
        shared->ended = true;
        shared->done.notify_all();
    });
}

EngineWorker::~EngineWorker() {
    if (!finished_) Finish([] {}, std::chrono::milliseconds(2000));
}

bool EngineWorker::Run(std::function<void()> task, std::chrono::milliseconds bound) {
    std::unique_lock lock(shared_->mutex);
    if (shared_->stuck || shared_->ending) return false;
    shared_->tasks.push_back(std::move(task));
    // With two tasks queued before, this one is number 3 and done once finished reaches 3.
    const auto mine = ++shared_->queued;
    shared_->wake.notify_one();
    if (shared_->done.wait_for(lock, bound, [&] { return shared_->finished >= mine; })) return true;
    shared_->stuck = true;
    return false;
}

bool EngineWorker::Post(std::function<void()> task) {
    std::lock_guard lock(shared_->mutex);
    if (shared_->stuck || shared_->ending) return false;
    shared_->tasks.push_back(std::move(task));
    ++shared_->queued;
    shared_->wake.notify_one();
    return true;
}

bool EngineWorker::Idle() const {
    std::lock_guard lock(shared_->mutex);
    return shared_->finished >= shared_->queued;
}

bool EngineWorker::Finish(std::function<void()> last, std::chrono::milliseconds bound) {
    finished_ = true;
    bool ended;
    {
        std::unique_lock lock(shared_->mutex);
        // Queued even when stuck: it runs if the blocked task ever returns.
        shared_->tasks.push_back(std::move(last));
        shared_->ending = true;
        shared_->wake.notify_one();
        ended = shared_->done.wait_for(lock, bound, [&] { return shared_->ended; });
    }
    // Destroying a std::thread neither joined nor detached would terminate the program.
    if (ended)
        thread_.join();
    else
        thread_.detach();
    return ended;
}

bool EngineWorker::Stuck() const {
    std::lock_guard lock(shared_->mutex);
    return shared_->stuck;
}

}  // namespace ksr
