#pragma once
// Work done once: on a worker thread begun for it, or on the first thread that needs it before
// that; whoever needs it meanwhile waits for it. Header only, so that a module built apart from
// the program (the media engine's) uses the same mechanism.
#include <atomic>
#include <functional>
#include <future>
#include <mutex>
#include <thread>
#include <utility>

namespace ksr {

class StartOnce {
public:
    explicit StartOnce(std::function<void()> work) : work_(std::move(work)) {}
    StartOnce(const StartOnce&) = delete;
    StartOnce& operator=(const StartOnce&) = delete;

    // Begins the work on a worker thread unless it was begun. The object must outlive it.
    void InBackground() {
        std::promise<void> done;
        if (!Begin(done)) return;
        std::thread([this, done = std::move(done)]() mutable { Run(done); }).detach();
    }

    // Does the work on this thread unless it was begun; waits for it either way.
    void Ensure() {
        std::promise<void> done;
        if (Begin(done)) {
            Run(done);
            return;
        }
        Finish();
    }

    // Whether the work is over; never waits.
    bool Done() const { return done_.load(std::memory_order_acquire); }

    // Waits for the work if it was begun; begins nothing.
    void Finish() const {
        std::shared_future<void> wait;
        {
            std::lock_guard lock(gate_);
            wait = begun_;
        }
        if (wait.valid()) wait.wait();
    }

private:
    // True when this caller begins the work; it runs outside the gate, so Finish never blocks
    // another thread's Begin for its length.
    bool Begin(std::promise<void>& done) {
        std::lock_guard lock(gate_);
        if (begun_.valid()) return false;
        begun_ = done.get_future().share();
        return true;
    }

    void Run(std::promise<void>& done) {
        work_();
        done_.store(true, std::memory_order_release);
        done.set_value();
    }

    const std::function<void()> work_;
    mutable std::mutex gate_;
    std::shared_future<void> begun_;
    std::atomic<bool> done_{false};
};

}  // namespace ksr
