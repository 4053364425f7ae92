// The timers' pace: slow at rest, and woken at once by what changes without any input.
#include <QGuiApplication>
#include <QScreen>
#include <gtest/gtest.h>

#include <memory>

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

}  // namespace
}  // namespace ksr::test
