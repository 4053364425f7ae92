// Where the sound goes: PulseAudio, else ALSA (heard through ALSA's own PulseAudio plugin on a
// private server, which the engine's PulseAudio sink cannot reach), else no output and the one
// report of it; and a resume after a long pause heard as soon as mpv's.
#include <gst/gst.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

#include "device_fixture.h"
#include "platform/errors.h"
#include "support/child_process.h"

extern char** environ;

namespace ksr::test {
namespace {

using SoundOutputTest = FreshProcessTest;

// PulseAudio and PipeWire not answering, and ALSA's configuration ending in `pcm` as its default
// device; in a fresh process, since ALSA reads its configuration once.
void WithoutSoundServers(const std::string& folder, const std::string& pcm) {
    setenv("PULSE_SERVER", ("unix:" + folder + "/no-such-socket").c_str(), 1);
    const std::string runtime = folder + "/run";
    mkdir(runtime.c_str(), 0700);
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    unsetenv("PIPEWIRE_REMOTE");
    unsetenv("PIPEWIRE_RUNTIME_DIR");
    const std::string conf = folder + "/asound.conf";
    std::ofstream(conf) << "pcm.!default " << pcm << "\n";
    setenv("ALSA_CONFIG_PATH", ("/usr/share/alsa/alsa.conf:" + conf).c_str(), 1);
}

int Fail(int code, const char* why) {
    std::fprintf(stderr, "%s\n", why);
    return code;
}

// Left at full volume, right at a quarter: what ALSA is given carries both gains.
int HeardThroughAlsa(const std::string& folder, const std::string& path) {
    if (gst_is_initialized()) return Fail(2, "not a fresh process");
    PrivatePulse pulse;
    if (!pulse.start()) return Fail(3, "pulseaudio did not start");
    WithoutSoundServers(folder, "{ type pulse\n  server \"" + pulse.server() + "\" }");
    Recorder recorder(pulse);
    if (!recorder.start()) return Fail(4, "no recorder");
    PipelineWaveOut volume;
    volume.Write(0xFFFFu | (0x4000u << 16));
    GstMediaDevice device(&volume);
    device.SetFileName(Bytes(path));
    device.Open();
    try {
        device.Play();
    } catch (const KsrError&) {
        return Fail(5, "reported no sound output");
    }
    // The stream the server sees is ALSA's, not the engine's PulseAudio sink's.
    std::string clients;
    WaitUntil(
        [&] {
            RunCommand({"pactl", "--server=" + pulse.server(), "list", "sink-inputs"}, &clients);
            return clients.find("ALSA") != std::string::npos;
        },
        5);
    if (clients.find("ALSA plug-in") == std::string::npos) return Fail(6, clients.c_str());
    if (!WaitWhilePlaying(device, 10)) return Fail(7, "did not end");
    WaitUntil([&] { return recorder.heardTheEnd(); }, 5);
    const Recording r = recorder.stop();
    const double start = SoundStart(r);
    if (start < 0) return Fail(8, "nothing heard");
    if (std::abs(ToneFrequency(r, start + 0.1, start + 1.0) - 440) > 5) return Fail(9, "not the tone");
    const double left = Amplitude(r, 440, start + 0.1, start + 1.0, Channel::Left);
    const double right = Amplitude(r, 440, start + 0.1, start + 1.0, Channel::Right);
    std::fprintf(stderr, "left %.3f right %.3f\n", left, right);
    if (std::abs(left - 0.5) > 0.05 || std::abs(right / left - 0.25) > 0.03) return Fail(10, "gains not applied");
    if (SoundEnd(r) - start < 1.4) return Fail(11, "ended early");
    return device.StoppedByItself() ? 0 : Fail(12, "not stopped by itself");
}

TEST_F(SoundOutputTest, WithoutPulseAudioAlsaPlaysWithTheVolumeOfEachChannel) {
    const std::string path = dir.file("tone.wav");
    MakeTone(path, AudioFormat::Wav, 440, 1.5);
    EXPECT_EXIT(ExitWith(HeardThroughAlsa(dir.path(), path)), ::testing::ExitedWithCode(0), "");
}

// No output opens: the play says so once (why each did not open goes to stderr), and the track
// still runs on the clock to its end.
int PlaysWithoutOutput(const std::string& folder, const std::string& path) {
    if (gst_is_initialized()) return Fail(2, "not a fresh process");
    WithoutSoundServers(folder, "{ type hw\n  card 31 }");
    GstMediaDevice device;
    device.SetFileName(Bytes(path));
    device.Open();
    bool told = false;
    try {
        device.Play();
    } catch (const KsrError&) {
        told = true;
    }
    if (!told) return Fail(3, "no report");
    if (!WaitUntil([&] { return device.Position() > 0; }, 5)) return Fail(4, "the clock did not run");
    if (!WaitWhilePlaying(device, 10)) return Fail(5, "did not end");
    return device.StoppedByItself() ? 0 : Fail(6, "not stopped by itself");
}

TEST_F(SoundOutputTest, WhenNoOutputOpensThePlaySaysSoAndRunsOnTheClock) {
    const std::string path = dir.file("tone.wav");
    MakeTone(path, AudioFormat::Wav, 440, 0.5);
    EXPECT_EXIT(ExitWith(PlaysWithoutOutput(dir.path(), path)), ::testing::ExitedWithCode(0),
                "no sound server answered \\(pulsesink: .*alsasink: ");
}

// --- a resume after a long pause --------------------------------------------------------------

std::vector<std::string> OurEnvironment() {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    return env;
}

// mpv, paused and resumed through its command socket.
class Mpv {
public:
    Mpv(const std::string& socket, const std::string& path) : socket_(socket) {
        pid_ = SpawnChild({"mpv", "--no-config", "--no-video", "--ao=pulse", "--really-quiet",
                           "--input-ipc-server=" + socket, path},
                          OurEnvironment(), -1);
    }
    ~Mpv() { EndChild(pid_, SIGTERM); }
    bool Pause(bool paused) {
        const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::snprintf(address.sun_path, sizeof address.sun_path, "%s", socket_.c_str());
        bool sent = false;
        if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
            const std::string line = std::string(R"({"command":["set_property","pause",)") +
                                     (paused ? "true" : "false") + "]}\n";
            sent = write(fd, line.data(), line.size()) == ssize_t(line.size());
        }
        close(fd);
        return sent;
    }

private:
    std::string socket_;
    pid_t pid_ = -1;
};

using ResumeTest = SoundTest;

// Seconds from the resume to its first sound, on the recording's own time: paused once sound is
// heard, a long pause, another stream of the server comes and goes, then the resume.
template <typename Pause, typename Resume>
double ResumeHeardAfter(PrivatePulse& pulse, Recorder& recorder, Pause pause, Resume resume) {
    WaitUntil([&] { return SoundStart(recorder.soFar()) >= 0; }, 10);
    pause();
    // Quiet on the recording: the pause has taken.
    const double heard = recorder.soFar().seconds();
    WaitUntil(
        [&] {
            const Recording r = recorder.soFar();
            return r.seconds() > heard + 1.0 && Rms(r, r.seconds() - 0.5) < 0.001;
        },
        10);
    {
        Recorder other(pulse);
        EXPECT_TRUE(other.start());
        const double at = recorder.soFar().seconds();
        WaitUntil([&] { return recorder.soFar().seconds() > at + 0.5; }, 5);
    }
    const double at = recorder.soFar().seconds();
    WaitUntil([&] { return recorder.soFar().seconds() > at + 1.0; }, 5);
    const double asked = recorder.soFar().seconds();
    resume();
    WaitUntil([&] { return recorder.soFar().seconds() > asked + 3.0; }, 10);
    const Recording r = recorder.soFar();
    Recording after = r;
    const size_t from = size_t(asked * r.rate);
    after.left.erase(after.left.begin(), after.left.begin() + long(from));
    after.right.erase(after.right.begin(), after.right.begin() + long(from));
    return SoundStart(after);
}

TEST_F(ResumeTest, ALongPauseResumesAsSoonAsMpvAfterAnotherStreamCameAndWent) {
    const std::string path = dir.file("tone.wav");
    MakeTone(path, AudioFormat::Wav, 440, 8.0);
    double mpv = -1;
    {
        Recorder recorder(pulse());
        ASSERT_TRUE(recorder.start());
        Mpv player(dir.file("mpv.socket"), path);
        mpv = ResumeHeardAfter(
            pulse(), recorder, [&] { EXPECT_TRUE(player.Pause(true)); }, [&] { EXPECT_TRUE(player.Pause(false)); });
    }
    ASSERT_GE(mpv, 0) << "mpv's resume was not heard";
    OpenFile(path);
    Recorder recorder(pulse());
    ASSERT_TRUE(recorder.start());
    device->Play();
    const double ours = ResumeHeardAfter(
        pulse(), recorder, [&] { device->Pause(); }, [&] { device->Pause(); });
    ASSERT_GE(ours, 0) << "the resume was not heard";
    std::fprintf(stderr, "resume heard after %.3f s; mpv's after %.3f s\n", ours, mpv);
    EXPECT_LE(ours, mpv + 0.05);
}

// --- multichannel files, downmixed to the output -----------------------------------------------

void Launch(const std::vector<std::string>& pipeline) {
    std::vector<std::string> argv = {"gst-launch-1.0", "-q"};
    argv.insert(argv.end(), pipeline.begin(), pipeline.end());
    std::string output;
    if (RunCommand(argv, &output) != 0) throw std::runtime_error("gst-launch-1.0 failed: " + output);
}

std::string Location(const std::string& path) { return "location=" + path; }

// Sine at hz in every channel, `seconds` long, at 48 kHz: as raw caps for gst-launch-1.0.
std::vector<std::string> Tone(double hz, double seconds, int channels, const char* mask) {
    return {"audiotestsrc", "freq=" + std::to_string(hz), "volume=0.5", "samplesperbuffer=1024",
            "num-buffers=" + std::to_string(int(seconds * 48000 / 1024)), "!",
            std::string("audio/x-raw,rate=48000,channels=") + std::to_string(channels) +
                ",channel-mask=(bitmask)" + mask, "!", "audioconvert", "!"};
}

// Bits written most significant first.
struct BitWriter {
    std::vector<bool> bits;
    void Put(unsigned value, int count) {
        for (int i = count - 1; i >= 0; --i) bits.push_back((value >> i) & 1u);
    }
    std::string Bytes() {
        while (bits.size() % 8) bits.push_back(false);
        std::string out(bits.size() / 8, '\0');
        for (size_t i = 0; i < bits.size(); ++i)
            if (bits[i]) out[i / 8] = char(out[i / 8] | (0x80 >> (i % 8)));
        return out;
    }
};

// A silent long-window channel: its gain, no scale factor bands, no tools.
void SilentChannel(BitWriter& w) {
    w.Put(100, 8);      // global gain
    w.Put(0, 1 + 2 + 1); // reserved bit, only-long window, sine shape
    w.Put(0, 6);        // max scale factor band
    w.Put(0, 1);        // no prediction
    w.Put(0, 3);        // no pulse, TNS or gain control data
}

// 7.1 AAC (channel configuration 7), which the encoders at hand do not make: each frame of a mono
// tone's ADTS stream keeps its one channel as the centre and gains three silent channel pairs and
// a silent LFE channel.
void MakeAac71(const std::string& path, double hz, double seconds) {
    const std::string mono = path + ".mono.aac";
    std::vector<std::string> p = Tone(hz, seconds, 1, "0x0");
    p.insert(p.end(), {"avenc_aac", "!", "aacparse", "!", "audio/mpeg,stream-format=adts", "!", "filesink",
                       Location(mono)});
    Launch(p);
    std::ifstream in(mono, std::ios::binary);
    const std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    unlink(mono.c_str());
    std::string out;
    for (size_t at = 0; at + 7 <= data.size();) {
        const auto byte = [&](size_t i) { return unsigned(uint8_t(data[at + i])); };
        const size_t length = ((byte(3) & 3u) << 11) | (byte(4) << 3) | (byte(5) >> 5);
        const size_t header = (byte(1) & 1u) ? 7 : 9;
        if (length <= header || at + length > data.size()) throw std::runtime_error("bad ADTS frame");
        BitWriter w;
        for (size_t i = header; i < length; ++i) w.Put(byte(i), 8);
        // The frame ends with the END element (three 1 bits) and zero bits up to a whole byte.
        while (!w.bits.empty() && !w.bits.back()) w.bits.pop_back();
        if (w.bits.size() < 3) throw std::runtime_error("no END element");
        w.bits.resize(w.bits.size() - 3);
        for (unsigned tag = 0; tag < 3; ++tag) {
            w.Put(1, 3);  // channel pair
            w.Put(tag, 4);
            w.Put(0, 1);  // no common window
            SilentChannel(w);
            SilentChannel(w);
        }
        w.Put(3, 3);  // LFE
        w.Put(0, 4);
        SilentChannel(w);
        w.Put(7, 3);  // END
        const std::string body = w.Bytes();
        std::string head = data.substr(at, 7);
        const size_t total = 7 + body.size();
        head[1] = char(head[1] | 1);                                        // no CRC
        head[2] = char((uint8_t(head[2]) & 0xFEu) | (7u >> 2));             // channel configuration 7
        head[3] = char((uint8_t(head[3]) & 0x3Cu) | ((7u & 3u) << 6) | ((total >> 11) & 3u));
        head[4] = char((total >> 3) & 0xFFu);
        head[5] = char((uint8_t(head[5]) & 0x1Fu) | ((total & 7u) << 5));
        out += head + body;
        at += length;
    }
    const std::string adts = path + ".aac";
    std::ofstream(adts, std::ios::binary) << out;
    // In MP4 with the configuration as encoders write it (7, where a parser would write 8).
    Launch({"filesrc", Location(adts), "!", "aacparse", "!", "audio/mpeg,stream-format=raw", "!", "capssetter",
            "caps=audio/mpeg,codec_data=(buffer)11b8", "!", "mp4mux", "!", "filesink", Location(path)});
    unlink(adts.c_str());
}

struct ChannelsCase {
    const char* name;
    int channels;
    const char* mask;
    const char* encoder;  // gst-launch-1.0 elements after the converter; null: 7.1 AAC by hand
};

void PrintTo(const ChannelsCase& c, std::ostream* os) { *os << c.name; }

class MultichannelTest : public SoundTest, public ::testing::WithParamInterface<ChannelsCase> {};

TEST_P(MultichannelTest, IsHeardOnBothSidesOfTheOutput) {
    const ChannelsCase& c = GetParam();
    const std::string path = dir.file(std::string("tone.") + (c.encoder && std::string(c.encoder) == "wavenc" ? "wav" : "m4a"));
    if (c.encoder) {
        std::vector<std::string> p = Tone(523, 1.5, c.channels, c.mask);
        std::istringstream elements(c.encoder);
        for (std::string e; elements >> e;) p.push_back(e);
        p.insert(p.end(), {"!", "filesink", Location(path)});
        Launch(p);
    } else {
        MakeAac71(path, 523, 1.5);
    }
    OpenFile(path);
    EXPECT_NEAR(device->Length(), 1500, 60);
    const Recording r = PlayToEndRecorded();
    const double start = SoundStart(r);
    ASSERT_GE(start, 0) << "nothing was heard";
    EXPECT_NEAR(ToneFrequency(r, start + 0.2, start + 1.2), 523, 5);
    EXPECT_NEAR(ToneFrequency(r, start + 0.2, start + 1.2, Channel::Right), 523, 5);
    EXPECT_GT(Amplitude(r, 523, start + 0.2, start + 1.2, Channel::Left), 0.05);
    EXPECT_GT(Amplitude(r, 523, start + 0.2, start + 1.2, Channel::Right), 0.05);
    EXPECT_TRUE(device->StoppedByItself());
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, MultichannelTest,
    ::testing::Values(ChannelsCase{"aac_5_1", 6, "0x3f", "avenc_aac ! mp4mux"},
                      ChannelsCase{"aac_7_1", 8, "0xc3f", nullptr},
                      ChannelsCase{"wav_extensible_5_1", 6, "0x3f", "wavenc"},
                      ChannelsCase{"wav_extensible_7_1", 8, "0x63f", "wavenc"}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

}  // namespace
}  // namespace ksr::test
