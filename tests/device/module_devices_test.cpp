// The program's stand-ins for the engine's device and volume, over the engine's real module:
// before the module is there they answer as a freshly made engine device and volume do; once it
// is, they hand over what they hold and forward; a module that is missing or will not load leaves
// an engine with nothing to play with, one line on stderr, and no crash.
#include <gmock/gmock.h>

#include <QWidget>

#include <functional>
#include <sstream>

#include "device_fixture.h"
#include "platform/errors.h"
#include "media/module_table.h"
#include "media/loader/media_module.h"
#include "media/loader/module_devices.h"

namespace ksr::test {
namespace {

// What a request answered, or what it raised, as one text to compare.
std::string Outcome(const std::function<std::string()>& request) {
    try {
        return request();
    } catch (const KsrError& e) {
        return "raises " + e.message().toStdString();
    } catch (const std::exception& e) {
        return "raises something else: " + std::string(e.what());
    }
}

std::string Text(const DisplayRectangle& r) {
    std::ostringstream out;
    out << r.left << ' ' << r.top << ' ' << r.right << ' ' << r.bottom;
    return out.str();
}

std::string State(MediaDevice& d) {
    std::ostringstream out;
    out << "open " << d.IsOpen() << " mode " << d.Mode() << " at " << d.Position() << " ended "
        << d.StoppedByItself() << " rect " << Text(d.GetDisplayRect()) << " file " << d.FileName().toStdString();
    return out.str();
}

struct DeviceCase {
    const char* what;
    std::function<std::string(MediaDevice&, QWidget& window)> run;
};

const std::vector<DeviceCase> kDeviceCases = {
    {"as made", [](MediaDevice& d, QWidget&) { return State(d); }},
    {"the file name is held",
     [](MediaDevice& d, QWidget&) {
         d.SetFileName("/some/where/a b.wav");
         return d.FileName().toStdString();
     }},
    {"the next file name changes nothing yet",
     [](MediaDevice& d, QWidget&) {
         d.SetNextFileName("/some/where/next.wav");
         return State(d);
     }},
    {"the display is held",
     [](MediaDevice& d, QWidget& window) {
         d.SetDisplay(&window);
         return std::string(d.Display() == &window ? "the window" : "another");
     }},
    {"a display that is gone is forgotten",
     [](MediaDevice& d, QWidget&) {
         auto* gone = new QWidget;
         d.SetDisplay(gone);
         delete gone;
         return std::string(d.Display() ? "still there" : "none");
     }},
    {"a picture rectangle is ignored",
     [](MediaDevice& d, QWidget&) {
         d.SetDisplayRect({1, 2, 30, 40});
         return Text(d.GetDisplayRect());
     }},
    {"close", [](MediaDevice& d, QWidget&) { return Outcome([&] { d.Close(); return State(d); }); }},
    {"play", [](MediaDevice& d, QWidget&) { return Outcome([&] { d.Play(); return State(d); }); }},
    {"stop", [](MediaDevice& d, QWidget&) { return Outcome([&] { d.Stop(); return State(d); }); }},
    {"pause", [](MediaDevice& d, QWidget&) { return Outcome([&] { d.Pause(); return State(d); }); }},
    {"hold paused", [](MediaDevice& d, QWidget&) { return Outcome([&] { d.HoldPaused(); return State(d); }); }},
    {"seek", [](MediaDevice& d, QWidget&) { return Outcome([&] { d.SetPosition(500); return State(d); }); }},
    {"length", [](MediaDevice& d, QWidget&) { return Outcome([&] { return std::to_string(d.Length()); }); }},
    {"a refused request leaves it as it was",
     [](MediaDevice& d, QWidget&) {
         d.SetFileName("x.mp3");
         Outcome([&] { d.Play(); return std::string(); });
         return State(d);
     }},
};

struct VolumeCase {
    const char* what;
    std::function<std::string(WaveOutVolume&)> run;
};

const std::vector<VolumeCase> kVolumeCases = {
    {"control", [](WaveOutVolume& v) { return std::to_string(v.HasVolumeControl()); }},
    {"value", [](WaveOutVolume& v) { return std::to_string(v.Read()); }},
    {"written",
     [](WaveOutVolume& v) {
         v.Write(0x12345678u);
         return std::to_string(v.Read()) + " " + std::to_string(v.HasVolumeControl());
     }},
};

TEST(ModuleStandInTest, BeforeTheLoadItAnswersAsAFreshEngineDevice) {
    // The real module beside the tests, never asked to load.
    MediaModule module({KSR_BUILD_DIR});
    QWidget window;
    for (const DeviceCase& c : kDeviceCases) {
        GstMediaDevice fresh;
        ModuleWaveOut volume(module);
        ModuleMediaDevice standIn(module, &volume);
        EXPECT_EQ(c.run(standIn, window), c.run(fresh, window)) << c.what;
        EXPECT_EQ(standIn.Engine(), nullptr) << c.what;
    }
    for (const VolumeCase& c : kVolumeCases) {
        PipelineWaveOut fresh;
        ModuleWaveOut standIn(module);
        EXPECT_EQ(c.run(standIn), c.run(fresh)) << c.what;
    }
    EXPECT_FALSE(module.EngineReady());
    EXPECT_EQ(module.File(), "") << "nothing was loaded";
}

class ModuleLoadedTest : public SoundTest {};

TEST_F(ModuleLoadedTest, OnceLoadedItHandsOverWhatItHoldsAndForwards) {
    MediaModule module({KSR_BUILD_DIR});
    ModuleWaveOut standInVolume(module);
    ModuleMediaDevice standIn(module, &standInVolume);
    QWidget window;
    const std::string path = dir.file("tone.wav");
    MakeTone(path, AudioFormat::Wav, 440, 1.0, 0.5);
    standIn.SetFileName(Bytes(path));
    standIn.SetDisplay(&window);
    standInVolume.Write(0x0000FFFFu);  // the left channel only

    standIn.Open();  // loads the module here, on this thread
    EXPECT_EQ(module.File(), std::string(KSR_BUILD_DIR "/") + kMediaModuleFile);
    ASSERT_NE(module.Engine(), nullptr);
    EXPECT_TRUE(module.Engine()->engine_ready());
    ASSERT_NE(standIn.Engine(), nullptr);
    ASSERT_NE(standInVolume.Engine(), nullptr);
    EXPECT_EQ(standIn.Engine()->FileName(), Bytes(path));
    EXPECT_EQ(standIn.Engine()->Display(), &window);
    EXPECT_EQ(standInVolume.Engine()->Read(), 0x0000FFFFu);
    EXPECT_TRUE(standIn.IsOpen());
    EXPECT_NEAR(standIn.Length(), 1000, 30);

    Recorder recorder(pulse());
    ASSERT_TRUE(recorder.start());
    standIn.Play();
    EXPECT_EQ(standIn.Mode(), ModePlaying);
    EXPECT_TRUE(WaitWhilePlaying(standIn, 5));
    Pass(0.15);
    const Recording r = recorder.stop();
    EXPECT_TRUE(standIn.StoppedByItself());
    EXPECT_EQ(standIn.Position(), standIn.Length());
    // The held volume reached the module's pipeline.
    const double start = SoundStart(r, 0.0005);
    ASSERT_GE(start, 0);
    EXPECT_NEAR(Amplitude(r, 440, start + 0.01, start + 0.9) / 0.5, 1.0, 0.035) << "left";
    EXPECT_LT(Rms(r, 0, -1, Channel::Right), 0.0005) << "right";

    // A failure raised inside the module is the program's own KsrError.
    standIn.Close();
    EXPECT_EQ(Outcome([&] { standIn.Play(); return std::string("played"); }), std::string("raises ") + kNoDeviceOpen);
    EXPECT_EQ(State(standIn), State(*standIn.Engine()));
}

// Folders of the build's own (tests/device/CMakeLists.txt), each with what stands where the
// module should be.
struct BrokenModule {
    const char* folder;
    const char* why;  // part of the reason the line gives
};

const std::vector<BrokenModule> kBrokenModules = {
    {"missing", "No such file or directory"},
    {"empty", "file too short"},
    {"not_elf", "invalid ELF header"},
    {"no_entry", "undefined symbol: ksr_media_module_v1"},
    {"other_version", "interface version"},
};

// Exits 0 when the device fails to open as an engine with nothing to play with would, answers
// as a device never opened, twice over, and the volume has no control.
[[noreturn]] void OpenOnABrokenModule(const std::string& folder, bool background) {
    MediaModule module({folder});
    ModuleWaveOut volume(module);
    ModuleMediaDevice device(module, &volume);
    device.SetFileName("/nowhere/tone.wav");
    if (background) {
        module.StartEngineInBackground();
        module.FinishEngineStart();
    }
    for (int i = 0; i < 2; ++i) {
        if (Outcome([&] { device.Open(); return std::string("opened"); }) != std::string("raises ") + kNoMediaEngine)
            std::exit(1);
        if (Outcome([&] { device.Play(); return std::string("played"); }) != std::string("raises ") + kNoDeviceOpen)
            std::exit(2);
        if (device.IsOpen() || device.Mode() != ModeNotReady || device.Position() != 0 ||
            device.FileName() != "/nowhere/tone.wav")
            std::exit(3);
    }
    if (!module.EngineReady() || module.Engine() || volume.HasVolumeControl() || volume.Read() != 0) std::exit(4);
    std::exit(0);
}

TEST(ModuleBrokenTest, AModuleThatWillNotLoadLeavesAnEngineWithNothingToPlayWith) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    bool background = false;
    for (const BrokenModule& c : kBrokenModules) {
        const std::string folder = std::string(KSR_MODULE_FIXTURES "/") + c.folder;
        const std::string line = "media engine: cannot load " + folder + "/" + kMediaModuleFile + ": ";
        // One line, naming the file and the loader's reason, however often the engine is asked.
        const auto oneLine = ::testing::Truly([&](const std::string& err) {
            const size_t at = err.find(line);
            return at != std::string::npos && err.find(line, at + 1) == std::string::npos &&
                   err.find(c.why, at) < err.find('\n', at);
        });
        EXPECT_EXIT(OpenOnABrokenModule(folder, background), ::testing::ExitedWithCode(0), oneLine) << c.folder;
        background = !background;
    }
}

TEST(ModuleFoldersTest, TheModuleIsLookedForFromTheExecutablesOwnPlaceOnly) {
    const std::vector<std::string> folders = MediaModule::FoldersBeside("/opt/ksr/bin");
    ASSERT_EQ(folders.size(), 2u);
    EXPECT_EQ(folders[0], "/opt/ksr/bin");
    // The install's library folder of the same prefix, named without "..".
    EXPECT_EQ(folders[1].rfind("/opt/ksr/", 0), 0u) << folders[1];
    EXPECT_THAT(folders[1], ::testing::EndsWith("/ksr3.1/engine"));
    EXPECT_THAT(folders[1], ::testing::Not(::testing::HasSubstr("..")));
    EXPECT_THAT(folders[1], ::testing::Not(::testing::StartsWith("/opt/ksr/bin")));
    // A place that cannot be named gives nowhere to look, not the current folder.
    EXPECT_TRUE(MediaModule::FoldersBeside("").empty());
    EXPECT_TRUE(MediaModule::FoldersBeside("bin").empty());
}

}  // namespace
}  // namespace ksr::test
