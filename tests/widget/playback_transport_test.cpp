// The transport buttons: their gate, the requests each sends in order, and the flags they set.
#include <algorithm>

#include "playback_fixture.h"

namespace ksr::test {
namespace {

// Where path and device stand before the press. FailedOpen differs from NoPath in that a path is
// set while no device is open, so a handler passes the path check and raises at its first request.
enum class Start { NoPath, Playing, Paused, Stopped, FailedOpen };
enum class Button { Play, Stop, Pause, ToStart, ToEnd };

// One press and what it may change. Where trackBar and mode are both given, the device must stand
// at trackBar too, so that the track bar and the device are known to agree.
struct TransportCase {
    const char* name;
    Start setup;
    Button button;
    Log log;
    bool reported;      // "No MCI device open"
    int pausedByUser;   // 1 before the press
    int trackBar;       // -1: as before the press
    int mode;           // -1: not checked
};

class TransportTest : public PlaybackFixture, public ::testing::WithParamInterface<TransportCase> {
protected:
    // Track a.mp3 (10000 ms) at 3000 in the given state.
    void Prepare(Start setup) {
        StartPlayer();
        // Leaves before the playlist has an entry, so no path has been set.
        if (setup == Start::NoPath) return;
        AddEntries({{"/m/a.mp3", 10000}});
        form().Entries.AppendEntry("/m/gone.mp3", "gone.mp3");
        PlayEntry(0);
        device.Advance(3000);
        Tick();
        if (setup == Start::Paused) form().BitBtn3->Click();
        // Stopped on the device itself: the Stop button would also seek to 0, and the cases need
        // the track to stand at 3000.
        if (setup == Start::Stopped) device.Stop();
        // The failed open keeps the track bar at the 3000 of the track before, and the -1 cases
        // check that the press leaves it there.
        if (setup == Start::FailedOpen) PlayEntry(1);
        // Drops the report of the failed open, so that only the button's own report is compared.
        reports.clear();
    }
    TBitBtn* ButtonOf(Button b) {
        switch (b) {
            case Button::Play: return form().BitBtn1;
            case Button::Stop: return form().BitBtn2;
            case Button::Pause: return form().BitBtn3;
            case Button::ToStart: return form().BitBtn6;
            case Button::ToEnd: return form().BitBtn7;
        }
        return nullptr;
    }
};

TEST_P(TransportTest, GateAndRequests) {
    const TransportCase& c = GetParam();
    Prepare(c.setup);
    const int trackBarBefore = form().TrackBar1->Position();
    // Set by hand in every state, so that a handler clearing it shows: Play does so once a path is
    // set, and the other buttons leave it at 1.
    form().State.PausedByUser = 1;
    device.ClearLog();
    ButtonOf(c.button)->Click();
    EXPECT_EQ(device.log, c.log);
    EXPECT_EQ(reports, c.reported ? QStringList{kNoDevice} : QStringList{}) << Reports();
    EXPECT_EQ(form().State.PausedByUser, c.pausedByUser);
    EXPECT_EQ(form().TrackBar1->Position(), c.trackBar < 0 ? trackBarBefore : c.trackBar);
    if (c.mode >= 0) {
        EXPECT_EQ(device.Mode(), c.mode);
    }
    if (c.trackBar >= 0 && c.mode >= 0) {
        EXPECT_EQ(device.Position(), c.trackBar);
    }
    // The video panel starts hidden and must be hidden again after the press, also when a request
    // raised.
    EXPECT_TRUE(form().Panel11->isHidden());
}

// Play clears the flag before its request, so play_failed_open ends with 0 despite the report. A
// seek leaves the device stopped: ToStart sends Play again only for a playing track, and ToEnd
// does not, so the monitor finds the track at its end. Pause chooses between Pause and Resume by
// the device's mode, and sends nothing to a stopped one.
INSTANTIATE_TEST_SUITE_P(
    Cases, TransportTest,
    ::testing::Values(
        TransportCase{"play_no_path", Start::NoPath, Button::Play, {}, false, 1, -1, -1},
        TransportCase{"stop_no_path", Start::NoPath, Button::Stop, {}, false, 1, -1, -1},
        TransportCase{"pause_no_path", Start::NoPath, Button::Pause, {}, false, 1, -1, -1},
        TransportCase{"to_start_no_path", Start::NoPath, Button::ToStart, {}, false, 1, -1, -1},
        TransportCase{"to_end_no_path", Start::NoPath, Button::ToEnd, {}, false, 1, -1, -1},
        TransportCase{"play_stopped", Start::Stopped, Button::Play, {"Play"}, false, 0, -1, ModePlaying},
        TransportCase{"play_paused", Start::Paused, Button::Play, {"Play"}, false, 0, -1, ModePlaying},
        TransportCase{"stop_playing", Start::Playing, Button::Stop, {"Stop", "Seek 0"}, false, 1, 0, ModeStopped},
        TransportCase{"pause_playing", Start::Playing, Button::Pause, {"Pause"}, false, 1, -1, ModePaused},
        TransportCase{"pause_paused", Start::Paused, Button::Pause, {"Resume"}, false, 1, -1, ModePlaying},
        TransportCase{"pause_stopped", Start::Stopped, Button::Pause, {}, false, 1, -1, ModeStopped},
        TransportCase{"to_start_playing", Start::Playing, Button::ToStart, {"Seek 0", "Play"}, false, 1, 0,
                      ModePlaying},
        TransportCase{"to_start_paused", Start::Paused, Button::ToStart, {"Seek 0"}, false, 1, 0, ModeStopped},
        TransportCase{"to_start_stopped", Start::Stopped, Button::ToStart, {"Seek 0"}, false, 1, 0, ModeStopped},
        TransportCase{"to_end_playing", Start::Playing, Button::ToEnd, {"Seek 10000"}, false, 1, 10000, ModeStopped},
        // a path set, no device open: the handler ends at its first device request
        TransportCase{"play_failed_open", Start::FailedOpen, Button::Play, {}, true, 0, -1, -1},
        TransportCase{"stop_failed_open", Start::FailedOpen, Button::Stop, {}, true, 1, -1, -1},
        TransportCase{"pause_failed_open", Start::FailedOpen, Button::Pause, {}, true, 1, -1, -1},
        TransportCase{"to_start_failed_open", Start::FailedOpen, Button::ToStart, {}, true, 1, -1, -1},
        TransportCase{"to_end_failed_open", Start::FailedOpen, Button::ToEnd, {}, true, 1, -1, -1}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

class TransportFlagsTest : public PlaybackFixture {};

TEST_F(TransportFlagsTest, PlaySetsTheVideoPanelAsDisplayEvenWithoutAPath) {
    StartPlayer();
    // Cleared so that the display found below can only come from the press. The handler sets it
    // ahead of the path check that then stops it.
    device.SetDisplay(nullptr);
    form().BitBtn1->Click();
    EXPECT_EQ(device.Display(), form().Panel12);
    EXPECT_EQ(form().State.PausedByUser, 0);
}

// The second press resumes the track but leaves PausedByUser at 1, and only Play puts it back to
// 0. The flag alone therefore does not tell that a track is paused; the device's mode does.
TEST_F(TransportFlagsTest, PauseTwiceThenPlay) {
    StartPlayer();
    AddEntries({{"/m/a.mp3", 10000}});
    PlayEntry(0);
    device.ClearLog();
    form().BitBtn3->Click();
    EXPECT_EQ(device.Mode(), ModePaused);
    EXPECT_EQ(form().State.PausedByUser, 1);
    form().BitBtn3->Click();
    EXPECT_EQ(device.Mode(), ModePlaying);
    EXPECT_EQ(form().State.PausedByUser, 1);
    form().BitBtn1->Click();
    EXPECT_EQ(form().State.PausedByUser, 0);
    EXPECT_EQ(device.log, (Log{"Pause", "Resume", "Play"}));
}

// Each flag belongs to one button. A press sets it only when a path is set, and a release clears
// it without touching the other, so both can be held at once.
TEST_F(TransportFlagsTest, RewindAndForwardFlagsFollowPressAndRelease) {
    StartPlayer();
    Run([&] { form().BitBtn4MouseDown(At(3)); });
    Run([&] { form().BitBtn5MouseDown(At(3)); });
    EXPECT_EQ(form().State.RewindHeld, 0);  // no path: nothing to step
    EXPECT_EQ(form().State.ForwardHeld, 0);

    AddEntries({{"/m/a.mp3", 10000}});
    PlayEntry(0);
    Run([&] { form().BitBtn4MouseDown(MouseArgs{Qt::RightButton, 3, 3}); });  // any button
    EXPECT_EQ(form().State.RewindHeld, 1);
    EXPECT_EQ(form().State.ForwardHeld, 0);
    Run([&] { form().BitBtn5MouseDown(At(3)); });
    EXPECT_EQ(form().State.ForwardHeld, 1);
    Run([&] { form().BitBtn4MouseUp(At(3)); });
    EXPECT_EQ(form().State.RewindHeld, 0);
    EXPECT_EQ(form().State.ForwardHeld, 1);
    Run([&] { form().BitBtn5MouseUp(At(3)); });
    EXPECT_EQ(form().State.ForwardHeld, 0);
}

// A device that notes whether the video panel was hidden when Play reached it.
class PanelWatchingDevice : public ScriptedDevice {
public:
    // Null until the test has a form to take it from; a Play before that is passed on without a
    // note.
    QWidget* panel = nullptr;
    // One entry per Play call, in order, so its size also counts the calls.
    std::vector<bool> hiddenAtPlay;
    // Notes the panel before playing: the base call raises when no device is open, and the entry
    // must exist even then.
    void Play() override {
        if (panel) hiddenAtPlay.push_back(panel->isHidden());
        ScriptedDevice::Play();
    }
};

struct PanelCase {
    const char* name;
    bool openFileCommand;  // else the Play button
    bool panelShown;
    bool failedOpen;       // Play then raises
};

class VideoPanelPlayTest : public PlaybackFixture, public ::testing::WithParamInterface<PanelCase> {
protected:
    // Done before the test body calls StartPlayer, so that the player works on the watching device
    // from its start.
    void SetUp() override {
        PlaybackFixture::SetUp();
        media = &watching;
    }
    PanelWatchingDevice watching;
};

// Play must reach the device with Panel11 hidden, whichever state the panel was in, and the
// handler must put that state back even when Play raises.
TEST_P(VideoPanelPlayTest, ExactlyOnePlayWithThePanelHiddenAndItsVisibilityKept) {
    const PanelCase& c = GetParam();
    StartPlayer();
    watching.panel = form().Panel11;
    // Only v.wmv gets a medium; gone.wmv has none, so opening it fails.
    watching.media["/m/v.wmv"] = ScriptedMedium{4000, 320, 240, {}};
    form().Entries.AppendEntry(c.failedOpen ? "/m/gone.wmv" : "/m/v.wmv", "v.wmv");
    form().ListBox1->SetItemIndex(0);
    // Opens the entry before anything is measured. The resets below wipe its report and its
    // requests, and the panel's visibility is set only afterwards, so that each case starts
    // exactly as stated.
    Run([&] { form().OpenTrack(); });
    reports.clear();
    form().Panel11->setVisible(c.panelShown);
    watching.hiddenAtPlay.clear();
    watching.ClearLog();
    if (c.openFileCommand) {
        // Given before the click, because the command asks for a file name while it runs.
        AnswerDialogs({QStringLiteral("/m/v.wmv")});
        form().BitBtn12->Click();
    } else {
        form().BitBtn1->Click();
    }
    // isHidden() tells the panel's own state even while its parent is not on screen, where
    // isVisible() would be false either way.
    EXPECT_EQ(form().Panel11->isHidden(), !c.panelShown);
    EXPECT_EQ(watching.Display(), form().Panel12);
    if (c.failedOpen && !c.openFileCommand) {
        EXPECT_EQ(reports, QStringList{kNoDevice});
        // The call was made, so the panel was noted, but it raised before anything was logged.
        EXPECT_EQ(watching.hiddenAtPlay, std::vector<bool>{true});
        EXPECT_TRUE(watching.log.empty());
    } else {
        EXPECT_TRUE(reports.isEmpty()) << Reports();
        // Counted instead of comparing the whole log, since the open-file command sends other
        // requests besides Play.
        EXPECT_EQ(std::count(watching.log.begin(), watching.log.end(), "Play"), 1);
        EXPECT_EQ(watching.hiddenAtPlay, std::vector<bool>{true});
        EXPECT_EQ(watching.Mode(), ModePlaying);
    }
}

// Three ways to Play, each with the panel shown and hidden: the button with an open track, the
// button after a failed open, and the open-file command.
INSTANTIATE_TEST_SUITE_P(Cases, VideoPanelPlayTest,
                         ::testing::Values(PanelCase{"play_panel_shown", false, true, false},
                                           PanelCase{"play_panel_hidden", false, false, false},
                                           PanelCase{"play_raises_panel_shown", false, true, true},
                                           PanelCase{"play_raises_panel_hidden", false, false, true},
                                           PanelCase{"open_file_panel_shown", true, true, false},
                                           PanelCase{"open_file_panel_hidden", true, false, false}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

}  // namespace
}  // namespace ksr::test
