// What is heard: every type plays through the private sound server, pauses, seeks and ends.
#include <QElapsedTimer>

#include <cmath>

#include "device_fixture.h"
#include "platform/errors.h"

namespace ksr::test {
namespace {

struct HeardCase {
    const char* name;
    AudioFormat format;
    bool video;  // a wmv with the tone as its sound
    double hz;
};

void PrintTo(const HeardCase& c, std::ostream* os) { *os << c.name; }

class HeardTest : public SoundTest, public ::testing::WithParamInterface<HeardCase> {};

TEST_P(HeardTest, PlaysTheToneToItsEnd) {
    const HeardCase& c = GetParam();
    std::string path;
    if (c.video) {
        path = dir.file("tone.wmv");
        MakeVideo(path, 0x00FF00, 1.5, 160, 120, c.hz);
    } else {
        path = dir.file(std::string("tone") + Extension(c.format));
        MakeTone(path, c.format, c.hz, 1.5);
    }
    OpenFile(path);
    EXPECT_EQ(device->Mode(), ModeStopped);
    EXPECT_EQ(device->Position(), 0);
    const int length = device->Length();
    EXPECT_NEAR(length, 1500, 60);

    const Recording r = PlayToEndRecorded();
    const double start = SoundStart(r);
    ASSERT_GE(start, 0) << "nothing was heard";
    EXPECT_NEAR(ToneFrequency(r, start + 0.2, start + 1.2), c.hz, c.hz * 0.01);
    EXPECT_NEAR(ToneFrequency(r, start + 0.2, start + 1.2, Channel::Right), c.hz, c.hz * 0.01);
    // It played the element through, and stopped by itself at its very end.
    EXPECT_EQ(device->Mode(), ModeStopped);
    EXPECT_TRUE(device->StoppedByItself());
    EXPECT_EQ(device->Position(), length);
    EXPECT_EQ(device->Length(), length);
    EXPECT_GT(Rms(r, start + 1.2, start + 1.4), 0.1) << "the sound ended early";
}

INSTANTIATE_TEST_SUITE_P(Types, HeardTest,
                         ::testing::Values(HeardCase{"wav", AudioFormat::Wav, false, 440},
                                           HeardCase{"mp3_cbr", AudioFormat::Mp3Cbr, false, 523},
                                           HeardCase{"mp3_vbr", AudioFormat::Mp3Vbr, false, 587},
                                           HeardCase{"mp3_xing", AudioFormat::Mp3Xing, false, 622},
                                           HeardCase{"wma", AudioFormat::Wma, false, 660},
                                           HeardCase{"wmv", AudioFormat::Wma, true, 784}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

using MidiTest = SoundTest;

TEST_F(MidiTest, PlaysNotesThroughTheSoundFont) {
    const std::string path = dir.file("notes.mid");
    MakeMidi(path, {69, 72, 76, 81}, 500);
    OpenFile(path);
    EXPECT_NEAR(device->Length(), 2000, 50);
    const Recording r = PlayToEndRecorded();
    const double start = SoundStart(r);
    ASSERT_GE(start, 0) << "the MIDI file was silent";
    EXPECT_GT(Rms(r, start, start + 1.5), 0.005);
    // The first note is A4: its fundamental or a harmonic of it is the strongest.
    const double f = ToneFrequency(r, start + 0.05, start + 0.45);
    const double harmonic = f / 440.0;
    EXPECT_NEAR(harmonic, std::round(harmonic), 0.03) << f;
    EXPECT_TRUE(device->StoppedByItself());
    EXPECT_EQ(device->Position(), device->Length());
}

using PauseTest = SoundTest;

TEST_F(PauseTest, PauseSilencesAndResumesWhereItWas) {
    const std::string path = dir.file("tone.wav");
    MakeTone(path, AudioFormat::Wav, 440, 2.0);
    OpenFile(path);
    Recorder recorder(pulse());
    ASSERT_TRUE(recorder.start());
    device->Play();
    // Paused once some sound is out, wherever a loaded machine has got to by then.
    ASSERT_TRUE(WaitUntil([&] { return device->Position() >= 500; }, 10));
    device->Pause();
    EXPECT_EQ(device->Mode(), ModePaused);
    const int at = device->Position();
    Pass(0.6);
    EXPECT_EQ(device->Position(), at) << "the position moved while paused";
    device->Pause();
    EXPECT_EQ(device->Mode(), ModePlaying);
    EXPECT_TRUE(WaitWhilePlaying(*device, 5));
    WaitUntil([&] { return recorder.heardTheEnd(); }, 5);
    const Recording r = recorder.stop();

    // Sound up to where it was paused, a silence of at least most of the pause, sound again;
    // nothing skipped or played twice.
    const double w = 0.01;
    double sound = 0, beforeGap = 0, longestGap = 0, gap = 0;
    const double first = SoundStart(r);
    ASSERT_GE(first, 0);
    for (double t = first; t + w <= r.seconds(); t += w) {
        if (Rms(r, t, t + w) > 0.05) {
            if (gap > longestGap) {
                longestGap = gap;
                beforeGap = sound;
            }
            sound += w;
            gap = 0;
        } else {
            gap += w;
        }
    }
    EXPECT_GE(longestGap, 0.45);
    EXPECT_NEAR(beforeGap, at / 1000.0, 0.1) << "what was heard before the pause is not where it paused";
    EXPECT_NEAR(sound, 2.0, 0.08);
    EXPECT_TRUE(device->StoppedByItself());
}

TEST_F(PauseTest, PauseTogglesOnlyPlayingAndPaused) {
    const std::string path = dir.file("tone.wav");
    MakeTone(path, AudioFormat::Wav, 440, 1.0);
    OpenFile(path);
    device->Pause();  // stopped: left alone
    EXPECT_EQ(device->Mode(), ModeStopped);
    device->Play();
    device->Pause();
    EXPECT_EQ(device->Mode(), ModePaused);
    device->Stop();
    EXPECT_EQ(device->Mode(), ModeStopped);
    device->Pause();
    EXPECT_EQ(device->Mode(), ModeStopped);
}

// A file of three stretches: low tone, high tone from 1 s to 3 s, low tone again to 4 s.
// After a seek into the high stretch, how long the high tone is heard tells where playback began.
struct SeekCase {
    const char* name;
    AudioFormat format;
    int target;
};

void PrintTo(const SeekCase& c, std::ostream* os) { *os << c.name; }

class SeekTest : public SoundTest, public ::testing::WithParamInterface<SeekCase> {};

// Time of the first switch from the high to the low tone, at or after `from`: the low tone
// must hold for 30 ms, so that the ragged edge where sound begins counts for nothing.
double HighToLow(const Recording& r, double from) {
    auto low = [&](double t) {
        const double a = Amplitude(r, 330, t, t + 0.01);
        return a > 0.1 && a > Amplitude(r, 990, t, t + 0.01);
    };
    for (double t = from; t + 0.04 <= r.seconds(); t += 0.0025)
        if (low(t) && low(t + 0.01) && low(t + 0.02)) return t + 0.005;
    return -1;
}

TEST_P(SeekTest, LandsWithin50ms) {
    const SeekCase& c = GetParam();
    const std::string path = dir.file(std::string("steps") + Extension(c.format));
    MakeAudio(path, c.format, {{330, 1.0}, {990, 2.0}, {330, 1.0}});
    // Where the switch back to the low tone lies in the media as the engine decodes it.
    const Recording decoded = Decode(path);
    const double boundary = HighToLow(decoded, 1.5);
    ASSERT_GT(boundary, 2.9);

    OpenFile(path);
    device->SetPosition(c.target);
    EXPECT_EQ(device->Mode(), ModeStopped);
    EXPECT_NEAR(device->Position(), c.target, 50);
    const Recording r = PlayToEndRecorded();
    const double start = SoundStart(r);
    ASSERT_GE(start, 0);
    const double heardHigh = HighToLow(r, start) - start;
    EXPECT_GT(Amplitude(r, 990, start + 0.015, start + 0.035), 0.1) << "playback began elsewhere";
    EXPECT_NEAR(heardHigh, boundary - c.target / 1000.0, 0.05);
}

INSTANTIATE_TEST_SUITE_P(Types, SeekTest,
                         ::testing::Values(SeekCase{"wav", AudioFormat::Wav, 1500},
                                           SeekCase{"mp3_cbr", AudioFormat::Mp3Cbr, 1500},
                                           SeekCase{"mp3_vbr", AudioFormat::Mp3Vbr, 2200},
                                           SeekCase{"mp3_xing", AudioFormat::Mp3Xing, 1234},
                                           SeekCase{"wma", AudioFormat::Wma, 1800}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

// A long VBR mp3 without a length header: half a minute of loud noise (many bytes a second), then
// a staircase of tones (few), so that a place guessed from bytes or from the first frames' bit
// rate is far off. The pitch heard tells the place, to the switch to the next step.
TEST_F(SoundTest, SeekIntoALongVbrMp3WithoutHeaderLandsWhereAsked) {
    constexpr double kNoise = 30, kStep = 4;
    constexpr int kSteps = 10;
    auto stepHz = [](int i) { return 300.0 + 60 * i; };
    std::vector<ToneSegment> sound{{0, kNoise, 0.5, true}};
    for (int i = 0; i < kSteps; ++i) sound.push_back({stepHz(i), kStep});
    const std::string path = dir.file("long.mp3");
    MakeAudio(path, AudioFormat::Mp3Vbr, sound);
    const Recording decoded = Decode(path);
    // Where step 9 begins in the media as the engine decodes it.
    auto switchTo9 = [&](const Recording& r, double from) {
        auto nine = [&](double t) {
            const double a = Amplitude(r, stepHz(9), t, t + 0.01);
            return a > 0.1 && a > Amplitude(r, stepHz(8), t, t + 0.01);
        };
        for (double t = from; t + 0.04 <= r.seconds(); t += 0.0025)
            if (nine(t) && nine(t + 0.01) && nine(t + 0.02)) return t + 0.005;
        return -1.0;
    };
    const double boundary = switchTo9(decoded, kNoise + 8 * kStep - 1);
    ASSERT_NEAR(boundary, kNoise + 9 * kStep, 0.1);

    OpenFile(path);
    const int target = int((kNoise + 8 * kStep + 1.5) * 1000);
    device->SetPosition(target);
    EXPECT_NEAR(device->Position(), target, 50);
    const Recording r = PlayToEndRecorded();
    const double start = SoundStart(r);
    ASSERT_GE(start, 0);
    EXPECT_NEAR(ToneFrequency(r, start + 0.05, start + 0.5), stepHz(8), stepHz(8) * 0.02) << "playback began elsewhere";
    EXPECT_NEAR(switchTo9(r, start) - start, boundary - target / 1000.0, 0.05);
}

// Positions are held against what the sound server heard in the same run, not against the
// wall clock: on a loaded machine the sound can start late, but the two stay together.
class SeekStateTest : public SoundTest {
protected:
    struct HeardRun {
        Recording heard;
        double start = -1, end = -1;  // of the sound, in the recording
        int mode = ModeNotReady;      // while it played
        int position = 0;             // read at once after the stop
    };
    // Plays from where the device stands (by Play, or by Pause from a pause) until the position
    // reads `untilMs` (at most 5 s), then stops it.
    HeardRun PlayUntil(int untilMs, bool byPause = false) {
        HeardRun run;
        Recorder recorder(pulse());
        EXPECT_TRUE(recorder.start());
        byPause ? device->Pause() : device->Play();
        EXPECT_TRUE(WaitUntil([&] { return device->Position() >= untilMs; }, 5)) << "it never got to " << untilMs;
        run.mode = device->Mode();
        device->Stop();
        run.position = device->Position();
        WaitUntil([&] { return recorder.heardTheEnd(); }, 5);
        run.heard = recorder.stop();
        run.start = SoundStart(run.heard);
        run.end = SoundEnd(run.heard);
        return run;
    }
    // The sound heard lasted as long as the position moved on, to within a few buffers.
    static void ExpectHeardAsFar(const HeardRun& run, int movedMs) {
        ASSERT_GE(run.start, 0) << "nothing was heard";
        EXPECT_NEAR((run.end - run.start) * 1000, movedMs, 60);
    }
};

// Seeks on a pipeline that is already running return before they land; what reads the position
// meanwhile gets the target, and the last of several seeks before Play is where it plays from.
TEST_F(SeekStateTest, SeeksOnARunningPipelineLandWhereAskedAndReadAsTheirTarget) {
    struct Case {
        const char* what;
        bool pauseFirst;
        std::vector<int> targets;  // sent one after another, before Play
    };
    const std::string path = dir.file("steps.wav");
    MakeAudio(path, AudioFormat::Wav, {{330, 1.0}, {990, 2.0}, {330, 1.0}});
    const double boundary = HighToLow(Decode(path), 1.5);
    ASSERT_GT(boundary, 2.9);
    for (const Case& c : {Case{"while playing", false, {2400}}, Case{"paused, as a held step does", true, {1700, 2400}},
                          Case{"three in a row", false, {3500, 100, 2400}}}) {
        SCOPED_TRACE(c.what);
        OpenFile(path);
        device->Play();
        ASSERT_TRUE(WaitUntil([&] { return device->Position() > 300; }, 5));
        if (c.pauseFirst) device->Pause();
        for (const int target : c.targets) {
            device->SetPosition(target);
            EXPECT_EQ(device->Position(), target);
            EXPECT_EQ(device->Mode(), ModeStopped);
        }
        const Recording r = PlayToEndRecorded();
        const double start = SoundStart(r);
        ASSERT_GE(start, 0);
        EXPECT_GT(Amplitude(r, 990, start + 0.015, start + 0.035), 0.1) << "playback began elsewhere";
        EXPECT_NEAR(HighToLow(r, start) - start, boundary - 2.4, 0.05);
        device->Close();
    }
}

TEST_F(SeekStateTest, SeekWhilePlayingStopsThereAndPlayGoesOnFromThere) {
    // 330 Hz up to 2 s, 990 Hz after: what plays after the seek tells where it went.
    const std::string path = dir.file("steps.wav");
    MakeAudio(path, AudioFormat::Wav, {{330, 2.0}, {990, 1.0}});
    OpenFile(path);
    device->Play();
    Pass(0.3);
    device->SetPosition(2000);
    EXPECT_EQ(device->Mode(), ModeStopped);
    Pass(0.3);
    EXPECT_EQ(device->Position(), 2000);
    const HeardRun run = PlayUntil(2400);
    EXPECT_EQ(run.mode, ModePlaying);
    ExpectHeardAsFar(run, run.position - 2000);
    EXPECT_GT(Amplitude(run.heard, 990, run.start + 0.02, run.start + 0.1), 0.1) << "it did not go on from 2 s";
}

// A place taken up paused (as a kept track is), with no pipeline yet or one left elsewhere, reads
// paused there and goes on from there by Play or by Pause, as from any pause.
TEST_F(SeekStateTest, AHeldPlaceReadsPausedAndGoesOnFromThere) {
    struct Case {
        const char* what;
        bool playedBefore;
        bool byPause;
    };
    // 330 Hz up to 2 s, 990 Hz after: what plays after the hold tells where it went.
    const std::string path = dir.file("steps.wav");
    MakeAudio(path, AudioFormat::Wav, {{330, 2.0}, {990, 1.0}});
    for (const Case& c : {Case{"just opened, Play", false, false}, Case{"just opened, Pause", false, true},
                          Case{"played elsewhere, Play", true, false}, Case{"played elsewhere, Pause", true, true}}) {
        SCOPED_TRACE(c.what);
        OpenFile(path);
        if (c.playedBefore) {
            device->Play();
            ASSERT_TRUE(WaitUntil([&] { return device->Position() > 300; }, 5));
            device->Stop();
        }
        device->SetPosition(2000);
        device->HoldPaused();
        Pass(0.3);
        EXPECT_EQ(device->Mode(), ModePaused);
        EXPECT_EQ(device->Position(), 2000);
        const HeardRun run = PlayUntil(2400, c.byPause);
        EXPECT_EQ(run.mode, ModePlaying);
        ExpectHeardAsFar(run, run.position - 2000);
        EXPECT_GT(Amplitude(run.heard, 990, run.start + 0.02, run.start + 0.1), 0.1) << "it did not go on from 2 s";
        // At the end there is nothing to hold: it stays stopped, and Play starts over.
        device->SetPosition(device->Length());
        device->HoldPaused();
        EXPECT_EQ(device->Mode(), ModeStopped);
        device->Close();
    }
}

TEST_F(SeekStateTest, OutOfRangeSeeksClampAndPlayAtTheEndStartsOver) {
    // 330 Hz for the first half, 990 Hz after: a start over is heard low.
    const std::string path = dir.file("steps.mp3");
    MakeAudio(path, AudioFormat::Mp3Cbr, {{330, 0.5}, {990, 0.5}});
    OpenFile(path);
    const int length = device->Length();
    device->SetPosition(-500);
    EXPECT_EQ(device->Position(), 0);
    device->SetPosition(length + 10000);
    EXPECT_EQ(device->Position(), length);
    const HeardRun run = PlayUntil(300);
    EXPECT_EQ(run.mode, ModePlaying);
    ExpectHeardAsFar(run, run.position);
    EXPECT_GT(Amplitude(run.heard, 330, run.start + 0.02, run.start + 0.1), 0.1) << "it did not start over";
}

TEST_F(SeekStateTest, StopKeepsThePositionAndPlayResumesFromIt) {
    const std::string path = dir.file("tone.mp3");
    MakeTone(path, AudioFormat::Mp3Vbr, 440, 3.0);
    OpenFile(path);
    const HeardRun first = PlayUntil(600);
    EXPECT_EQ(device->Mode(), ModeStopped);
    const int at = first.position;
    ExpectHeardAsFar(first, at);
    Pass(0.3);
    EXPECT_EQ(device->Position(), at);
    const HeardRun second = PlayUntil(at + 300);
    ExpectHeardAsFar(second, second.position - at);
}

using EndTest = SoundTest;

TEST_F(EndTest, PlayAfterTheEndStartsOverAndAnyRequestClearsStoppedByItself) {
    const std::string path = dir.file("short.wma");
    MakeTone(path, AudioFormat::Wma, 440, 0.6);
    OpenFile(path);
    const int length = device->Length();
    device->Play();
    ASSERT_TRUE(WaitWhilePlaying(*device, 5));
    EXPECT_TRUE(device->StoppedByItself());
    EXPECT_EQ(device->Position(), length);
    EXPECT_EQ(device->Length(), length);
    EXPECT_TRUE(device->StoppedByItself()) << "reading must not clear it";

    Recorder recorder(pulse());
    ASSERT_TRUE(recorder.start());
    device->Play();
    EXPECT_FALSE(device->StoppedByItself());
    EXPECT_EQ(device->Mode(), ModePlaying);
    ASSERT_TRUE(WaitWhilePlaying(*device, 5));
    WaitUntil([&] { return recorder.heardTheEnd(); }, 5);
    const Recording again = recorder.stop();
    // From the start: the whole track is heard once more.
    const double start = SoundStart(again);
    ASSERT_GE(start, 0) << "nothing was heard";
    EXPECT_NEAR((SoundEnd(again) - start) * 1000, length, 60);
    EXPECT_TRUE(device->StoppedByItself());
    device->Stop();
    EXPECT_FALSE(device->StoppedByItself());
}

TEST_F(EndTest, PositionStaysWithinTheLengthWhilePlaying) {
    const std::string path = dir.file("vbr.mp3");
    MakeAudio(path, AudioFormat::Mp3Vbr, {{0, 0.5}, {440, 0.7, 0.5, true}});
    OpenFile(path);
    const int length = device->Length();
    device->Play();
    int last = 0;
    bool monotonic = true;
    WaitUntil(
        [&] {
            const int p = device->Position();
            EXPECT_GE(p, 0);
            EXPECT_LE(p, length);
            if (p < last) monotonic = false;
            last = p;
            return device->Mode() != ModePlaying;
        },
        5);
    EXPECT_TRUE(monotonic);
    EXPECT_EQ(device->Position(), length);
}

// Volume: the held value scales each channel linearly.
struct VolumeCase {
    const char* name;
    uint32_t value;
    double left, right;  // expected gain
};

void PrintTo(const VolumeCase& c, std::ostream* os) { *os << c.name; }

class VolumeTest : public SoundTest, public ::testing::WithParamInterface<VolumeCase> {};

TEST_P(VolumeTest, ScalesEachChannelFromTheFirstSample) {
    const VolumeCase& c = GetParam();
    const std::string path = dir.file("tone.wav");
    MakeTone(path, AudioFormat::Wav, 440, 1.0, 0.5);
    volume.Write(c.value);
    EXPECT_EQ(volume.Read(), c.value);
    OpenFile(path);
    const Recording r = PlayToEndRecorded();
    if (c.left == 0 && c.right == 0) {
        EXPECT_LT(Rms(r), 0.0005);
        EXPECT_LT(Rms(r, 0, -1, Channel::Right), 0.0005);
        return;
    }
    const Channel louder = c.left >= c.right ? Channel::Left : Channel::Right;
    const double start = SoundStart(r, 0.0005, 0.01, louder);
    ASSERT_GE(start, 0);
    // The gain holds from the first samples on (a window just after the onset), and throughout.
    const double first = start + 0.01;
    EXPECT_NEAR(Amplitude(r, 440, first, first + 0.1, louder) / 0.5, std::max(c.left, c.right),
                0.005 + 0.03 * std::max(c.left, c.right));
    EXPECT_NEAR(Amplitude(r, 440, first, first + 0.9) / 0.5, c.left, 0.005 + 0.03 * c.left);
    EXPECT_NEAR(Amplitude(r, 440, first, first + 0.9, Channel::Right) / 0.5, c.right,
                0.005 + 0.03 * c.right);
}

INSTANTIATE_TEST_SUITE_P(
    Values, VolumeTest,
    ::testing::Values(VolumeCase{"full", 0xFFFFFFFFu, 1.0, 1.0},
                      VolumeCase{"slider_left_end", 18568u | 18568u << 16, 18568 / 65535.0, 18568 / 65535.0},
                      VolumeCase{"left_only", 0x0000FFFFu, 1.0, 0.0},
                      VolumeCase{"right_only", 0xFFFF0000u, 0.0, 1.0},
                      VolumeCase{"unequal", 6554u | 45000u << 16, 6554 / 65535.0, 45000 / 65535.0},
                      VolumeCase{"mute", 0u, 0.0, 0.0}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

using VolumeChangeTest = SoundTest;

TEST_F(VolumeChangeTest, AWriteReachesThePlayingElementAtOnce) {
    EXPECT_TRUE(volume.HasVolumeControl());
    EXPECT_EQ(volume.Read(), 0xFFFFFFFFu);
    const std::string path = dir.file("tone.mp3");
    MakeTone(path, AudioFormat::Mp3Cbr, 440, 2.0, 0.5);
    OpenFile(path);
    Recorder recorder(pulse());
    ASSERT_TRUE(recorder.start());
    device->Play();
    Pass(0.8);
    volume.Write(18568u | 18568u << 16);
    ASSERT_TRUE(WaitWhilePlaying(*device, 5));
    WaitUntil([&] { return recorder.heardTheEnd(); }, 5);
    const Recording r = recorder.stop();
    const double start = SoundStart(r);
    ASSERT_GE(start, 0);
    const double before = Amplitude(r, 440, start + 0.2, start + 0.6);
    const double after = Amplitude(r, 440, start + 1.4, start + 1.9);
    EXPECT_NEAR(after / before, 18568 / 65535.0, 0.03 * 18568 / 65535.0);
}

TEST(NoSoundServerTest, TheFirstPlaySaysSoOnceAndPlaysOnAClock) {
    TempDir dir;
    const std::string path = dir.file("tone.wav");
    MakeTone(path, AudioFormat::Wav, 440, 1.0);
    setenv("PULSE_SERVER", ("unix:" + dir.file("no-such-socket")).c_str(), 1);
    GstMediaDevice device;
    device.SetFileName(Bytes(path));
    device.Open();
    // Nothing is heard here: the clock the position follows is the only measure, and a loaded
    // machine can only hold the position back, never push it ahead.
    QElapsedTimer sincePlay;
    sincePlay.start();
    try {
        device.Play();
        ADD_FAILURE() << "the first play did not say that there is no sound output";
    } catch (const KsrError& e) {
        EXPECT_EQ(e.message(), GstMediaDevice::NoSoundOutputMessage());
    }
    ASSERT_TRUE(WaitUntil([&] { return device.Position() >= 300; }, 5)) << "the position does not move";
    const int at = device.Position();
    EXPECT_LE(at, sincePlay.elapsed() + 20) << "the position ran ahead of the clock";
    EXPECT_EQ(device.Mode(), ModePlaying);
    EXPECT_TRUE(WaitWhilePlaying(device, 3));
    EXPECT_TRUE(device.StoppedByItself());
    EXPECT_EQ(device.Position(), device.Length());

    // Said once: the next track and the next play go on without a word.
    device.Open();
    EXPECT_NO_THROW(device.Play());
    EXPECT_EQ(device.Mode(), ModePlaying);
    device.Stop();
    EXPECT_NO_THROW(device.Play());
    unsetenv("PULSE_SERVER");
}

}  // namespace
}  // namespace ksr::test
