// The loop modes and shuffle on the real engine, checked against what the recording heard.
#include "engine_fixture.h"

namespace ksr::test {
namespace {

using LoopShufflePlayTest = EnginePlayerTest;

std::vector<double> Pitches(const std::vector<ToneRun>& runs) {
    std::vector<double> hz;
    for (const ToneRun& r : runs) hz.push_back(r.hz);
    return hz;
}

// The entry plays again at its end, from its start, and the next entry is never reached.
TEST_F(LoopShufflePlayTest, LoopTrackPlaysTheEntryAgainFromItsStart) {
    // Two pitches in the entry, so each new start is heard as the first again.
    const std::string a = dir.file("a.wav"), b = dir.file("b.wav");
    MakeAudio(a, AudioFormat::Wav, {{440, 0.5}, {660, 0.5}});
    MakeTone(b, AudioFormat::Wav, 880, 1.0);
    StartPlayer(true);
    AddEntries({a, b});
    form().Player.SetLoop(LoopMode::Track);

    Recorder recorder(pulse());
    ASSERT_TRUE(recorder.start());
    DoubleClickEntry(0);
    const Recording r = StopOnceHeard(recorder, {440, 660, 880}, 5, 0.3, 15);

    EXPECT_TRUE(reports.isEmpty()) << Reports();
    EXPECT_EQ(Selected(), 0);
    const std::vector<ToneRun> runs = ToneRuns(r, {440, 660, 880});
    ASSERT_GE(runs.size(), 5u) << Describe(runs);
    const std::vector<double> heard = Pitches(runs);
    EXPECT_EQ(std::vector<double>(heard.begin(), heard.begin() + 5), (std::vector<double>{440, 660, 440, 660, 440}))
        << Describe(runs);
    // Each pass heard whole.
    for (size_t i = 0; i < 4; ++i) EXPECT_GT(runs[i].seconds(), 0.4) << Describe(runs);
}

// Without loop the player stops after the last entry, rewound, and nothing more is heard.
TEST_F(LoopShufflePlayTest, LoopNoneStopsAfterTheLastEntry) {
    const std::string a = dir.file("a.wav"), b = dir.file("b.mp3");
    MakeTone(a, AudioFormat::Wav, 440, 0.8);
    MakeTone(b, AudioFormat::Mp3Cbr, 660, 0.8);
    StartPlayer(true);
    AddEntries({a, b});
    form().Player.SetLoop(LoopMode::None);

    Recorder recorder(pulse());
    ASSERT_TRUE(recorder.start());
    DoubleClickEntry(0);
    ASSERT_TRUE(WaitUntil([&] { return Selected() == 1; }, 10)) << Reports();
    ASSERT_TRUE(WaitUntil([&] { return engine->Mode() != ModePlaying; }, 10)) << "never stopped";
    // Time for a wrap to the first entry to be heard, were there one.
    const Recording r = StopOnceHeard(recorder, {440, 660}, 3, 0.3, 3);

    EXPECT_TRUE(reports.isEmpty()) << Reports();
    const std::vector<ToneRun> runs = ToneRuns(r, {440, 660});
    EXPECT_EQ(Pitches(runs), (std::vector<double>{440, 660})) << Describe(runs);
    for (const ToneRun& run : runs) EXPECT_GT(run.seconds(), 0.65) << Describe(runs);
    EXPECT_EQ(Selected(), 1);
    EXPECT_EQ(engine->Position(), 0);
    EXPECT_EQ(form().Player.Position.Position(), 0);
    EXPECT_EQ(engine->Mode(), ModeStopped);
}

// Shuffled, each of the entries is heard once in each pass, each through to its end, and the
// second pass follows the first without a gap.
TEST_F(LoopShufflePlayTest, ShuffleHearsEachEntryOncePerPass) {
    const std::vector<double> tones{440, 660, 880};
    std::vector<std::string> files;
    for (double hz : tones) {
        files.push_back(dir.file(std::to_string(int(hz)) + ".wav"));
        MakeTone(files.back(), AudioFormat::Wav, hz, 0.7);
    }
    StartPlayer(true);
    AddEntries(files);
    form().Player.SetShuffle(true);

    Recorder recorder(pulse());
    ASSERT_TRUE(recorder.start());
    DoubleClickEntry(0);
    const Recording r = StopOnceHeard(recorder, tones, 6, 0.5, 20);

    EXPECT_TRUE(reports.isEmpty()) << Reports();
    const std::vector<ToneRun> runs = ToneRuns(r, tones);
    ASSERT_GE(runs.size(), 6u) << Describe(runs);
    EXPECT_EQ(runs[0].hz, 440) << "the entry double-clicked first; " << Describe(runs);
    for (size_t pass = 0; pass < 2; ++pass) {
        std::vector<double> heard;
        for (size_t i = 0; i < 3; ++i) heard.push_back(runs[pass * 3 + i].hz);
        std::sort(heard.begin(), heard.end());
        EXPECT_EQ(heard, tones) << "pass " << pass << ": " << Describe(runs);
    }
    for (size_t i = 0; i < 5; ++i) EXPECT_GT(runs[i].seconds(), 0.55) << Describe(runs);
}

}  // namespace
}  // namespace ksr::test
