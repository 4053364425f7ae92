// The readers behind Open, on the real engine: MIDI cleaned for the engine's parser, lengths from
// the data (LAME tags, cut-short ASF), the reader chosen by content, files that change or are huge.
#include <sys/wait.h>
#include <unistd.h>

#include <QElapsedTimer>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <random>

#include "device_fixture.h"
#include "platform/errors.h"
#include "media/readers/asf_file.h"
#include "media/readers/byte_source.h"
#include "media/engine/media_probe.h"
#include "media/readers/mp3_frames.h"
#include "support/midi_bytes.h"

namespace ksr::test {
namespace {

// Replaces whatever the file held. The length goes to write explicitly, so zero bytes inside the
// string, common in MIDI and WAV data, are written like the others.
void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
}

// Gives the file byte for byte, zero bytes included. A file that cannot be opened comes back as an
// empty string, not as an error, so callers that do arithmetic on the size rely on the file having
// been made just before.
std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// One percent of the length, but at least 50 ms. A 1500 ms file gets 50, since 15 is below the
// floor; the percentage takes over above 5 s, so 8000 ms gets 80.
int Tolerance(int ms) { return std::max(50, ms / 100); }

// A second of sound from `from` seconds on, as a recording of its own.
Recording Slice(const Recording& r, double from) {
    Recording out;
    out.rate = r.rate;
    // Clamped, so a start past the end gives an empty recording instead of an iterator out of
    // range. The same index serves both channels, which therefore must be equally long. Everything
    // up to the end is kept, and times in the result count from the cut, so the caller has to add
    // `from` back.
    const size_t at = std::min(r.left.size(), size_t(from * r.rate));
    out.left.assign(r.left.begin() + long(at), r.left.end());
    out.right.assign(r.right.begin() + long(at), r.right.end());
    return out;
}

using MidiReaderTest = SoundTest;

TEST_F(MidiReaderTest, NotesComeWhenTheTempoMapSaysAndTheLengthIsItsOwn) {
    // A short note, a tempo change at 0.5 s to half speed, a second note 480 ticks later: at
    // 1.5 s. Timed by the last tempo, as the engine times a file, it would come at 2 s.
    const std::string path = dir.file("tempo.mid");
    // At the default tempo of 500000 microseconds per quarter the first 480 ticks (48 + 432) take
    // 500 ms. At 1000000 the next 480 take 1000 ms and the last 240 take 500 ms, which makes the
    // 2000 ms expected below.
    WriteBytes(path, MidiFile(0, 480, {MidiTrack(MidiNote(0, 69) + MidiNoteOff(48, 69) + MidiTempo(432, 1000000) +
                                                 MidiNote(480, 76) + MidiNoteOff(240, 76) + MidiEndOfTrack())}));
    OpenFile(path);
    EXPECT_EQ(device->Length(), 2000);
    const Recording heard = PlayToEndRecorded();
    const double first = SoundStart(heard);
    ASSERT_GE(first, 0) << "the MIDI file was silent";
    // The search starts a second after the first onset because the first note lasts just 48 ticks,
    // 50 ms, and would otherwise be found again. The sum turns the slice's own time back into
    // recording time.
    const double second = SoundStart(Slice(heard, first + 1.0)) + first + 1.0;
    EXPECT_NEAR(second - first, 1.5, 0.06);
    EXPECT_TRUE(device->StoppedByItself());
    EXPECT_EQ(device->Position(), 2000);
}

TEST_F(MidiReaderTest, AFileThatStallsTheEnginesParserPlaysAndTheNextFileToo) {
    // Real-time and system-common bytes inside the track make the engine's parser spin for ever.
    const std::string stall = dir.file("stall.mid");
    // The odd events carry delta times that still count when they are dropped: 0 + 10 + 470 ticks
    // is 480, or 500 ms at the default tempo. Losing the 10 would move the note's end and shorten
    // the length checked below.
    WriteBytes(stall, MidiFile(0, 480, {MidiTrack(MidiNote(0, 69) + MidiEvent(0, "\xF8") + MidiEvent(10, "\xF3\x01") +
                                                  MidiNoteOff(470, 69) + MidiEndOfTrack())}));
    QElapsedTimer clock;
    clock.start();
    OpenFile(stall);
    const qint64 openMs = clock.elapsed();
    EXPECT_EQ(device->Length(), 500);
    const Recording heard = PlayToEndRecorded(5);
    EXPECT_GE(SoundStart(heard), 0) << "nothing was heard";
    EXPECT_TRUE(device->StoppedByItself());
    std::cout << "stalling MIDI file opened in " << openMs << " ms\n";

    // The same device goes on to a plain WAV file, which shows that the MIDI file left nothing
    // behind that blocks or disturbs the next element.
    const std::string next = dir.file("next.wav");
    MakeTone(next, AudioFormat::Wav, 440, 0.5);
    OpenFile(next);
    const Recording after = PlayToEndRecorded(5);
    const double start = SoundStart(after);
    ASSERT_GE(start, 0);
    EXPECT_NEAR(ToneFrequency(after, start + 0.05, start + 0.4), 440, 10);
}

TEST_F(MidiReaderTest, TypeTwoAndRunningStatusAcrossSysExPlay) {
    // A SysEx for no maker in particular between a note and the running status that ends it.
    const std::string sysex = MidiEvent(0, std::string("\xF0", 1) + MidiVarLen(4) + std::string("\x7D\x01\x02\xF7", 4));
    const std::string path = dir.file("type2.mid");
    // 0x45 is note 69 with velocity 0, sent without a status byte: it ends the note only if the
    // note-on status from before the SysEx still holds. The first track is 120 + 120 ticks, 250
    // ms, and the second 480 ticks, 500 ms. Type 2 tracks follow one another, so the length is 750
    // and not the longer of the two.
    WriteBytes(path, MidiFile(2, 480, {MidiTrack(MidiNote(0, 69) + sysex + MidiEvent(120, std::string("\x45\x00", 2)) + MidiEndOfTrack(120)),
                                       MidiTrack(MidiNote(0, 76) + MidiNoteOff(480, 76) + MidiEndOfTrack())}));
    OpenFile(path);
    EXPECT_EQ(device->Length(), 750);
    const Recording heard = PlayToEndRecorded(5);
    const double start = SoundStart(heard);
    ASSERT_GE(start, 0);
    // A4 from the first track, then E5 from the second once the first has ended.
    const double first = ToneFrequency(heard, start + 0.02, start + 0.11);
    EXPECT_NEAR(first / 440.0, std::round(first / 440.0), 0.03) << first;
    const double second = ToneFrequency(heard, start + 0.3, start + 0.5);
    EXPECT_NEAR(second / 659.26, std::round(second / 659.26), 0.03) << second;
    EXPECT_TRUE(device->StoppedByItself());
}

TEST_F(MidiReaderTest, SeekingGoesToTheLaterNote) {
    const std::string path = dir.file("two.mid");
    MakeMidi(path, {69, 0, 0, 81}, 500);
    OpenFile(path);
    ASSERT_EQ(device->Length(), 2000);
    // With four steps of 500 ms, 1500 is exactly where the last one begins, so the seek must not
    // swallow the note-on that stands at the target.
    device->SetPosition(1500);
    EXPECT_EQ(device->Position(), 1500);
    const Recording heard = PlayToEndRecorded(5);
    const double start = SoundStart(heard);
    ASSERT_GE(start, 0) << "nothing was heard after the seek";
    // Only the last note (A5) sounds: about half a second of it.
    const double f = ToneFrequency(heard, start + 0.05, start + 0.4);
    EXPECT_NEAR(f / 880.0, std::round(f / 880.0), 0.03) << f;
    // The bound leaves room for the note to die away, yet stays well under the 2 s that playing
    // from the beginning would take.
    EXPECT_LT(heard.seconds() - start, 1.2);
}

double KeyHz(int key) { return 440.0 * std::pow(2.0, (key - 69) / 12.0); }

TEST_F(MidiReaderTest, ASeekNearTheEndOfALongSongIsHeardThereWithTheSongsInstrument) {
    // Fifty minutes of 2-s steps, each a whole tone above the last, twelve to an octave and a
    // half: the pitch tells the place. The ocarina is set once, at the start.
    const std::string path = dir.file("long.mid");
    std::vector<int> steps;
    for (int i = 0; i < 1500; ++i) steps.push_back(57 + (i % 12) * 2);
    MakeMidi(path, steps, 2000, 79);
    OpenFile(path);
    ASSERT_EQ(device->Length(), 3000000);
    const int target = 1495 * 2000 + 1000;  // halfway through step 1495 (of key 71)
    device->SetPosition(target);
    EXPECT_EQ(device->Position(), target);

    Recorder recorder(pulse());
    ASSERT_TRUE(recorder.start());
    device->Play();
    double start = -1;
    ASSERT_TRUE(WaitUntil([&] { return (start = SoundStart(recorder.soFar())) >= 0 &&
                                       recorder.soFar().seconds() >= start + 1.3; }, 20))
        << "nothing was heard after the seek";
    // Where the device says it is: the place plus what has been heard since.
    const double heardBefore = recorder.soFar().seconds() - start;
    const int shown = device->Position();
    const double heardAfter = recorder.soFar().seconds() - start;
    EXPECT_GE(shown, target + int(heardBefore * 1000) - 250);
    EXPECT_LE(shown, target + int(heardAfter * 1000) + 250);
    ASSERT_TRUE(WaitWhilePlaying(*device, 20));
    WaitUntil([&] { return recorder.heardTheEnd(); }, 5);
    const Recording heard = recorder.stop();

    // The held note of the step sounds at once, then the steps that follow, to the end.
    const struct {
        double from, to;
        int key;
    } expected[] = {{0.05, 0.8, 71}, {1.3, 2.8, 73}, {3.3, 4.8, 75}, {7.3, 8.8, 79}};
    for (const auto& e : expected) {
        const double f = ToneFrequency(heard, start + e.from, start + e.to);
        EXPECT_NEAR(f / KeyHz(e.key), 1.0, 0.025) << "at " << e.from << " s: " << f << " Hz, not key " << e.key;
    }
    // The ocarina's notes hold their level, where the piano a synth starts with dies away: the
    // program set at the song's start holds after the seek.
    EXPECT_GT(Rms(heard, start + 0.6, start + 0.9) / Rms(heard, start + 0.05, start + 0.25), 0.6);
    EXPECT_NEAR(SoundEnd(heard) - start, 9.0, 0.6);
    EXPECT_TRUE(device->StoppedByItself());
    EXPECT_EQ(device->Position(), device->Length());
}

// Listing the directory opens a descriptor of its own, which is counted too. It adds the same
// amount to each call, so results may be compared with each other but not read as an exact number.
int OpenDescriptors() {
    int n = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) ++n;
    return n;
}

TEST(MidiCopyTest, TheEnginesCopyGoesWithTheOpenElement) {
    TempDir dir;
    const std::string path = dir.file("song.mid");
    MakeMidi(path, {60, 64, 67}, 200);
    GstMediaDevice device;
    device.SetFileName(Bytes(path));
    // One open and close before counting lets the engine set up whatever it keeps for the life of
    // the process; otherwise that would look like a leak in the comparison at the end.
    device.Open();
    device.Close();
    const int before = OpenDescriptors();
    for (int i = 0; i < 40; ++i) {
        device.Open();  // closes the last one first
        EXPECT_EQ(device.Length(), 600);
    }
    // The loop leaves the last element open, so it has to be closed before the descriptors are
    // compared. One copy left behind per round would show as 40 more.
    device.Close();
    EXPECT_EQ(OpenDescriptors(), before);
    // Nothing of it is left on disk either: the copy lives in memory only.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

class Mp3TagTest : public ::testing::Test {
protected:
    TempDir dir;
    // Encodes a 440 Hz tone with the external lame program and returns the path of the MP3. The
    // WAV source stays beside it in the directory. A failed run is reported with EXPECT, since
    // ASSERT cannot be used in a function that returns a value; the path is returned even then.
    std::string Lame(const std::vector<std::string>& options, double seconds, const std::string& name) {
        const std::string wav = dir.file(name + ".source.wav");
        MakeTone(wav, AudioFormat::Wav, 440, seconds);
        std::vector<std::string> argv = {"lame", "--quiet"};
        argv.insert(argv.end(), options.begin(), options.end());
        argv.insert(argv.end(), {wav, dir.file(name + ".mp3")});
        std::string output;
        EXPECT_EQ(RunCommand(argv, &output), 0) << output;
        return dir.file(name + ".mp3");
    }
};

struct LameCase {
    const char* name;
    std::vector<std::string> options;
    double seconds;
    bool tagged;  // lame writes no tag when it resamples to the lower rates
};

void PrintTo(const LameCase& c, std::ostream* os) { *os << c.name; }

class LameTest : public Mp3TagTest, public ::testing::WithParamInterface<LameCase> {};

// Checks the length computed from the frames against what the decoder really puts out, first for
// the whole file and then for a shortened one. The decoder is the reference in both; the source's
// own length can serve only where a tag records delay and padding.
TEST_P(LameTest, DelayAndPaddingAreLeftOutAsTheDecoderLeavesThemOut) {
    const std::string path = Lame(GetParam().options, GetParam().seconds, "x");
    const auto layout = ScanMp3File(Bytes(path));
    ASSERT_TRUE(layout);
    EXPECT_EQ(layout->trimStart > 529, GetParam().tagged);
    const int decoded = DecodedMs(path);
    EXPECT_NEAR(layout->LengthMs(), decoded, 2);
    // Gapless: the source's own length, which the decoder gives too.
    if (GetParam().tagged) {
        EXPECT_NEAR(layout->LengthMs(), GetParam().seconds * 1000, 2);
    }

    // Cut short: the decoder leaves out the delay but no padding; a cut-off frame does not count.
    const std::string bytes = ReadBytes(path);
    const std::string cut = dir.file("cut.mp3");
    // Keeps 60 percent and 7 bytes more, so the end is not lined up with the frames on purpose.
    // Where there is a tag, it stands at the front and survives, still describing the whole file;
    // the length must therefore come from the frames that are left.
    WriteBytes(cut, bytes.substr(0, bytes.size() * 6 / 10 + 7));
    const auto cutLayout = ScanMp3File(Bytes(cut));
    ASSERT_TRUE(cutLayout);
    EXPECT_NEAR(cutLayout->LengthMs(), DecodedMs(cut), 2);
}

INSTANTIATE_TEST_SUITE_P(
    Encodings, LameTest,
    ::testing::Values(LameCase{"cbr_128", {"-b", "128"}, 1.5, true}, LameCase{"vbr", {"-V", "4"}, 2.0, true},
                      LameCase{"mpeg2_22khz", {"--resample", "22.05", "-b", "48"}, 1.2, false},
                      LameCase{"mpeg25_8khz", {"--resample", "8", "-b", "16"}, 1.3, false}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

TEST_F(Mp3TagTest, ContentNotNameChoosesTheReader) {
    const std::string mp3 = Lame({"-b", "128"}, 1.0, "tone");
    const std::string named = dir.file("tone.wav");
    std::filesystem::copy_file(mp3, named);
    const MediaProbe probe = ProbeMedia(Bytes(named));
    EXPECT_EQ(probe.kind, MediaKind::Mp3);
    ASSERT_TRUE(probe.lengthMs);
    // Exactly 1000 is possible because the tag lets the encoder's delay and padding be taken off
    // again.
    EXPECT_EQ(*probe.lengthMs, 1000);

    const std::string wav = dir.file("pcm.mp3");
    MakeTone(wav, AudioFormat::Wav, 440, 0.5);
    EXPECT_EQ(ProbeMedia(Bytes(wav)).kind, MediaKind::Wav);
    const std::string midi = dir.file("notes.wav");
    MakeMidi(midi, {60, 62}, 250);
    EXPECT_EQ(ProbeMedia(Bytes(midi)).kind, MediaKind::Midi);

    // The device has to reach the same result as the probe from the misleading name, so the choice
    // by content also holds on the way through Open.
    GstMediaDevice device;
    device.SetFileName(Bytes(named));
    device.Open();
    EXPECT_EQ(device.Length(), 1000);
}

// What the MIDI reader refuses is said in the interface's words (here the default, Russian):
// a song it cannot take apart in the engine's own, an oversized file saying which bound.
TEST(MidiRefusalTest, TheReasonIsInTheInterfacesLanguage) {
    TempDir dir;
    const std::string broken = dir.file("broken.mid"), huge = dir.file("huge.mid");
    WriteBytes(broken, MidiFile(3, 480, {MidiTrack(MidiNote(0, 60) + MidiEndOfTrack())}));
    WriteBytes(huge, MidiFile(0, 480, {MidiTrack(MidiNote(0, 60) + MidiEndOfTrack())}));
    ASSERT_EQ(RunCommand({"truncate", "-s", "17M", huge}), 0);
    EXPECT_EQ(ProbeMedia(Bytes(broken)).refusal, QStringLiteral("Не удалось демультиплексировать поток."));
    EXPECT_EQ(ProbeMedia(Bytes(huge)).refusal, QStringLiteral("Файл MIDI больше 16 МБ: не прочитан"));
}

TEST(LargeJunkTest, FourGibibytesOfZerosAreGivenUpAtOnce) {
    TempDir dir;
    const std::string path = dir.file("zeros.mp3");
    // truncate sets the size without writing data, so on a file system with sparse files this
    // takes hardly any disk space or time. The clock starts afterwards and covers both the probe
    // and the failed Open.
    ASSERT_EQ(RunCommand({"truncate", "-s", "4G", path}), 0);
    QElapsedTimer clock;
    clock.start();
    const MediaProbe probe = ProbeMedia(Bytes(path));
    EXPECT_EQ(probe.kind, MediaKind::Unknown);
    GstMediaDevice device;
    device.SetFileName(Bytes(path));
    EXPECT_THROW(device.Open(), KsrError);
    const qint64 ms = clock.elapsed();
    std::cout << "4 GiB of zeros refused in " << ms << " ms\n";
    // Generous against a loaded machine; the scan used to take about 22 s.
    EXPECT_LT(ms, 5000);
}

TEST(TruncationTest, AFileCutWhileItIsReadGivesWhatIsThereOrNothing) {
    TempDir dir;
    const std::string path = dir.file("long.mp3");
    MakeTone(path, AudioFormat::Mp3Cbr, 440, 20.0);
    const std::string whole = ReadBytes(path);
    const auto full = ScanMp3File(Bytes(path));
    ASSERT_TRUE(full);
    // Another process cuts the file and writes it back, again and again.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        for (int i = 0; i < 400; ++i) {
            [[maybe_unused]] const int cut = truncate(path.c_str(), off_t((i * 7919) % whole.size()));
            std::ofstream out(path, std::ios::binary | std::ios::trunc);
            out.write(whole.data(), std::streamsize(whole.size()));
        }
        _exit(0);
    }
    int scans = 0;
    for (int status = 0; waitpid(child, &status, WNOHANG) == 0; ++scans) {
        const auto layout = ScanMp3File(Bytes(path));
        if (layout) {
            EXPECT_LE(layout->frames, full->frames);
        }
        auto file = FileBytes::Open(Bytes(path));
        if (file) {
            // Reads past what is there now come back empty, never as a fault.
            const unsigned char* p = file->At(file->Size() / 2, 1000);
            (void)p;
        }
    }
    EXPECT_GT(scans, 0);
}

class AsfLengthTest : public ::testing::Test {
protected:
    TempDir dir;
};

// The yardstick is the decoded length, both for the scan of the whole file and for the device on
// the shortened ones. The header's duration and the engine's own answer are only printed for
// comparison.
TEST_F(AsfLengthTest, AWholeOrCutShortFileHasTheLengthOfItsData) {
    // A short file ends in a packet mostly of padding; a long one in a full packet.
    for (double seconds : {1.5, 4.0}) {
        const std::string path = dir.file("tone.wma");
        MakeTone(path, AudioFormat::Wma, 440, seconds);
        const std::string bytes = ReadBytes(path);
        const auto whole = ScanAsf(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
        ASSERT_TRUE(whole);
        const int decodedWhole = DecodedMs(path);
        EXPECT_NEAR(whole->LengthMs(), decodedWhole, Tolerance(decodedWhole)) << seconds << " s";
        std::cout << seconds << " s whole: decoded " << decodedWhole << " ms, data " << whole->LengthMs()
                  << " ms, header " << whole->headerMs << " ms\n";

        for (int percent : {25, 50, 90}) {
            const std::string cut = dir.file("cut" + std::to_string(percent) + ".wma");
            // The shortened file begins with the same bytes, so a header that states a duration
            // still states the whole file's. The device has to go by the packets that remain.
            WriteBytes(cut, bytes.substr(0, bytes.size() * size_t(percent) / 100));
            const int decoded = DecodedMs(cut);
            GstMediaDevice device;
            device.SetFileName(Bytes(cut));
            device.Open();
            EXPECT_NEAR(device.Length(), decoded, Tolerance(decoded)) << seconds << " s cut to " << percent << " %";
            const EngineOpened engine = EngineOpens(cut);
            std::cout << "  cut to " << percent << " %: decoded " << decoded << " ms, device " << device.Length()
                      << " ms, engine alone " << engine.lengthMs << " ms\n";
        }
    }
}

TEST_F(AsfLengthTest, AVideoKeepsItsPictureAndGetsTheLengthOfItsData) {
    const std::string path = dir.file("green.wmv");
    MakeVideo(path, 0x00FF00, 1.5, 160, 120, 440);
    GstMediaDevice device;
    device.SetFileName(Bytes(path));
    device.Open();
    EXPECT_TRUE(device.HasPicture());
    const int decoded = DecodedMs(path);
    EXPECT_NEAR(device.Length(), decoded, Tolerance(decoded));
}

TEST_F(AsfLengthTest, DamagedPacketsNeverReachPastTheFile) {
    const std::string path = dir.file("tone.wma");
    MakeTone(path, AudioFormat::Wma, 440, 1.0);
    const std::string good = ReadBytes(path);
    // A fixed seed gives the same 2000 damaged files in each run, so a failure can be repeated.
    std::mt19937 random(3);
    for (int round = 0; round < 2000; ++round) {
        std::string bytes = good;
        // One to eight bytes are overwritten at random places, headers as well as packets. In
        // about a quarter of the rounds the file is then also cut, to anything from nothing to one
        // byte short.
        for (int hits = 1 + int(random() % 8); hits > 0; --hits) bytes[random() % bytes.size()] = char(random());
        if (random() % 4 == 0) bytes.resize(random() % bytes.size());
        const auto layout = ScanAsf(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
        if (!layout) continue;
        // Sizes and counts read from damaged bytes can be anything. A scan may refuse the file,
        // but the packets it accepts must fit into the bytes that were handed in.
        EXPECT_LE(layout->packetsPresent * layout->packetSize, bytes.size());
        EXPECT_GE(layout->LengthMs(), 0);
    }
}

}  // namespace
}  // namespace ksr::test

namespace ksr::test {
namespace {

using StreamedWavTest = SoundTest;

TEST_F(StreamedWavTest, SeekingAFileFedAsAStreamPlaysFromThere) {
    // Two tones, then a broken chunk that the engine's random access trips over.
    const std::string tones = dir.file("tones.wav");
    MakeAudio(tones, AudioFormat::Wav, {{440, 1.0}, {660, 1.0}});
    const std::string path = dir.file("broken.wav");
    // The chunk states a size of 8 and a count of 1000 cue points, with just four bytes left for
    // them. It is appended after the sound, so both tones stay whole and the length is still 2000.
    WriteBytes(path, ReadBytes(tones) + "cue " + std::string("\x08\0\0\0\xE8\x03\0\0\0\0\0\0", 12));
    OpenFile(path);
    ASSERT_EQ(device->Length(), 2000);
    // 1200 lies in the 660 Hz part with 800 ms left to play. Both the pitch and the 1.3 s limit
    // below tell this apart from a start at 0, which would begin at 440 Hz and last 2 s.
    device->SetPosition(1200);
    const Recording heard = PlayToEndRecorded(5);
    const double start = SoundStart(heard);
    ASSERT_GE(start, 0) << "nothing was heard after the seek";
    EXPECT_NEAR(ToneFrequency(heard, start + 0.05, start + 0.6), 660, 10);
    EXPECT_LT(heard.seconds() - start, 1.3) << "it played from the start";
    EXPECT_EQ(device->Position(), 2000);
}

// A frame of the same number of samples lasts longer at 44.1 kHz than at 48. Counted at 44.1, the
// second of sound at 48 would come out as 48 / 44.1, about 1088 ms, far outside the 2 ms allowed
// against the sum of the parts.
TEST(Mp3RateSwitchTest, AStreamThatChangesRateCountsEveryPartAtItsOwnRate) {
    TempDir dir;
    std::string joined;
    int parts = 0;
    for (const char* rate : {"44.1", "48", "44.1"}) {
        const std::string wav = dir.file("part.wav");
        MakeTone(wav, AudioFormat::Wav, 440, 1.0);
        const std::string mp3 = dir.file(std::string("part") + rate + ".mp3");
        std::string output;
        // -t keeps lame from writing its tag, which would describe a single part and not the
        // joined stream. The third round overwrites the first one's file, which does no harm
        // because its bytes are already in `joined`.
        ASSERT_EQ(RunCommand({"lame", "--quiet", "-t", "--resample", rate, "-b", "128", wav, mp3}, &output), 0)
            << output;
        const auto part = ScanMp3File(Bytes(mp3));
        ASSERT_TRUE(part);
        parts += part->LengthMs();
        joined += ReadBytes(mp3);
    }
    const std::string path = dir.file("switch.mp3");
    WriteBytes(path, joined);
    const auto layout = ScanMp3File(Bytes(path));
    ASSERT_TRUE(layout);
    EXPECT_NEAR(layout->LengthMs(), parts, 2);
    // The decoder plays every part: all of it, brought to one rate, is the length.
    const std::string raw = dir.file("switch.raw");
    std::string output;
    ASSERT_EQ(RunCommand({"gst-launch-1.0", "-q", "filesrc", "location=" + path, "!", "decodebin", "!",
                          "audioconvert", "!", "audioresample", "!", "audio/x-raw,format=S16LE,channels=1,rate=48000",
                          "!", "filesink", "location=" + raw}, &output), 0) << output;
    // Mono 16-bit samples at 48 kHz are 96 bytes per millisecond: 288000 bytes are 144000 samples,
    // or 3000 ms. The format is forced in the pipeline above, and this sum depends on it.
    const int decodedMs = int(std::filesystem::file_size(raw) / 2 * 1000 / 48000);
    EXPECT_NEAR(layout->LengthMs(), decodedMs, Tolerance(decodedMs));
    std::cout << "rate switches: decoded " << decodedMs << " ms, frames " << layout->LengthMs() << " ms\n";
}

}  // namespace
}  // namespace ksr::test
