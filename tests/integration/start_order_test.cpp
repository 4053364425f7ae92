// What the window's start-up waits for: nothing of the media engine comes before the window is
// on the screen, and the engine has started soon after. Each case runs in a fresh process (a
// death test re-runs the binary), where nothing has started the engine yet.
#include <QApplication>
#include <QElapsedTimer>
#include <gst/gst.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "app/application.h"
#include "platform/media/engine_start.h"
#include "platform/media/gst_media_device.h"
#include "platform/media/pipeline_wave_out.h"
#include "support/player_fixture.h"
#include "ui/about/about_form.h"

namespace ksr::test {
namespace {

class StartOrderTest : public PlayerFixture {
protected:
    void SetUp() override {
        PlayerFixture::SetUp();
        GTEST_FLAG_SET(death_test_style, "threadsafe");
    }
};

[[noreturn]] void StartTheWindowOnTheRealEngine() {
    if (gst_is_initialized()) std::exit(2);  // not a fresh process: the case proves nothing
    PipelineWaveOut volume;
    GstMediaDevice device(&volume);
    volume.Write(0x80008000u);
    CreateApplicationWindows({&device, &volume});
    ShowMainWindow();
    // Built, skinned, its volume read: still no engine, and the about boxes wait too. A start
    // begun meanwhile would have ended by the time of the look.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    if (gst_is_initialized() || EngineReady() || Form3 || f_about) std::exit(3);
    if (Form1->GetWaveVolume() != 0x80008000u) std::exit(4);
    QElapsedTimer t;
    t.start();
    while (!Form1->ReachedScreen() && t.elapsed() < 10000) QApplication::processEvents(QEventLoop::AllEvents, 10);
    if (!Form1->ReachedScreen() || !Form3 || !f_about) std::exit(5);
    FinishEngineStart();
    // Started now, the engine answers the volume as before.
    if (!gst_is_initialized() || !EngineReady() || Form1->GetWaveVolume() != 0x80008000u) std::exit(6);
    std::exit(0);
}

TEST_F(StartOrderTest, TheEngineAndTheAboutBoxesComeOnlyAfterTheWindowIsSeen) {
    EXPECT_EXIT(StartTheWindowOnTheRealEngine(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace ksr::test
