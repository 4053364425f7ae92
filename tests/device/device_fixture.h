#pragma once
// Shared pieces of the device tests: a private sound server per test suite, and waiting on a
// device the way the player's monitor does (polling, with Qt events running for the picture).
#include <QByteArray>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "media/engine/gst_media_device.h"
#include "media/engine/pipeline_wave_out.h"
#include "support/media_maker.h"
#include "support/pulse_audio.h"
#include "support/wait_until.h"

namespace ksr::test {

// Waits until the device is no longer playing (at most `seconds`).
bool WaitWhilePlaying(MediaDevice& device, double seconds);

QByteArray Bytes(const std::string& s);

// A private PulseAudio daemon for the suite; each test gets a fresh device and folder.
class SoundTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { SuiteSoundServer::Start(); }
    static void TearDownTestSuite() { SuiteSoundServer::Stop(); }
    static PrivatePulse& pulse() { return SuiteSoundServer::Get(); }
    void SetUp() override;

    // Opens path on the device (throws as Open does).
    void OpenFile(const std::string& path);
    // Plays the open element from where it stands to its end while recording.
    Recording PlayToEndRecorded(double maxSeconds = 15);

    TempDir dir;
    PipelineWaveOut volume;
    std::unique_ptr<GstMediaDevice> device;
};

// Cases that each run in a process of their own (death tests re-run the binary), where the engine
// starts afresh; ExitWith ends that process, whose folder no destructor removes.
class FreshProcessTest : public ::testing::Test {
protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
    [[noreturn]] void ExitWith(int code) {
        std::error_code ignored;
        std::filesystem::remove_all(dir.path(), ignored);
        std::exit(code);
    }
    TempDir dir;
};

}  // namespace ksr::test
