// Playing a playlist on the real engine: what is heard as the monitor moves from entry to entry,
// and how entries that cannot be played are met.
#include "engine_fixture.h"

namespace ksr::test {
namespace {

using PlaylistPlayTest = EnginePlayerTest;

// The indices the playlist selection passes through until `done`, each change noted once.
std::vector<int> FollowSelection(const std::function<int()>& selected,
                                 const std::function<bool(const std::vector<int>&)>& done, double seconds) {
    std::vector<int> seen{selected()};
    WaitUntil(
        [&] {
            if (selected() != seen.back()) seen.push_back(selected());
            return done(seen);
        },
        seconds);
    return seen;
}

TEST_F(PlaylistPlayTest, ThreeTonesPlayInOrderAndTheLastWrapsToTheFirst) {
    // Three types, so each advance also crosses from one kind of element to another.
    const std::string a = dir.file("a.wav"), b = dir.file("b.mp3"), c = dir.file("c.wma");
    MakeTone(a, AudioFormat::Wav, 440, 1.0);
    MakeTone(b, AudioFormat::Mp3Cbr, 660, 1.0);
    MakeTone(c, AudioFormat::Wma, 880, 1.0);
    StartPlayer(true);
    AddEntries({a, b, c});

    Recorder recorder(pulse());
    ASSERT_TRUE(recorder.start());
    DoubleClickEntry(0);
    ASSERT_EQ(Selected(), 0);
    const std::vector<int> wrapped{0, 1, 2, 0};
    const std::vector<int> seen = FollowSelection(
        [this] { return Selected(); }, [&](const std::vector<int>& s) { return s == wrapped; }, 20);
    ASSERT_EQ(seen, wrapped) << Reports();
    // Some of the first tone once more, then the recording ends.
    EXPECT_TRUE(WaitUntil([&] { return engine->Mode() == ModePlaying && engine->Position() > 500; }, 5));
    const Recording r = StopOnceHeard(recorder, {440, 660, 880}, 4, 0.35);

    EXPECT_TRUE(reports.isEmpty()) << Reports();
    const std::vector<ToneRun> runs = ToneRuns(r, {440, 660, 880});
    ASSERT_GE(runs.size(), 4u) << Describe(runs);
    EXPECT_EQ(runs[0].hz, 440) << Describe(runs);
    EXPECT_EQ(runs[1].hz, 660) << Describe(runs);
    EXPECT_EQ(runs[2].hz, 880) << Describe(runs);
    EXPECT_EQ(runs[3].hz, 440) << Describe(runs);
    // Each track was heard through, not cut short by the advance.
    for (int i = 0; i < 3; ++i) EXPECT_GT(runs[size_t(i)].seconds(), 0.85) << Describe(runs);
    EXPECT_GT(runs[3].seconds(), 0.3) << Describe(runs);
}

TEST_F(PlaylistPlayTest, AVbrMp3WithoutALengthHeaderAdvancesToTheNextEntry) {
    // Its length is written nowhere, and its first frames (silence) are far smaller than the
    // rest: a length guessed from them is much too long, and a position that never meets it
    // would stall the playlist here.
    const std::string vbr = dir.file("vbr.mp3"), next = dir.file("next.wav");
    MakeAudio(vbr, AudioFormat::Mp3Vbr, {{0, 0.4}, {523, 1.0}, {0, 0.3, 0.3, true}});
    MakeTone(next, AudioFormat::Wav, 784, 1.0);
    StartPlayer(true);
    AddEntries({vbr, next});

    Recorder recorder(pulse());
    ASSERT_TRUE(recorder.start());
    DoubleClickEntry(0);
    ASSERT_EQ(Selected(), 0);
    ASSERT_TRUE(WaitUntil([&] { return Selected() == 1; }, 10)) << "stalled on the VBR entry; " << Reports();
    EXPECT_EQ(form().State.CurrentFile, QByteArray(next.c_str()));
    EXPECT_TRUE(WaitUntil([&] { return engine->Mode() == ModePlaying && engine->Position() > 600; }, 5));
    const Recording r = StopOnceHeard(recorder, {523, 784}, 2, 0.45);

    EXPECT_TRUE(reports.isEmpty()) << Reports();
    const std::vector<ToneRun> runs = ToneRuns(r, {523, 784});
    ASSERT_GE(runs.size(), 2u) << Describe(runs);
    EXPECT_EQ(runs[0].hz, 523) << Describe(runs);
    EXPECT_GT(runs[0].seconds(), 0.85) << "the VBR track was cut short; " << Describe(runs);
    EXPECT_GT(Rms(r, runs[0].to + 0.05, runs[0].to + 0.2), 0.05) << "its noisy end was not heard";
    EXPECT_EQ(runs[1].hz, 784) << Describe(runs);
    EXPECT_GT(runs[1].seconds(), 0.4) << Describe(runs);
}

TEST_F(PlaylistPlayTest, EntriesThatCannotBePlayedAreReportedOnceAndThePlayerGoesOn) {
    const std::string missing = dir.file("missing.mp3"), junk = dir.file("junk.mp3"), good = dir.file("good.wav");
    MakeRandomBytes(junk, 64 * 1024, 7);
    MakeTone(good, AudioFormat::Wav, 660, 1.0);
    StartPlayer(true);
    AddEntries({missing, junk, good});

    // Each failed open is one report, and the ticks that follow add none.
    DoubleClickEntry(0);
    EXPECT_EQ(reports.size(), 1) << Reports();
    Pass(0.8);
    EXPECT_EQ(reports.size(), 1) << Reports();
    EXPECT_EQ(Selected(), 0);

    DoubleClickEntry(1);
    EXPECT_EQ(reports.size(), 2) << Reports();
    Pass(0.8);
    EXPECT_EQ(reports.size(), 2) << Reports();
    EXPECT_EQ(Selected(), 1);
    EXPECT_EQ(form().State.CurrentFile, QByteArray(junk.c_str()));

    // A good entry after them plays and is heard.
    Recorder recorder(pulse());
    ASSERT_TRUE(recorder.start());
    DoubleClickEntry(2);
    EXPECT_EQ(reports.size(), 2) << Reports();
    // At its end the playlist wraps to the missing file: that open fails once more, once.
    ASSERT_TRUE(WaitUntil([&] { return Selected() == 0; }, 8)) << Reports();
    Pass(0.8);
    const Recording r = StopOnceHeard(recorder, {660}, 1, 0.86);
    EXPECT_EQ(reports.size(), 3) << Reports();
    const std::vector<ToneRun> runs = ToneRuns(r, {660});
    ASSERT_EQ(runs.size(), 1u) << Describe(runs);
    EXPECT_GT(runs[0].seconds(), 0.85) << Describe(runs);
    EXPECT_FALSE(engine->IsOpen());
}

}  // namespace
}  // namespace ksr::test
