#pragma once
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

namespace ksr {

// Runs engine calls that may block (state changes, flushing seeks, teardown) in order on a
// thread of its own, so that the caller waits only as long as it chooses. A call that does not
// finish in time leaves the worker stuck: later calls fail at once, and Finish leaves the
// thread to end on its own.
class EngineWorker {
public:
    EngineWorker();
    ~EngineWorker();  // Finish with nothing more to do, unless Finish already ran
    EngineWorker(const EngineWorker&) = delete;
    EngineWorker& operator=(const EngineWorker&) = delete;

    // The result of task, or nothing when it did not finish within bound (or the worker is
    // stuck). The task must not capture anything of the caller's by reference: it may run on
    // after the caller gave up.
    template <class R>
    std::optional<R> Call(std::function<R()> task, std::chrono::milliseconds bound) {
        auto result = std::make_shared<std::optional<R>>();
        if (!Run([task = std::move(task), result] { *result = task(); }, bound)) return std::nullopt;
        return std::move(*result);
    }
    bool Run(std::function<void()> task, std::chrono::milliseconds bound);
    // Queues task behind the others without waiting for it; false when the worker is stuck.
    bool Post(std::function<void()> task);
    // True when every task handed over so far has finished.
    bool Idle() const;

    // Runs last as the final task and ends the thread; true when it ended within bound. When it
    // did not, the thread is detached and finishes (or hangs) without anyone waiting.
    bool Finish(std::function<void()> last, std::chrono::milliseconds bound);

    bool Stuck() const;

private:
    struct Shared;

    std::shared_ptr<Shared> shared_;
    std::thread thread_;
    bool finished_ = false;
};

}  // namespace ksr
