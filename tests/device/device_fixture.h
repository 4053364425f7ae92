#pragma once
// Shared pieces of the device tests: a private sound server per test suite, and waiting on a
// device the way the player's monitor does (polling, with Qt events running for the picture).
#include <QByteArray>
#include <gtest/gtest.h>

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

}  // namespace ksr::test
