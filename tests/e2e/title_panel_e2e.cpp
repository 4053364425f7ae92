// The built program under a real X server with real mouse events, heard through a private sound
// server: presses in the title panel stay with the control pressed, the window moves only when
// its picture is dragged, and both thumbs drag.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>

#include "support/media_maker.h"
#include "support/pulse_audio.h"
#include "support/wait_until.h"
#include "support/x_session.h"

namespace ksr::test {
namespace {

constexpr const char* kTitle = "ZLT KSR 3.1 - KSR3.1";

// Where the controls are, in the title panel's coordinates (the panel lies at 24, 16).
struct Spot {
    const char* name;
    int x, y;
};

class TitlePanelE2E : public ::testing::Test {
protected:
    void SetUp() override {
        const char* bin = std::getenv("KSR_BIN");
        ASSERT_NE(bin, nullptr) << "set KSR_BIN to the built program";
        std::string error;
        ASSERT_TRUE(x_.start("1280x1024x24", &error)) << error;
        ASSERT_TRUE(pulse_.start(&error)) << error;
        const std::string runtime = dir_.file("runtime");
        mkdir(runtime.c_str(), 0700);
        player_ = std::make_unique<Program>(
            std::vector<std::string>{bin},
            std::vector<std::string>{"PULSE_SERVER=" + pulse_.server(), "XDG_CONFIG_HOME=" + dir_.file("config"),
                                     "XDG_RUNTIME_DIR=" + runtime, "XDG_CACHE_HOME=" + dir_.file("cache"),
                                     // No session bus: no other player to hand over to.
                                     "DBUS_SESSION_BUS_ADDRESS=disabled:", "QT_QPA_PLATFORM="},
            dir_.file("ksr.err"));
        auto id = FindWindow(kTitle, 60);
        ASSERT_TRUE(id) << "no player window; " << player_->describe() << "\nits output: " << Log();
        window_ = *id;
        // Shown with its outline: what lies outside it is not the player's to click.
        ASSERT_TRUE(WaitUntil([this] { return Shaped(window_); }, 30)) << "the window never got its outline";
    }

    std::pair<int, int> Pos() { return WindowPosition(window_).value_or(std::make_pair(-9999, -9999)); }
    // Where the window is once it has got to `expected` or, after a bound, wherever it stopped.
    std::pair<int, int> PosOnceAt(std::pair<int, int> expected) {
        WaitUntil([&] { return Pos() == expected; }, 10);
        return Pos();
    }
    // Screen point of a title-panel point, from where the window is now.
    std::pair<int, int> Screen(int menuX, int menuY) {
        const auto [x, y] = Pos();
        return {x + 24 + menuX, y + 16 + menuY};
    }
    // Press at a title-panel point, move by (dx, dy) in `steps`, release.
    void Drag(int menuX, int menuY, int dx, int dy, int steps, int button = 1, double hold = 0) {
        const auto [sx, sy] = Screen(menuX, menuY);
        MouseMove(sx, sy);
        SleepSeconds(0.05);
        MouseDown(button);
        for (int s = 1; s <= steps; ++s) {
            SleepSeconds(0.05);
            MouseMove(sx + dx * s / steps, sy + dy * s / steps);
        }
        SleepSeconds(0.1 + hold);
        MouseUp(button);
        SleepSeconds(0.3);
    }
    std::string Log() {
        std::ifstream in(dir_.file("ksr.err"));
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    int Reports() {
        std::istringstream lines(Log());
        std::string line;
        int n = 0;
        while (std::getline(lines, line)) n += line.rfind("ksr3.1: ", 0) == 0;
        return n;
    }

    // Opens a file through the open-file button and its dialog; the track starts playing.
    void OpenFile(const std::string& path) {
        // BitBtn12 lies at (235, 267) in the playlist panel, which lies at (24, 169).
        const auto [x, y] = Pos();
        MouseMove(x + 24 + 235 + 23, y + 169 + 267 + 23);
        SleepSeconds(0.05);
        MouseDown(1);
        MouseUp(1);
        const auto dialog = FindWindow("Открыть", 30);
        ASSERT_TRUE(dialog) << "no open dialog";
        std::string error;
        ASSERT_TRUE(EnterIntoDialog(*dialog, path, &error)) << error;
        // The title follows the track once it is open.
        ASSERT_TRUE(FindWindow(ExtractedName(path) + " - KSR3.1", 30)) << "the track did not open: " << Log();
    }
    // The level heard once it has changed as `changed` says and then holds still (two recordings
    // of 0.3 s in a row agree): the sound server delivers a change late on a loaded machine. After
    // a bound, the level as it is.
    double LevelOnceChanged(const std::function<bool(double)>& changed) {
        WaitUntil([&] { return changed(Rms(record(pulse_, 0.3))); }, 20);
        double last = -1, now = -1;
        WaitUntil(
            [&] {
                last = now;
                now = Rms(record(pulse_, 0.3));
                return last >= 0 && std::abs(now - last) <= 0.03 * std::max(now, last) + 0.0005;
            },
            20);
        return now;
    }
    static std::string ExtractedName(const std::string& path) { return path.substr(path.rfind('/') + 1); }

    XSession x_;
    PrivatePulse pulse_;
    TempDir dir_;
    std::unique_ptr<Program> player_;
    std::string window_;
};

TEST_F(TitlePanelE2E, AClickWithSomeTravelOnAControlLeavesTheWindowWhereItWas) {
    // Each toggle is clicked twice, so the panels end as they began.
    const Spot spots[] = {
        {"title Label8", 7, 145},       {"position Label11", 174, 108}, {"length Label14", 174, 134},
        {"decoration Image6", 118, 120}, {"decoration Image8", 236, 100}, {"line Shape3", 70, 138},
        {"ellipse Shape8", 223, 16},    {"strip Shape5", 235, 17},      {"volume bar Image9", 60, 102},
        {"seek bar Image3", 120, 81},   {"P+ SpeedButton5", 260, 120},  {"P+ SpeedButton5 again", 260, 120},
        {"-> SpeedButton4", 260, 104},  {"-> SpeedButton4 again", 260, 104}, {"V- SpeedButton6", 260, 136},
        {"V- SpeedButton6 again", 260, 136}, {"И SpeedButton3", 240, 8},
    };
    for (const Spot& s : spots) {
        const auto before = Pos();
        Drag(s.x, s.y, 3, 2, 2);
        EXPECT_EQ(Pos(), before) << s.name;
    }
    // The last press was a click of its own: the about box is up.
    EXPECT_TRUE(FindWindow("О программе...", 5)) << "И opened no about box";
    EXPECT_EQ(Reports(), 0) << Log();
}

TEST_F(TitlePanelE2E, ThePanelsPictureStillDragsTheWindow) {
    // The picture beside the buttons, over the strip under the times, and the corner of a round
    // button outside its circle, where the picture lies beneath.
    const Spot spots[] = {{"picture", 150, 25}, {"picture over Shape6", 100, 145}, {"corner of BitBtn1", 4, 31}};
    for (const Spot& s : spots) {
        const auto [x, y] = Pos();
        Drag(s.x, s.y, -20, 10, 4);
        // The first move pulls the window 4 pixels further down.
        EXPECT_EQ(PosOnceAt({x - 20, y + 10 + 4}), std::make_pair(x - 20, y + 10 + 4)) << s.name;
    }
    // The right button drags too.
    const auto [x, y] = Pos();
    Drag(150, 25, 15, -5, 3, 3);
    EXPECT_EQ(PosOnceAt({x + 15, y - 5 + 4}), std::make_pair(x + 15, y - 5 + 4));
    EXPECT_EQ(Reports(), 0) << Log();

    // "X" with some travel closes the window where it stands: the state file says so.
    const auto [cx, cy] = Pos();
    Drag(272, 8, 2, 2, 2);
    ASSERT_TRUE(player_->waitExit(10)) << "the close button did not end the program";
    std::ifstream state(dir_.file("config") + "/ksr3.1/load_ksr.dll", std::ios::binary);
    std::stringstream content;
    content << state.rdbuf();
    EXPECT_EQ(content.str(), std::to_string(cx) + "\r\n" + std::to_string(cy) + "\r\n1\r\n");
}

// 48 steps of 5 seconds, each a tone of its own: 300 Hz, 325 Hz, ... So the pitch heard tells
// the place in the track to 5 seconds.
constexpr int kSteps = 48;
constexpr double kStepSeconds = 5;
double StepHz(int i) { return 300 + 25 * i; }

std::string MakeStaircase(const TempDir& dir) {
    std::vector<ToneSegment> segments;
    for (int i = 0; i < kSteps; ++i) segments.push_back(ToneSegment{StepHz(i), kStepSeconds, 0.5, false});
    const std::string path = dir.file("staircase.mp3");
    MakeAudio(path, AudioFormat::Mp3Cbr, segments);
    return path;
}

// First time from `from` on at which 20 ms are silent (below `level` RMS), or -1.
double SilenceFrom(const Recording& r, double from, double level = 0.002) {
    for (double t = from; t + 0.02 <= r.seconds(); t += 0.005) {
        if (Rms(r, t, t + 0.02) < level) return t;
    }
    return -1;
}
double SoundFrom(const Recording& r, double from, double level = 0.02) {
    for (double t = from; t + 0.02 <= r.seconds(); t += 0.005) {
        if (Rms(r, t, t + 0.02) > level) return t;
    }
    return -1;
}

TEST_F(TitlePanelE2E, TheSeekThumbDragsAndThePlaceIsHeard) {
    const std::string track = MakeStaircase(dir_);
    OpenFile(track);
    // At the track's start the thumb lies at 8 in the panel, 4 wide; it moves a pixel per
    // 1.09 seconds of this track, so a press at 11 finds it for the first 3.8 seconds.
    // Pressed once the track is heard, as a listener would.
    WaitUntil([this] { return Rms(record(pulse_, 0.1)) >= 0.05; }, 10);
    const auto before = Pos();
    const auto [sx, sy] = Screen(11, 80);
    MouseMove(sx, sy);
    Recorder recorder(pulse_);
    ASSERT_TRUE(recorder.start());
    MouseDown(1);
    SleepSeconds(0.6);
    for (int s = 1; s <= 10; ++s) {
        MouseMove(sx + 103 * s / 10, sy + (s % 3));
        SleepSeconds(0.05);
    }
    SleepSeconds(0.3);
    MouseUp(1);
    // Until the recording has the track again for long enough to tell its place.
    WaitUntil(
        [&] {
            const Recording r = recorder.soFar();
            const double quiet = SilenceFrom(r, 0);
            const double again = quiet < 0 ? -1 : SoundFrom(r, quiet);
            return again > quiet && r.seconds() >= again + 0.7;
        },
        20);
    const Recording heard = recorder.stop();
    std::string timeline;
    for (double t = 0; t + 0.1 <= heard.seconds(); t += 0.1) {
        timeline += std::to_string(int(Rms(heard, t, t + 0.1) * 1000)) + " ";
    }

    // The press stopped the device: silence for the whole hold, then the track again.
    const double quiet = SilenceFrom(heard, 0);
    ASSERT_GE(quiet, 0) << "the press did not stop the track; levels per 0.1 s: " << timeline;
    const double again = SoundFrom(heard, quiet);
    ASSERT_GT(again, quiet) << "the track did not play again after the release; levels per 0.1 s: " << timeline;
    EXPECT_GT(again - quiet, 0.8) << "silent only from " << quiet << " to " << again;
    // Pointer 103 pixels right: the thumb at 112, 104/220 of the 240 s, 113.5 s in: step 22.
    const double hz = ToneFrequency(heard, again + 0.1, again + 0.6);
    std::printf("silent %.2f s while held; heard %.1f Hz after the release (step %.2f)\n", again - quiet, hz,
                (hz - 300) / 25);
    EXPECT_NEAR(hz, StepHz(22), 6) << "heard " << hz << " Hz, step " << (hz - 300) / 25;
    EXPECT_EQ(Pos(), before) << "the window moved";
    EXPECT_EQ(Reports(), 0) << Log();
}

TEST_F(TitlePanelE2E, TheVolumeThumbDragsDownToSilence) {
    const std::string track = MakeStaircase(dir_);
    OpenFile(track);
    const auto before = Pos();
    const double full = LevelOnceChanged([](double level) { return level > 0.05; });
    ASSERT_GT(full, 0.2) << "nothing heard at full volume";
    // At full volume the thumb lies at 72 in the panel, 6 wide; grabbed at its middle.
    Drag(75, 99, -30, 0, 6);
    const double half = LevelOnceChanged([full](double level) { return level < 0.9 * full; });
    EXPECT_NEAR(half / full, 32768.0 / 65535.0, 0.05) << "full " << full << ", after the drag " << half;
    // From its new place, 42, far past the left end: silence.
    Drag(45, 99, -100, 3, 6);
    const double none = LevelOnceChanged([half](double level) { return level < 0.5 * half; });
    EXPECT_LT(none, 0.001) << "still heard at " << none;
    EXPECT_EQ(Pos(), before) << "the window moved";
    std::printf("level: full %.4f, after 30 px %.4f (ratio %.3f), past the end %.6f\n", full, half, half / full,
                none);
    EXPECT_EQ(Reports(), 0) << Log();
}

}  // namespace
}  // namespace ksr::test
