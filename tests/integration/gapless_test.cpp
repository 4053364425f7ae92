// The end of one track runs on into the next without a gap, and always into the entry the
// monitor would open: also after a double-click, a delete, a wrap, and with one entry.
#include <algorithm>
#include <cstdlib>

#include "engine_fixture.h"

namespace ksr::test {
namespace {

using GaplessTest = EnginePlayerTest;

// Longest stretch (seconds) in [from, to) where both channels are silent.
double LongestSilence(const Recording& r, double from, double to) {
    const size_t a = size_t(std::max(0.0, from) * r.rate);
    const size_t b = std::min(r.left.size(), size_t(std::max(0.0, to) * r.rate));
    size_t run = 0, best = 0;
    for (size_t i = a; i < b; ++i) {
        const bool quiet = std::abs(r.left[i]) < 300 && std::abs(r.right[i]) < 300;
        run = quiet ? run + 1 : 0;
        best = std::max(best, run);
    }
    return double(best) / r.rate;
}

// An mp3 as the lame encoder writes it, with its LAME tag stating delay and padding.
void LameMp3(const std::string& wav, const std::string& mp3) {
    std::string out;
    ASSERT_EQ(RunCommand({FindProgram("lame"), "--quiet", "-b", "192", wav, mp3}, &out), 0) << out;
}

TEST_F(GaplessTest, TheNextEntryFollowsWithoutAGapAndWithItsOwnExactLength) {
    for (const char* kind : {"wav", "mp3"}) {
        SCOPED_TRACE(kind);
        const std::string a = dir.file(std::string("a.") + kind), b = dir.file(std::string("b.") + kind);
        if (std::string(kind) == "wav") {
            MakeTone(a, AudioFormat::Wav, 440, 1.5);
            MakeTone(b, AudioFormat::Wav, 660, 1.5);
        } else {
            MakeTone(dir.file("a_src.wav"), AudioFormat::Wav, 440, 1.5);
            MakeTone(dir.file("b_src.wav"), AudioFormat::Wav, 660, 1.5);
            LameMp3(dir.file("a_src.wav"), a);
            LameMp3(dir.file("b_src.wav"), b);
        }
        GstMediaDevice alone;
        alone.SetFileName(QByteArray(b.c_str()));
        alone.Open();
        const int bLength = alone.Length();
        alone.Close();

        StartPlayer(true);
        AddEntries({a, b});
        Recorder recorder(pulse());
        ASSERT_TRUE(recorder.start());
        DoubleClickEntry(0);
        ASSERT_TRUE(WaitUntil([&] { return Selected() == 1 && engine->Position() > 500; }, 8)) << Reports();
        const Recording r = StopOnceHeard(recorder, {440, 660}, 2, 0.3);
        EXPECT_TRUE(reports.isEmpty()) << Reports();
        EXPECT_EQ(form().State.CurrentFile, QByteArray(b.c_str()));
        EXPECT_EQ(form().TrackBar1->Max(), bLength);

        const std::vector<ToneRun> runs = ToneRuns(r, {440, 660});
        ASSERT_GE(runs.size(), 2u) << Describe(runs);
        EXPECT_EQ(runs[0].hz, 440) << Describe(runs);
        EXPECT_EQ(runs[1].hz, 660) << Describe(runs);
        EXPECT_GT(runs[0].seconds(), 1.35) << Describe(runs);
        EXPECT_LE(LongestSilence(r, runs[0].from + 0.1, runs[1].to - 0.1), 0.020) << Describe(runs);
        TearDown();
        SetUp();
    }
}

TEST_F(GaplessTest, TheLastEntryRunsOnIntoTheFirst) {
    const std::string a = dir.file("a.wav"), b = dir.file("b.wav");
    MakeTone(a, AudioFormat::Wav, 440, 1.0);
    MakeTone(b, AudioFormat::Wav, 660, 1.0);
    StartPlayer(true);
    AddEntries({a, b});
    Recorder recorder(pulse());
    ASSERT_TRUE(recorder.start());
    DoubleClickEntry(1);
    ASSERT_TRUE(WaitUntil([&] { return Selected() == 0 && engine->Position() > 400; }, 8)) << Reports();
    const Recording r = StopOnceHeard(recorder, {440, 660}, 2, 0.25);
    const std::vector<ToneRun> runs = ToneRuns(r, {440, 660});
    ASSERT_GE(runs.size(), 2u) << Describe(runs);
    EXPECT_EQ(runs[0].hz, 660) << Describe(runs);
    EXPECT_EQ(runs[1].hz, 440) << Describe(runs);
    EXPECT_LE(LongestSilence(r, runs[0].from + 0.1, runs[1].to - 0.1), 0.020) << Describe(runs);
}

TEST_F(GaplessTest, WithOneEntryTheTrackEndsAndStaysAtItsStart) {
    const std::string a = dir.file("a.wav");
    MakeTone(a, AudioFormat::Wav, 440, 1.0);
    StartPlayer(true);
    AddEntries({a});
    Recorder recorder(pulse());
    ASSERT_TRUE(recorder.start());
    DoubleClickEntry(0);
    ASSERT_TRUE(WaitUntil([&] { return engine->Position() > 300; }, 5));
    ASSERT_TRUE(WaitUntil([&] { return engine->Mode() != ModePlaying; }, 5));
    Pass(1.0);
    const Recording r = recorder.stop();
    EXPECT_EQ(engine->Mode(), ModeStopped);
    EXPECT_EQ(form().TrackBar1->Position(), 0);
    const std::vector<ToneRun> runs = ToneRuns(r, {440});
    ASSERT_EQ(runs.size(), 1u) << Describe(runs);
    EXPECT_LT(Rms(r, runs[0].to + 0.1, r.seconds()), 0.003) << "played again after its end";
}

// The user changes the playlist near the end of entry `play`; the `expect` tones are heard one
// after the other and `never` not between them.
struct Change {
    const char* what;
    int play;
    int leftMs;  // how much of the track is left when the change is made
    bool doubleClickLast;  // else: delete the playing entry
    std::vector<double> expect;
    double never;
};

TEST_F(GaplessTest, AChangeNearTheEndDropsTheQueuedEntry) {
    // Entries 440, 660, 880. Deleting the playing entry leaves none selected: the first follows.
    const std::vector<Change> changes = {
        {"double-click on the last entry", 0, 150, true, {440, 880}, 660},
        {"delete of the playing entry, early", 1, 500, false, {660, 440}, 880},
        {"delete of the playing entry, late", 1, 60, false, {660, 440}, 880},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        const std::string a = dir.file("a.wav"), b = dir.file("b.wav"), d = dir.file("c.wav");
        MakeTone(a, AudioFormat::Wav, 440, 1.2);
        MakeTone(b, AudioFormat::Wav, 660, 1.2);
        MakeTone(d, AudioFormat::Wav, 880, 1.2);
        StartPlayer(true);
        AddEntries({a, b, d});
        Recorder recorder(pulse());
        ASSERT_TRUE(recorder.start());
        DoubleClickEntry(c.play);
        ASSERT_TRUE(WaitUntil(
            [&] { return engine->Mode() == ModePlaying && engine->Position() >= engine->Length() - c.leftMs; }, 5));
        if (c.doubleClickLast)
            DoubleClickEntry(2);
        else
            form().BitBtn16Click();
        const Recording r = StopOnceHeard(recorder, {440, 660, 880}, 2, 0.5);
        EXPECT_TRUE(reports.isEmpty()) << Reports();
        const std::vector<ToneRun> runs = ToneRuns(r, {440, 660, 880});
        ASSERT_GE(runs.size(), 2u) << Describe(runs);
        EXPECT_EQ(runs[0].hz, c.expect[0]) << Describe(runs);
        EXPECT_EQ(runs[1].hz, c.expect[1]) << Describe(runs);
        // Nothing of the dropped entry slipped out between the two, not even a moment of it.
        EXPECT_LT(Amplitude(r, c.never, runs[0].to - 0.1, runs[1].from + 0.1), 0.01) << Describe(runs);
        TearDown();
        SetUp();
    }
}

}  // namespace
}  // namespace ksr::test
