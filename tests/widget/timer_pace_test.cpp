// The timers' pace: slow at rest, and woken at once by what changes without any input.
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QScreen>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "platform/controls/timer.h"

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
    // Runs the event loop until `done` holds, for at most `limitMs` (a bound, not a measure).
    bool RunUntil(const std::function<bool()>& done, int limitMs = 5000) {
        QElapsedTimer t;
        t.start();
        while (!done()) {
            if (t.elapsed() > limitMs) return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        return true;
    }

    TTimer::Pace wanted = TTimer::Pace::Rest;
    std::unique_ptr<TTimer> timer;
    int ticks = 0;
};

TEST_F(TimerPaceTest, AQuietProgramSlowsDownAndAScreenChangeWakesItAtOnce) {
    ASSERT_TRUE(RunUntil([] { return TTimer::CurrentPace() == TTimer::Pace::Rest; }));
    QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    emit screen->geometryChanged(screen->geometry());
    EXPECT_EQ(TTimer::CurrentPace(), TTimer::Pace::Full);
}

TEST_F(TimerPaceTest, APaceThatFellByItselfIsSeenAtFullRateFirst) {
    wanted = TTimer::Pace::Steady;
    ASSERT_TRUE(RunUntil([] { return TTimer::CurrentPace() == TTimer::Pace::Steady; }));
    // The track ends between two ticks: the next check finds the pace fallen to rest.
    wanted = TTimer::Pace::Rest;
    ASSERT_TRUE(RunUntil([] { return TTimer::CurrentPace() != TTimer::Pace::Steady; }));
    EXPECT_EQ(TTimer::CurrentPace(), TTimer::Pace::Full);
    // Ticks come at full rate now; the rest pace follows at a later check.
    const int before = ticks;
    ASSERT_TRUE(RunUntil([&] { return ticks >= before + 3; }, 500));
    EXPECT_TRUE(RunUntil([] { return TTimer::CurrentPace() == TTimer::Pace::Rest; }));
}

}  // namespace
}  // namespace ksr::test
