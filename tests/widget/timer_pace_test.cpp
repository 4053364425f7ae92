// The timers' pace: slow at rest, and woken at once by what changes without any input; a slower
// timer wakes nothing of its own.
#include <QGuiApplication>
#include <QScreen>
#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "platform/controls/timer.h"
#include "support/wait_until.h"

namespace ksr::test {
namespace {

class TimerPaceTest : public ::testing::Test {
protected:
    void SetUp() override {
        TTimer::SetPace([this] { return wanted; });
        timer = std::make_unique<TTimer>(nullptr, QStringLiteral("t"), 1);
        timer->OnTimer = [this] { ++ticks; };
        timer->SetEnabled(true);
    }
    void TearDown() override {
        timer.reset();
        TTimer::SetPace(nullptr);
    }

    TTimer::Pace wanted = TTimer::Pace::Rest;
    std::unique_ptr<TTimer> timer;
    int ticks = 0;
};

TEST_F(TimerPaceTest, AQuietProgramSlowsDownAndAScreenChangeWakesItAtOnce) {
    ASSERT_TRUE(WaitUntil([] { return TTimer::CurrentPace() == TTimer::Pace::Rest; }, 5));
    QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    emit screen->geometryChanged(screen->geometry());
    EXPECT_EQ(TTimer::CurrentPace(), TTimer::Pace::Full);
}

TEST_F(TimerPaceTest, APaceThatFellByItselfIsSeenAtFullRateFirst) {
    wanted = TTimer::Pace::Steady;
    ASSERT_TRUE(WaitUntil([] { return TTimer::CurrentPace() == TTimer::Pace::Steady; }, 5));
    // The track ends between two ticks: the next check finds the pace fallen to rest.
    wanted = TTimer::Pace::Rest;
    ASSERT_TRUE(WaitUntil([] { return TTimer::CurrentPace() != TTimer::Pace::Steady; }, 5));
    EXPECT_EQ(TTimer::CurrentPace(), TTimer::Pace::Full);
    // Ticks come at full rate now; the rest pace follows at a later check.
    const int before = ticks;
    ASSERT_TRUE(WaitUntil([&] { return ticks >= before + 3; }, 0.5));
    EXPECT_TRUE(WaitUntil([] { return TTimer::CurrentPace() == TTimer::Pace::Rest; }, 5));
}

// A slower timer ticks on the fastest one's wake-ups: while a track plays (100 ms ticks) one of
// 250 ms ticks on every third of them, in the same wake-up, never between two.
TEST_F(TimerPaceTest, ASlowerTimerTicksOnTheFastestOnesWakeUps) {
    std::vector<int> fastBetween;
    TTimer slow(nullptr, QStringLiteral("slow"), 250);
    slow.OnTimer = [&] { fastBetween.push_back(std::exchange(ticks, 0)); };
    slow.SetEnabled(true);
    wanted = TTimer::Pace::Steady;
    ASSERT_TRUE(WaitUntil([] { return TTimer::CurrentPace() == TTimer::Pace::Steady; }, 5));
    fastBetween.clear();
    ASSERT_TRUE(WaitUntil([&] { return fastBetween.size() >= 5; }, 10));
    // The first one counts from the moment of clearing; from there on it is every third.
    for (size_t i = 1; i < fastBetween.size(); ++i) EXPECT_EQ(fastBetween[i], 3) << "slow tick " << i;
}

// A tick of the fastest timer that opens a modal loop keeps it from ticking again until the loop
// ends: the slower ones tick on by themselves meanwhile.
TEST_F(TimerPaceTest, ASlowerTimerGoesOnWhileATickOfTheFastestWaitsInAModalLoop) {
    int slowTicks = 0;
    TTimer slow(nullptr, QStringLiteral("slow"), 250);
    slow.OnTimer = [&] { ++slowTicks; };
    slow.SetEnabled(true);
    bool heldUp = false, wentOn = false;
    timer->OnTimer = [&] {
        ++ticks;
        if (heldUp) return;
        heldUp = true;
        const int before = slowTicks;
        wentOn = WaitUntil([&] { return slowTicks >= before + 2; }, 10);
    };
    ASSERT_TRUE(WaitUntil([&] { return heldUp; }, 5));
    EXPECT_TRUE(wentOn);
}

}  // namespace
}  // namespace ksr::test
