// What the window's start-up waits for: nothing of the media engine comes before the window is
// on the screen and the playlist holds an entry, and the engine has started soon after. The window is built as the program builds
// it, on the stand-ins over the engine's module; this binary, like the program, links none of
// GStreamer, so the libraries being mapped at all tells when the module was loaded. Each case
// runs in a fresh process (a death test re-runs the binary).
#include <QApplication>
#include <QElapsedTimer>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "app/application.h"
#include "app/engine_when_listed.h"
#include "media/module_table.h"
#include "media/loader/media_module.h"
#include "media/loader/module_devices.h"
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

bool EngineMapped() {
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line))
        if (line.find("/libgstreamer-1.0.so") != std::string::npos) return true;
    return false;
}

// The libraries an ELF file names as NEEDED, as readelf lists them.
std::vector<std::string> Needed(const std::string& file) {
    std::vector<std::string> names;
    FILE* out = ::popen(("readelf -d '" + file + "'").c_str(), "r");
    if (!out) return names;
    char buffer[1024];
    while (std::fgets(buffer, sizeof buffer, out)) {
        // " 0x...01 (NEEDED)   Shared library: [libQt6Core.so.6]"
        const std::string line(buffer);
        const size_t tag = line.find("(NEEDED)");
        if (tag == std::string::npos) continue;
        const size_t open = line.find('[', tag), close = line.find(']', open);
        if (close != std::string::npos) names.push_back(line.substr(open + 1, close - open - 1));
    }
    ::pclose(out);
    return names;
}

bool NamesEngineLibrary(const std::vector<std::string>& names) {
    for (const std::string& n : names)
        if (n.rfind("libgst", 0) == 0 || n.rfind("libgobject", 0) == 0) return true;
    return false;
}

[[noreturn]] void StartTheWindowAsTheProgramDoes() {
    if (EngineMapped()) std::exit(2);  // not a fresh process, or linked with the engine: proves nothing
    MediaModule& engine = MediaModule::ForThisProgram();
    ModuleWaveOut volume(engine);
    ModuleMediaDevice device(engine, &volume);
    volume.Write(0x80008000u);
    PlayerCore core(&device, &volume);
    CreateApplicationWindows({&device, &volume, [&] { StartEngineWhenListed(core.playlist, engine); }, &core.playlist,
                              &core.playback, &core.tags});
    ShowMainWindow();
    // Built, skinned, its volume read: still no engine, and the about boxes wait too. A start
    // begun meanwhile would have ended by the time of the look.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    if (EngineMapped() || engine.EngineReady() || Form3 || f_about) std::exit(3);
    if (Form1->GetWaveVolume() != 0x80008000u) std::exit(4);
    QElapsedTimer t;
    t.start();
    while (!Form1->ReachedScreen() && t.elapsed() < 10000) QApplication::processEvents(QEventLoop::AllEvents, 10);
    if (!Form1->ReachedScreen() || !Form3 || !f_about) std::exit(5);
    // On the screen with nothing to play: still no engine.
    for (t.restart(); t.elapsed() < 300;) QApplication::processEvents(QEventLoop::AllEvents, 10);
    engine.FinishEngineStart();
    if (EngineMapped() || engine.EngineReady()) std::exit(8);
    // The list's first entry starts it; FinishEngineStart begins no start of its own.
    core.playlist.AppendEntry("/nowhere/a.mp3", "a.mp3");
    engine.FinishEngineStart();
    if (!EngineMapped() || !engine.Engine() || !engine.Engine()->engine_ready()) std::exit(6);
    // Loaded now, the engine's own volume answers with the value held meanwhile.
    if (Form1->GetWaveVolume() != 0x80008000u || !volume.Engine()) std::exit(7);
    std::exit(0);
}

TEST_F(StartOrderTest, TheEngineComesOnlyOnceTheWindowIsSeenAndTheListHoldsAnEntryTheAboutBoxesOnceSeen) {
    EXPECT_EXIT(StartTheWindowAsTheProgramDoes(), ::testing::ExitedWithCode(0), "");
}

TEST(StartOrderLinks, TheProgramLinksNoneOfTheEngineWhichItsModuleDoes) {
    const std::vector<std::string> program = Needed(KSR_BUILD_DIR "/ksr");
    ASSERT_FALSE(program.empty()) << "readelf read nothing of " KSR_BUILD_DIR "/ksr";
    EXPECT_FALSE(NamesEngineLibrary(program)) << ::testing::PrintToString(program);
    EXPECT_FALSE(NamesEngineLibrary(Needed("/proc/self/exe"))) << "this test binary must not link the engine either";
    EXPECT_TRUE(NamesEngineLibrary(Needed(std::string(KSR_BUILD_DIR "/") + kMediaModuleFile)));
}

}  // namespace
}  // namespace ksr::test
