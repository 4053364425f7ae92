// The worker that keeps blocking engine calls off the caller's thread: results in order, a call
// that hangs costs its bound and leaves the worker refusing, and the thread ends once freed.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "media/engine/engine_worker.h"

namespace ksr {
namespace {

using std::chrono::milliseconds;

// A task that blocks until the test lets it go.
struct Gate {
    std::mutex mutex;
    std::condition_variable cv;
    bool open = false;
    void Wait() {
        std::unique_lock lock(mutex);
        cv.wait(lock, [&] { return open; });
    }
    void Open() {
        std::lock_guard lock(mutex);
        open = true;
        cv.notify_all();
    }
};

TEST(EngineWorkerTest, RunsCallsInOrderAndReturnsTheirResults) {
    EngineWorker worker;
    auto order = std::make_shared<std::vector<int>>();
    for (int i = 0; i < 5; ++i) {
        const auto result = worker.Call<int>([order, i] { order->push_back(i); return i * i; }, milliseconds(5000));
        ASSERT_TRUE(result.has_value());
        EXPECT_EQ(*result, i * i);
    }
    EXPECT_EQ(*order, (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_FALSE(worker.Stuck());
    auto last = std::make_shared<std::atomic<bool>>(false);
    EXPECT_TRUE(worker.Finish([last] { *last = true; }, milliseconds(5000)));
    EXPECT_TRUE(*last);
}

TEST(EngineWorkerTest, AHangingCallCostsItsBoundAndTheThreadEndsOnceFreed) {
    auto gate = std::make_shared<Gate>();
    auto later = std::make_shared<std::atomic<bool>>(false);
    auto last = std::make_shared<std::atomic<bool>>(false);
    {
        EngineWorker worker;
        EXPECT_FALSE(worker.Call<bool>([gate] { gate->Wait(); return true; }, milliseconds(50)).has_value());
        EXPECT_TRUE(worker.Stuck());
        // Refused at once, never run.
        EXPECT_FALSE(worker.Run([later] { *later = true; }, milliseconds(5000)));
        EXPECT_FALSE(worker.Finish([last] { *last = true; }, milliseconds(50)));
    }
    EXPECT_FALSE(*last);
    // Freed, the left thread runs what was queued before the end and stops by itself.
    gate->Open();
    for (int i = 0; i < 500 && !*last; ++i) std::this_thread::sleep_for(milliseconds(10));
    EXPECT_TRUE(*last);
    EXPECT_FALSE(*later);
}

TEST(EngineWorkerTest, DestroyedWithoutFinishStillEndsItsThread) {
    auto ran = std::make_shared<std::atomic<bool>>(false);
    {
        EngineWorker worker;
        EXPECT_TRUE(worker.Run([ran] { *ran = true; }, milliseconds(5000)));
    }
    EXPECT_TRUE(*ran);
}

}  // namespace
}  // namespace ksr
