// pulsesink runs one client loop for all its sinks and frees it when the last one closes; playbin
// asks a sink for its caps from a decoder's thread while the pipeline may be closing it, and a
// query that meets a freed loop aborts the process. Each case runs in a fresh process (a death
// test re-runs the binary) with a sound server of its own, where the engine has made no sink yet.
#include <gst/gst.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "device_fixture.h"
#include "platform/errors.h"
#include "support/track_burst.h"

namespace ksr::test {
namespace {

using SoundLoopTest = FreshProcessTest;

// Opens and plays path; false when no sound server took it.
bool StartPlaying(GstMediaDevice& device, const std::string& path) {
    device.SetFileName(Bytes(path));
    device.Open();
    try {
        device.Play();
    } catch (const KsrError&) {
        return false;  // the one report that no sound output could be opened
    }
    return true;
}

// Plays the start of a tone on a fresh device and closes it; false when no sound server took it.
bool PlayBriefly(const std::string& path) {
    GstMediaDevice device;
    if (!StartPlaying(device, path)) return false;
    WaitUntil([&] { return device.Position() > 0; }, 5);
    device.Close();
    return true;
}

// The fault as a flood of open requests gives it: track starts back to back, so that teardowns
// meet pipelines while playbin still asks their sinks for caps as it plugs decoders. Unmended,
// this case aborted in each of six runs here, within 300 starts.
int StartTracksBackToBack(const std::string& path) {
    if (gst_is_initialized()) return 2;  // not a fresh process: the case proves nothing
    PrivatePulse pulse;
    if (!pulse.start()) return 3;
    pulse.exportServer();
    GstMediaDevice device;
    // A run that a slow machine cuts short still counts; one that hardly ran does not.
    if (StartTracksInABurst(device, Bytes(path), 300, 25, 30) < 50) return 4;
    return PlayBriefly(path) ? 0 : 5;
}

TEST_F(SoundLoopTest, TrackStartsBackToBackNeverAbort) {
    // Longer than any pause between starts, on a loaded machine too: none runs into the next.
    const std::string path = dir.file("tone.mp3");
    MakeTone(path, AudioFormat::Mp3Cbr, 440, 5.0);
    EXPECT_EXIT(ExitWith(StartTracksBackToBack(path)), ::testing::ExitedWithCode(0), "");
}

// What holds the loop must not hold the pipelines' connection too: a server that went away and
// came back (a new one here) is reached by the next track, and heard there.
int PlayAcrossARestartedServer(const std::string& first, const std::string& second) {
    if (gst_is_initialized()) return 2;
    {
        PrivatePulse gone;
        if (!gone.start()) return 3;
        gone.exportServer();
        if (!PlayBriefly(first)) return 4;
    }
    PrivatePulse pulse;
    if (!pulse.start()) return 3;
    pulse.exportServer();
    Recorder recorder(pulse);
    if (!recorder.start()) return 5;
    GstMediaDevice device;
    if (!StartPlaying(device, second)) return 6;
    if (!WaitWhilePlaying(device, 10)) return 7;
    WaitUntil([&] { return recorder.heardTheEnd(); }, 5);
    const Recording r = recorder.stop();
    const double start = SoundStart(r);
    if (start < 0) return 8;
    return std::abs(ToneFrequency(r, start, start + 0.5) - 660) < 5 ? 0 : 9;
}

TEST_F(SoundLoopTest, AfterTheServerRestartsTheNextTrackIsHeardOnTheNewOne) {
    const std::string first = dir.file("first.mp3");
    const std::string second = dir.file("second.mp3");
    MakeTone(first, AudioFormat::Mp3Cbr, 440, 1.0);
    MakeTone(second, AudioFormat::Mp3Cbr, 660, 1.0);
    EXPECT_EXIT(ExitWith(PlayAcrossARestartedServer(first, second)), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace ksr::test
