// The engine starts on a worker thread; whatever comes first waits for it. Each case runs in a
// fresh process (a death test re-runs the binary), where nothing has started the engine yet.
#include <gst/gst.h>

#include <cstdlib>

#include "device_fixture.h"
#include "media/engine/engine_start.h"

namespace ksr::test {
namespace {

class EngineStartTest : public ::testing::Test {
protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
    TempDir dir;
};

// Exits 0 when the file opens at once after the start was begun, with its right length, and
// the output volume answers as on a started engine.
[[noreturn]] void OpenRightAfterTheStart(const std::string& path, int minLength, int maxLength) {
    if (gst_is_initialized()) std::exit(2);  // not a fresh process: the case proves nothing
    StartEngineInBackground();
    PipelineWaveOut volume;
    GstMediaDevice device(&volume);
    device.SetFileName(Bytes(path));
    device.Open();
    const int length = device.Length();
    if (!device.IsOpen() || length < minLength || length > maxLength) std::exit(3);
    if (!volume.HasVolumeControl() || volume.Read() != 0xFFFFFFFFu) std::exit(4);
    device.Close();
    std::exit(0);
}

TEST_F(EngineStartTest, AFirstOpenBeforeTheEngineIsReadyWaitsForIt) {
    struct Case {
        AudioFormat format;
        const char* what;
    };
    // wav and mp3 open from their headers; wma needs the engine's own preroll.
    for (const Case c : {Case{AudioFormat::Wav, "wav"}, Case{AudioFormat::Mp3Cbr, "mp3"},
                         Case{AudioFormat::Wma, "wma"}}) {
        const std::string path = dir.file(std::string("first.") + c.what);
        MakeTone(path, c.format, 440, 1.0);
        EXPECT_EXIT(OpenRightAfterTheStart(path, 950, 1100), ::testing::ExitedWithCode(0), "") << c.what;
    }
}

TEST_F(EngineStartTest, AFileThatCannotOpenStillFailsWithTheEngineText) {
    const std::string path = dir.file("noise.wma");
    MakeRandomBytes(path, 4096);
    EXPECT_EXIT(
        {
            StartEngineInBackground();
            GstMediaDevice device;
            device.SetFileName(Bytes(path));
            try {
                device.Open();
            } catch (const std::exception& e) {
                std::exit(std::string(e.what()).empty() || device.IsOpen() ? 1 : 0);
            }
            std::exit(1);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace ksr::test
