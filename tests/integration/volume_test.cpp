// The volume bar on the real output volume: what a click sets is what is heard, on the playing
// track at once and on the next track from its start.
#include "engine_fixture.h"
#include "support/playlist_helpers.h"

#include <QCursor>

namespace ksr::test {
namespace {

using VolumeBarTest = EnginePlayerTest;

// Where the tone at hz begins, to a few milliseconds, at or after `from`: the first 10 ms that
// hold half of its steady amplitude. The tracks may follow each other without a gap.
double Onset(const Recording& r, double hz, double steady, double from) {
    for (double t = std::max(0.0, from); t + 0.01 <= r.seconds(); t += 0.001)
        if (Amplitude(r, hz, t, t + 0.01) > steady / 2) return t;
    return -1;
}

TEST_F(VolumeBarTest, AClickAtTheLeftEndOfTheBarIsHeardOnThisTrackAndTheNext) {
    const std::string first = dir.file("first.wav"), second = dir.file("second.wav");
    MakeTone(first, AudioFormat::Wav, 440, 2.0, 0.5);
    MakeTone(second, AudioFormat::Wav, 660, 1.5, 0.5);
    StartPlayer(true);
    AddEntries({first, second});
    ASSERT_EQ(engineVolume.Read(), 0xFFFFFFFFu);

    Recorder recorder(pulse());
    ASSERT_TRUE(recorder.start());
    DoubleClickEntry(0);
    ASSERT_TRUE(WaitUntil([&] { return engine->Mode() == ModePlaying && engine->Position() >= 600; }, 5))
        << Reports();
    // The handler reads the cursor: at x = 11 in the title panel, the bar's left end.
    TForm1& f = form();
    QCursor::setPos(f.Left() + f.menu->x() + 11, f.Top() + f.menu->y() + f.Image9->y() + 4);
    SendMouse(f.Image9, QEvent::MouseButtonPress, Qt::LeftButton, QPoint(1, 4));
    SendMouse(f.Image9, QEvent::MouseButtonRelease, Qt::LeftButton, QPoint(1, 4));
    const uint32_t level = 18568;
    EXPECT_EQ(engineVolume.Read(), level | level << 16);
    EXPECT_EQ(f.Image10->x(), f.Image9->x() + 1 + 17);

    ASSERT_TRUE(WaitUntil([&] { return Selected() == 1; }, 6)) << Reports();
    EXPECT_TRUE(WaitUntil([&] { return engine->Mode() == ModePlaying && engine->Position() >= 1300; }, 5));
    const Recording r = StopOnceHeard(recorder, {440, 660}, 2, 1.0);
    EXPECT_TRUE(reports.isEmpty()) << Reports();
    // The monitor's ticks keep the thumb where the volume puts it.
    EXPECT_EQ(f.Image10->x(), f.Image9->x() + 1 + 17);
    EXPECT_EQ(engineVolume.Read(), level | level << 16);

    const std::vector<ToneRun> runs = ToneRuns(r, {440, 660});
    ASSERT_GE(runs.size(), 2u) << Describe(runs);
    ASSERT_EQ(runs[0].hz, 440) << Describe(runs);
    ASSERT_EQ(runs[1].hz, 660) << Describe(runs);
    ASSERT_GT(runs[0].seconds(), 1.7) << Describe(runs);
    const double expected = level / 65535.0;
    for (Channel c : {Channel::Left, Channel::Right}) {
        const double full = Amplitude(r, 440, runs[0].from + 0.1, runs[0].from + 0.5, c);
        ASSERT_GT(full, 0.4) << "the first second was not at full volume";
        const double after = Amplitude(r, 440, runs[0].to - 0.6, runs[0].to - 0.1, c);
        const double next = Amplitude(r, 660, runs[1].from + 0.1, runs[1].to - 0.1, c);
        // Also from the next track's first samples on.
        const double onset = Onset(r, 660, next, runs[1].from - 0.1);
        ASSERT_GE(onset, 0);
        const double nextStart = Amplitude(r, 660, onset + 0.01, onset + 0.11, c);
        EXPECT_NEAR(after / full, expected, expected * 0.03);
        EXPECT_NEAR(next / full, expected, expected * 0.03);
        EXPECT_NEAR(nextStart / full, expected, expected * 0.05);
    }
}

}  // namespace
}  // namespace ksr::test
