// The end of one track runs on into the next without a gap, and always into the entry the
// monitor would open: also after a double-click, a delete, a wrap, and with one entry.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <stdexcept>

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

// One entry of a playlist of tones: how its file is made, sounding hz for `seconds`.
struct Entry {
    const char* kind;
    std::function<void(const std::string& path, double hz, double seconds)> make;
    double maxGap;  // seconds of silence allowed where it meets another: none where the format is sample-exact
};

constexpr double kSampleExact = 0.002;  // a zero crossing or two below the silence level
constexpr double kCoded = 0.020;

Entry Coded(const char* kind, AudioFormat format, double maxGap = kCoded, int rate = kMediaRate, int channels = 2) {
    return {kind,
            [=](const std::string& path, double hz, double seconds) {
                MakeAudio(path, format, {ToneSegment{hz, seconds, 0.5, false}}, rate, channels);
            },
            maxGap};
}

const std::vector<Entry>& Entries() {
    static const std::vector<Entry> entries = {
        Coded("wav", AudioFormat::Wav, kSampleExact),
        {"mp3",
         [](const std::string& path, double hz, double seconds) {
             MakeTone(path + ".src.wav", AudioFormat::Wav, hz, seconds);
             LameMp3(path + ".src.wav", path);
         },
         kCoded},
        Coded("wma", AudioFormat::Wma),
        Coded("flac", AudioFormat::Flac, kSampleExact),
        Coded("ogg", AudioFormat::Vorbis),
        Coded("opus", AudioFormat::Opus),
        Coded("m4a", AudioFormat::M4a),
        // Bare ADTS frames keep no record of the padding of their last frame (up to 1023
        // samples, here 956): what is left of it is heard; held at that.
        Coded("aac", AudioFormat::Aac, 0.025),
        Coded("aiff", AudioFormat::Aiff, kSampleExact),
        {"mid",
         [](const std::string& path, double hz, double seconds) {
             // A square lead: at once at full strength, its strongest partial its key's own.
             MakeMidi(path, {hz < 550 ? 69 : hz < 770 ? 76 : 81}, int(seconds * 1000), 80);
         },
         kCoded},
        // Big-endian: the engine reads a plain copy made for it.
        {"wav as a copy",
         [](const std::string& path, double hz, double seconds) {
             std::string out;
             ASSERT_EQ(RunCommand({"sox", "-D", "-n", "-r", "44100", "-c", "2", "-b", "16", "-B", "-t", "wav", path, "synth",
                                   std::to_string(seconds), "sine", std::to_string(hz), "vol", "0.5"},
                                  &out),
                       0)
                 << out;
         },
         kSampleExact},
        // Bytes left after the data: the engine reads it as a stream.
        {"wav as a stream",
         [](const std::string& path, double hz, double seconds) {
             MakeTone(path, AudioFormat::Wav, hz, seconds);
             std::ofstream(path, std::ios::binary | std::ios::app) << "xyz";
         },
         kSampleExact},
        // A change of rate and channels on the way.
        Coded("flac, 48 kHz mono", AudioFormat::Flac, kSampleExact, 48000, 1),
        Coded("wma, 32 kHz", AudioFormat::Wma, kCoded, 32000, 2),
    };
    return entries;
}

const Entry& EntryOf(const std::string& kind) {
    for (const Entry& e : Entries())
        if (kind == e.kind) return e;
    throw std::runtime_error("no entry kind " + kind);
}

// Each list of tones played from its first entry: every change is heard without a silence longer
// than the entry's format allows, and no entry loses its sound.
TEST_F(GaplessTest, EveryFormatJoinsTheNextOneWithoutAGap) {
    std::vector<std::vector<std::string>> lists;
    for (const Entry& e : Entries())
        if (std::string(e.kind).find(',') == std::string::npos) lists.push_back({e.kind, e.kind});
    lists.push_back({"mp3", "flac, 48 kHz mono", "wma, 32 kHz"});
    lists.push_back({"opus", "wav", "ogg"});
    lists.push_back({"m4a", "wav"});
    lists.push_back({"aac", "wma"});
    for (const auto& kinds : lists) {
        std::string name;
        for (const auto& k : kinds) name += (name.empty() ? "" : " -> ") + k;
        SCOPED_TRACE(name);
        const double tones[] = {440, 660, 880};
        std::vector<std::string> paths;
        std::vector<double> heard;
        for (size_t i = 0; i < kinds.size(); ++i) {
            paths.push_back(dir.file("e" + std::to_string(i)));
            EntryOf(kinds[i]).make(paths.back(), tones[i], 1.0);
            heard.push_back(tones[i]);
        }
        GstMediaDevice alone;
        alone.SetFileName(QByteArray(paths.back().c_str()));
        alone.Open();
        const int lastLength = alone.Length();
        alone.Close();

        // One play of the list: what was wrong with it, or nothing.
        auto play = [&]() -> std::string {
            std::ostringstream wrong;
            StartPlayer(true);
            AddEntries(paths);
            Recorder recorder(pulse());
            if (!recorder.start()) return "the recorder did not start";
            DoubleClickEntry(0);
            const int last = int(paths.size()) - 1;
            if (!WaitUntil([&] { return Selected() == last && engine->Position() > 300; }, 10))
                return "the last entry was not reached: " + Reports();
            const Recording r = StopOnceHeard(recorder, heard, paths.size(), 0.5);
            if (!reports.isEmpty()) wrong << "reports: " << Reports() << "\n";
            // Taken over running, it has the length it has on its own.
            if (form().TrackBar1->Max() != lastLength)
                wrong << "length " << form().TrackBar1->Max() << " taken over, " << lastLength << " alone\n";
            // A recording stopped late also holds the wrap to the first entry: what counts is the list.
            const std::vector<ToneRun> runs = ToneRuns(r, heard);
            if (runs.size() < paths.size()) return wrong.str() + "runs heard: " + Describe(runs);
            for (size_t i = 1; i < paths.size(); ++i) {
                if (runs[i].hz != heard[i]) wrong << "entry " << i << " out of order: " << Describe(runs) << "\n";
                const double gap = LongestSilence(r, runs[i - 1].from + 0.1, runs[i].to - 0.1);
                std::printf("gap %s -> %s: %.1f ms\n", kinds[i - 1].c_str(), kinds[i].c_str(), gap * 1000);
                const double allowed = std::max(EntryOf(kinds[i - 1]).maxGap, EntryOf(kinds[i]).maxGap);
                if (gap > allowed)
                    wrong << kinds[i] << " after " << kinds[i - 1] << ": " << gap * 1000 << " ms of silence\n";
                if (runs[i - 1].seconds() <= 0.8) wrong << "entry " << i - 1 << " cut short: " << Describe(runs) << "\n";
            }
            return wrong.str();
        };
        std::string wrong = play();
        TearDown();
        SetUp();
        // A loaded machine can starve the sound server once; a join that fails twice is the player's.
        if (!wrong.empty()) {
            std::printf("%s: once more, after: %s", name.c_str(), wrong.c_str());
            wrong = play();
            TearDown();
            SetUp();
        }
        EXPECT_EQ(wrong, "");
    }
}

// When `hz` first holds over `other` for 30 ms, at or after `from` (seconds; -1: never): the
// ragged edge where a sound begins counts for nothing.
double ToneTakesOver(const Recording& r, double hz, double other, double from) {
    const auto holds = [&](double t) {
        const double a = Amplitude(r, hz, t, t + 0.01);
        return a > 0.1 && a > Amplitude(r, other, t, t + 0.01);
    };
    for (double t = from; t + 0.04 <= r.seconds(); t += 0.0025)
        if (holds(t) && holds(t + 0.01) && holds(t + 0.02)) return t + 0.005;
    return -1;
}

// A seek in an entry taken over running, whose decoder's delay was cut where it joined, lands
// where a seek in the same file opened alone does, and both where asked: the decoder puts its
// delay in front again after a seek. The entry: low tone, high from 1 s to 3 s, low to 4 s; how
// long the high tone is heard after a seek to 1.5 s tells where it began. A wav, without any
// delay, shows what the measure itself is off by.
TEST_F(GaplessTest, ASeekInAnEntryTakenOverLandsWhereItDoesInTheFileAlone) {
    for (const AudioFormat format : {AudioFormat::Wav, AudioFormat::Wma, AudioFormat::M4a, AudioFormat::Aac}) {
        SCOPED_TRACE(Extension(format));
        const std::string a = dir.file("a.wav"), b = dir.file(std::string("b") + Extension(format));
        MakeTone(a, AudioFormat::Wav, 440, 0.6);
        MakeAudio(b, format, {{330, 1.0}, {990, 2.0}, {330, 1.0}});
        double heardHigh[2] = {-1, -1};
        for (const bool takenOver : {false, true}) {
            SCOPED_TRACE(takenOver ? "taken over" : "alone");
            StartPlayer(true);
            AddEntries({a, b});
            DoubleClickEntry(takenOver ? 0 : 1);
            ASSERT_TRUE(WaitUntil(
                [&] { return Selected() == 1 && engine->Mode() == ModePlaying && engine->Position() > 200; }, 8))
                << Reports();
            form().BitBtn3Click();
            ASSERT_TRUE(WaitUntil([&] { return engine->Mode() == ModePaused; }, 5));
            form().Player.SeekTo(1500);
            Recorder recorder(pulse());
            ASSERT_TRUE(recorder.start());
            form().BitBtn1Click();
            const Recording r = StopOnceHeard(recorder, {990, 330}, 2, 0.3);
            EXPECT_TRUE(reports.isEmpty()) << Reports();
            const double start = SoundStart(r);
            ASSERT_GE(start, 0) << "nothing was heard after the seek";
            EXPECT_GT(Amplitude(r, 990, start + 0.015, start + 0.035), 0.1) << "playback began elsewhere";
            const double low = ToneTakesOver(r, 330, 990, start);
            ASSERT_GT(low, start) << Describe(ToneRuns(r, {990, 330}));
            heardHigh[takenOver] = low - start;
            TearDown();
            SetUp();
        }
        std::printf("%s: high tone heard %.1f ms after a seek alone, %.1f ms taken over\n", Extension(format),
                    heardHigh[0] * 1000, heardHigh[1] * 1000);
        EXPECT_NEAR(heardHigh[1], heardHigh[0], 0.012);
        EXPECT_NEAR(heardHigh[0], 1.5, 0.012);
    }
}

// Entries shorter than the engine's look ahead: each one is asked for its follower before the
// player has taken it over.
TEST_F(GaplessTest, VeryShortEntriesJoinAtEveryChange) {
    std::vector<std::string> paths;
    std::vector<double> heard;
    for (int i = 0; i < 8; ++i) {
        paths.push_back(dir.file("s" + std::to_string(i) + ".wav"));
        heard.push_back(i % 2 ? 660 : 440);
        MakeTone(paths.back(), AudioFormat::Wav, heard.back(), 0.3);
    }
    StartPlayer(true);
    AddEntries(paths);
    Recorder recorder(pulse());
    ASSERT_TRUE(recorder.start());
    DoubleClickEntry(0);
    ASSERT_TRUE(WaitUntil([&] { return Selected() == 7; }, 10)) << Reports();
    const Recording r = StopOnceHeard(recorder, {440, 660}, 8, 0.25);
    EXPECT_TRUE(reports.isEmpty()) << Reports();
    const std::vector<ToneRun> runs = ToneRuns(r, {440, 660});
    ASSERT_EQ(runs.size(), 8u) << Describe(runs);
    for (size_t i = 1; i < runs.size(); ++i) {
        const double gap = LongestSilence(r, runs[i - 1].from + 0.05, runs[i].to - 0.05);
        std::printf("gap short %zu -> %zu: %.1f ms\n", i, i + 1, gap * 1000);
        EXPECT_LE(gap, kSampleExact) << i << " -> " << i + 1 << ": " << Describe(runs);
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
