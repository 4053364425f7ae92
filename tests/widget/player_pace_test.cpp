// How fast the player's timers tick: at the full rate while something is held or dragged, slower
// while only a track plays, at rest once nothing moves, and at the full rate again on any input.
// Only upper bounds are put on tick counts: a loaded machine can make ticks late, never early.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

#include <memory>

#include "playback_fixture.h"
#include "support/wait_until.h"

namespace ksr::test {
namespace {

class PaceTest : public PlaybackFixture {
protected:
    void SetUp() override {
        PlaybackFixture::SetUp();
        StartPlayer(/*liveTimers=*/true);
        // Every tick of the monitor is counted on its way to the real handler.
        const std::function<void()> monitor = form().Timer1->OnTimer;
        form().Timer1->OnTimer = [this, monitor] {
            ++monitorTicks;
            monitor();
        };
    }
    static bool PaceBecomes(TTimer::Pace pace) {
        return WaitUntil([pace] { return TTimer::CurrentPace() == pace; }, 5);
    }
    // Lets ms pass without any input and returns how long it really took.
    static qint64 Quiet(int ms) {
        QElapsedTimer t;
        t.start();
        Pass(ms / 1000.0);
        return t.elapsed();
    }

    int monitorTicks = 0;
};

struct HeldCase {
    const char* name;
    int32_t PlayerState::*flag;
};

void PrintTo(const HeldCase& c, std::ostream* os) { *os << c.name; }

class HeldPaceTest : public PaceTest, public ::testing::WithParamInterface<HeldCase> {};

TEST_P(HeldPaceTest, SomethingHeldKeepsTheFullRateThroughAQuietSecond) {
    AddEntries({{"/m/a.mp3", 600000}});
    PlayEntry(0);
    form().State.*GetParam().flag = 1;
    Quiet(TTimer::kQuietBeforeSlowingMs + 600);
    EXPECT_EQ(TTimer::CurrentPace(), TTimer::Pace::Full);
    form().State.*GetParam().flag = 0;
    EXPECT_TRUE(PaceBecomes(TTimer::Pace::Steady)) << "let go, the playing track alone sets the pace";
}

INSTANTIATE_TEST_SUITE_P(Flags, HeldPaceTest,
                         ::testing::Values(HeldCase{"rewind", &PlayerState::RewindHeld},
                                           HeldCase{"forward", &PlayerState::ForwardHeld},
                                           HeldCase{"seek_drag", &PlayerState::SeekDragging},
                                           HeldCase{"volume_drag", &PlayerState::VolumeDragging},
                                           HeldCase{"window_drag", &PlayerState::WindowDragging}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

TEST_F(PaceTest, APlayingTrackTicksSteadilyAndAStoppedOneRests) {
    AddEntries({{"/m/a.mp3", 600000}});
    PlayEntry(0);
    ASSERT_TRUE(PaceBecomes(TTimer::Pace::Steady));
    monitorTicks = 0;
    const qint64 steadyMs = Quiet(500);
    EXPECT_LE(monitorTicks, steadyMs / TTimer::kSteadyIntervalMs + 2);

    Run([this] { form().BitBtn2Click(); });
    ASSERT_TRUE(PaceBecomes(TTimer::Pace::Rest));
    monitorTicks = 0;
    const qint64 restMs = Quiet(1500);
    EXPECT_LE(monitorTicks, restMs / TTimer::kRestIntervalMs + 2);
    EXPECT_EQ(TTimer::CurrentPace(), TTimer::Pace::Rest);
}

TEST_F(PaceTest, TicksNeverComeFasterThanTheResolution) {
    // Asked for every millisecond, at the full rate.
    TTimer fast(nullptr, QStringLiteral("fast"), 1);
    int fastTicks = 0;
    fast.OnTimer = [&] { ++fastTicks; };
    fast.SetEnabled(true);
    form().State.ForwardHeld = 1;  // keeps the full rate without any input
    const qint64 ms = Quiet(400);
    EXPECT_EQ(TTimer::CurrentPace(), TTimer::Pace::Full);
    EXPECT_GT(fastTicks, 0);
    EXPECT_LE(fastTicks, ms / TTimer::kResolutionMs + 2);
    EXPECT_LE(monitorTicks, ms / TTimer::kResolutionMs + 2);
}

struct InputCase {
    const char* name;
    std::function<std::unique_ptr<QEvent>()> make;
};

void PrintTo(const InputCase& c, std::ostream* os) { *os << c.name; }

class InputPaceTest : public PaceTest, public ::testing::WithParamInterface<InputCase> {};

TEST_P(InputPaceTest, InputBringsTheFullRateBackAtOnce) {
    ASSERT_TRUE(PaceBecomes(TTimer::Pace::Rest));
    std::unique_ptr<QEvent> e = GetParam().make();
    QCoreApplication::sendEvent(form().Panel7, e.get());
    EXPECT_EQ(TTimer::CurrentPace(), TTimer::Pace::Full);
    // Ticks come again well before a resting second would have brought one.
    monitorTicks = 0;
    EXPECT_TRUE(WaitUntil([this] { return monitorTicks >= 3; }, TTimer::kRestIntervalMs / 1000.0));
}

INSTANTIATE_TEST_SUITE_P(
    Events, InputPaceTest,
    ::testing::Values(
        InputCase{"mouse_move",
                  [] {
                      return std::make_unique<QMouseEvent>(QEvent::MouseMove, QPointF(2, 2), QPointF(2, 2),
                                                           Qt::NoButton, Qt::NoButton, Qt::NoModifier);
                  }},
        InputCase{"key_press",
                  [] { return std::make_unique<QKeyEvent>(QEvent::KeyPress, Qt::Key_F24, Qt::NoModifier); }},
        InputCase{"wheel",
                  [] {
                      return std::make_unique<QWheelEvent>(QPointF(2, 2), QPointF(2, 2), QPoint(), QPoint(0, 120),
                                                           Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
                  }}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

}  // namespace
}  // namespace ksr::test
