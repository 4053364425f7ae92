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

#include "device_fixture.h"
#include "platform/errors.h"
#include "support/child_process.h"

extern char** environ;

namespace ksr::test {
namespace {

class SoundOutputTest : public ::testing::Test {
protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
    [[noreturn]] void ExitWith(int code) {
        std::error_code ignored;
        std::filesystem::remove_all(dir.path(), ignored);
        std::exit(code);
    }
    TempDir dir;
};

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

}  // namespace
}  // namespace ksr::test
