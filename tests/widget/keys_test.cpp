// The main window's keys, pressed through the window system, each against the click it stands
// for: both run on the same playlist and device, and the device hears the same requests.
#include <QTest>

#include "app/application.h"
#include "playback_fixture.h"
#include "support/playlist_helpers.h"

namespace ksr::test {
namespace {

// Checks the main window's keys by running a key and its matching click from the same state and
// comparing what each leaves behind. Prepare builds a state, Press or a click acts on it, Take
// records the outcome, and Restart comes between the two runs because both use one device object.
// Seek keys have a table of their own, with the expected requests written out. The remaining tests
// cover keys that depend on focus, the loop and shuffle letters, and the hints and icon.
enum class Start { Playing, Paused, Stopped, NothingOpen, LastPlaying };

// What a key and its click must agree on. The defaulted comparison takes in each member, so one
// added here is compared too, but shows in a failure only if PrintTo writes it.
struct Outcome {
    Log log;
    std::vector<QByteArray> paths;
    int selected;
    QByteArray current;
    int pausedByUser;
    int position;
    QStringList reports;
    bool operator==(const Outcome&) const = default;
};

// GoogleTest finds this by its name and argument type and uses it when a comparison fails. Of the
// paths it prints only the number, so two outcomes that differ just in a path look alike here.
void PrintTo(const Outcome& o, std::ostream* os) {
    *os << "log {";
    for (const auto& l : o.log) *os << l << "; ";
    *os << "} selected " << o.selected << " current " << o.current.toStdString() << " paused " << o.pausedByUser
        << " position " << o.position << " entries " << o.paths.size() << " reports "
        << o.reports.join(" | ").toStdString();
}

class KeysTest : public PlaybackFixture {
protected:
    void SetUp() override {
        PlaybackFixture::SetUp();
        StartPlayer();
        // The file that the open dialog answers with in Prepare; without a medium of its own the
        // Ctrl+O case would fail to open it.
        device.media["/m/new.mp3"].length = 4000;
    }

    // Brings a freshly started window into the wanted state. It appends its three entries, so a
    // second call needs Restart first, or the playlist would hold six. The log and reports are
    // cleared last, which leaves only the action under test in them.
    void Prepare(Start start) {
        AddEntries({{"/m/a.mp3", 10000}, {"/m/b.mp3", 20000}, {"/m/c.mp3", 30000}});
        // Entry 1 has a neighbour on either side for next and previous; entry 2 is the last one,
        // for the wrap.
        const int entry = start == Start::LastPlaying ? 2 : 1;
        if (start != Start::NothingOpen) {
            PlayEntry(entry);
            // Well inside the 20 or 30 second track, so that going to the start, to the end or
            // five seconds either way each changes the position.
            device.Advance(7000);
            Tick();
        } else {
            // Selected but not opened: the device has no file, yet Return has a row to play.
            form().ListBox1->SetItemIndex(entry);
        }
        // Pausing and stopping go through the button handlers, so the window's own flags are set
        // as after a real click.
        if (start == Start::Paused) Run([this] { form().BitBtn3Click(); });
        if (start == Start::Stopped) Run([this] { form().BitBtn2Click(); });
        form().activateWindow();
        // Key events are delivered by focus, which needs the window to be active.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form()));
        // Queued in every state, so that both runs start with the same answers, though only the
        // open command asks for one.
        AnswerDialogs({QStringLiteral("/m/new.mp3")});
        device.ClearLog();
        reports.clear();
    }

    // Call this once the posted events have run; Press sees to that itself, while after a click
    // the test does it.
    Outcome Take() {
        return Outcome{device.log, form().ListBox2->Items(), form().ListBox1->ItemIndex(), form().State.CurrentFile,
                       form().State.PausedByUser, form().TrackBar1->Position(), reports};
    }

    // A fresh window on a fresh device for the second run.
    void Restart() {
        // The windows go first, then the device is closed and its name and log emptied, so that
        // StartPlayer finds it as it was before the first run.
        DestroyApplicationWindows();
        device.Close();
        device.SetFileName(QByteArray());
        device.ClearLog();
        StartPlayer();
    }

    void Press(int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        // With the text a keyboard gives: a space for Space, none for the arrows and media keys.
        const QString text = key == Qt::Key_Space ? QStringLiteral(" ")
                             : key == Qt::Key_Return || key == Qt::Key_Enter ? QStringLiteral("\r")
                             : key == Qt::Key_O ? QStringLiteral("\x0f")
                                                : QString();
        // Sent to the window and not to a widget, so that shortcuts and focus decide who gets the
        // key, as with a real keyboard.
        QTest::sendKeyEvent(QTest::Click, form().windowHandle(), Qt::Key(key), text, mods);
        ProcessEvents();
    }
public:
    // Public, like Click, because the lambdas in the table are not members of the fixture.
    void DoubleClickRow(int row) { DoubleClickList(form().ListBox1, RowY(form().ListBox1, row)); }
    void Click(QWidget* w) {
        SendMouse(w, QEvent::MouseButtonPress, Qt::LeftButton, QPoint(w->width() / 2, w->height() / 2));
        SendMouse(w, QEvent::MouseButtonRelease, Qt::LeftButton, QPoint(w->width() / 2, w->height() / 2));
    }
};

// One key with the click that serves as its reference. The name becomes part of the test's name,
// so it must be unique and hold only letters, digits and underscores.
struct KeyCase {
    const char* name;
    int key;
    Qt::KeyboardModifiers mods;
    Start start;
    std::function<void(KeysTest&, TForm1&)> click;
};

class KeyTableTest : public KeysTest, public ::testing::WithParamInterface<KeyCase> {};

// Neither run has expected values of its own; the click's outcome is the expectation. The last
// check therefore asks that the click left a request in the log or changed the number of entries
// from 3, as deleting or opening a file does.
TEST_P(KeyTableTest, DoesWhatTheClickDoes) {
    const KeyCase& c = GetParam();
    Prepare(c.start);
    Press(c.key, c.mods);
    const Outcome byKey = Take();

    Restart();
    Prepare(c.start);
    c.click(*this, form());
    ProcessEvents();
    const Outcome byClick = Take();

    EXPECT_EQ(byKey, byClick);
    // Every case does something: a key that did nothing would match a click that did nothing.
    EXPECT_FALSE(byClick.log.empty() && byClick.paths.size() == 3);
}

using T = KeysTest;
// Space stands for a different button by state: BitBtn3 while playing or paused, BitBtn1 when
// stopped. The next and previous keys are compared with a double-click on the target row: from row
// 1 to 2 or 0, and from the last row 2 round to 0.
INSTANTIATE_TEST_SUITE_P(
    Table, KeyTableTest,
    ::testing::Values(
        KeyCase{"space_while_playing_pauses", Qt::Key_Space, {}, Start::Playing, [](T& fx, TForm1& f) { fx.Click(f.BitBtn3); }},
        KeyCase{"space_while_paused_resumes", Qt::Key_Space, {}, Start::Paused, [](T& fx, TForm1& f) { fx.Click(f.BitBtn3); }},
        KeyCase{"space_while_stopped_plays", Qt::Key_Space, {}, Start::Stopped, [](T& fx, TForm1& f) { fx.Click(f.BitBtn1); }},
        KeyCase{"return_plays_the_selected_entry", Qt::Key_Return, {}, Start::Playing, [](T& fx, TForm1&) { fx.DoubleClickRow(1); }},
        KeyCase{"enter_of_the_keypad_too", Qt::Key_Enter, Qt::KeypadModifier, Start::NothingOpen,
                [](T& fx, TForm1&) { fx.DoubleClickRow(1); }},
        KeyCase{"delete_removes_the_selected_entry", Qt::Key_Delete, {}, Start::Playing, [](T& fx, TForm1& f) { fx.Click(f.Label9); }},
        KeyCase{"ctrl_o_opens_a_file", Qt::Key_O, Qt::ControlModifier, Start::Playing, [](T& fx, TForm1& f) { fx.Click(f.BitBtn12); }},
        KeyCase{"home_goes_to_the_start", Qt::Key_Home, {}, Start::Playing, [](T& fx, TForm1& f) { fx.Click(f.BitBtn6); }},
        KeyCase{"end_goes_to_the_end", Qt::Key_End, {}, Start::Playing, [](T& fx, TForm1& f) { fx.Click(f.BitBtn7); }},
        KeyCase{"media_play", Qt::Key_MediaPlay, {}, Start::Paused, [](T& fx, TForm1& f) { fx.Click(f.BitBtn1); }},
        KeyCase{"media_pause", Qt::Key_MediaPause, {}, Start::Playing, [](T& fx, TForm1& f) { fx.Click(f.BitBtn3); }},
        KeyCase{"media_play_pause", Qt::Key_MediaTogglePlayPause, {}, Start::Paused, [](T& fx, TForm1& f) { fx.Click(f.BitBtn3); }},
        KeyCase{"media_stop", Qt::Key_MediaStop, {}, Start::Playing, [](T& fx, TForm1& f) { fx.Click(f.BitBtn2); }},
        KeyCase{"media_next_is_the_next_entry", Qt::Key_MediaNext, {}, Start::Playing, [](T& fx, TForm1&) { fx.DoubleClickRow(2); }},
        KeyCase{"media_next_wraps_to_the_first", Qt::Key_MediaNext, {}, Start::LastPlaying, [](T& fx, TForm1&) { fx.DoubleClickRow(0); }},
        KeyCase{"media_previous", Qt::Key_MediaPrevious, {}, Start::Playing, [](T& fx, TForm1&) { fx.DoubleClickRow(0); }}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

struct SeekCase {
    const char* name;
    int key;
    Start start;
    int advancedTo;  // the position before the key, in ms
    // The exact requests; a paused track must not get the closing Play.
    Log log;
    int position;
};

class SeekKeyTest : public KeysTest, public ::testing::WithParamInterface<SeekCase> {};

// As a click on the seek bar: stop, seek, play again if it played.
TEST_P(SeekKeyTest, MovesFiveSecondsWithinTheTrack) {
    const SeekCase& c = GetParam();
    Prepare(c.start);
    // Advance takes a difference, and Prepare left the device at 7000, so 3000 means -4000. No
    // tick is run, so the window has not taken up the new position: the expected results for 3000
    // and 17000 hold only if the key starts from the device's position.
    device.Advance(c.advancedTo - device.Position());
    device.ClearLog();
    Press(c.key);
    EXPECT_EQ(device.log, c.log);
    EXPECT_EQ(form().TrackBar1->Position(), c.position);
    EXPECT_TRUE(reports.isEmpty()) << Reports();
}

// Entry 1 is 20000 ms long. From 7000 the keys reach 12000 and 2000; from 3000 left would be -2000
// and stops at 0, from 17000 right would be 22000 and stops at 20000.
INSTANTIATE_TEST_SUITE_P(
    Table, SeekKeyTest,
    ::testing::Values(SeekCase{"right_while_playing", Qt::Key_Right, Start::Playing, 7000, {"Stop", "Seek 12000", "Play"}, 12000},
                      SeekCase{"left_while_playing", Qt::Key_Left, Start::Playing, 7000, {"Stop", "Seek 2000", "Play"}, 2000},
                      SeekCase{"left_near_the_start_stops_at_0", Qt::Key_Left, Start::Playing, 3000, {"Stop", "Seek 0", "Play"}, 0},
                      SeekCase{"right_near_the_end_stops_at_the_length", Qt::Key_Right, Start::Playing, 17000,
                               {"Stop", "Seek 20000", "Play"}, 20000},
                      SeekCase{"right_while_paused_stays_still", Qt::Key_Right, Start::Paused, 7000, {"Stop", "Seek 12000"}, 12000}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

TEST_F(KeysTest, WithNothingLoadedTheKeysDoNothing) {
    Prepare(Start::NothingOpen);
    // Return is not among these, because it opens the selected row even with nothing loaded. Space
    // does not, although row 1 is selected.
    for (int key : {Qt::Key_Space, Qt::Key_Left, Qt::Key_Right, Qt::Key_Home, Qt::Key_End, Qt::Key_MediaStop}) Press(key);
    EXPECT_TRUE(device.log.empty());
    EXPECT_TRUE(reports.isEmpty()) << Reports();
}

TEST_F(KeysTest, UpAndDownMoveTheSelectionOfTheFocusedList) {
    Prepare(Start::Playing);
    form().ListBox1->setFocus();
    Press(Qt::Key_Down);
    EXPECT_EQ(Selected(), 2);
    Press(Qt::Key_Up);
    Press(Qt::Key_Up);
    EXPECT_EQ(Selected(), 0);
    // Moving the selection must not open the row it reaches.
    EXPECT_TRUE(device.log.empty());
}

TEST_F(KeysTest, TheFolderBrowserKeepsReturnAndHomeForItself) {
    Prepare(Start::Playing);
    // The folder list must be on show before it can take the focus.
    form().SpeedButton4->Click();
    form().PageControl1->setCurrentWidget(form().TabSheet1);
    TDirectoryListBox* folders = form().DirectoryListBox1;
    folders->SetDirectory(QFile::encodeName(scratch.path()));
    QDir(scratch.path()).mkdir(QStringLiteral("inner"));
    // Set again after the folder was made, so that the rows include it; it is then the last one.
    folders->SetDirectory(QFile::encodeName(scratch.path()));
    folders->setFocus();
    ASSERT_TRUE(folders->hasFocus());
    folders->setCurrentRow(folders->count() - 1);
    device.ClearLog();
    Press(Qt::Key_Return);
    // Return went into the chosen folder instead of playing the selected entry.
    EXPECT_EQ(folders->Directory(), QFile::encodeName(QDir(scratch.path()).filePath(QStringLiteral("inner"))));
    Press(Qt::Key_Home);
    EXPECT_EQ(folders->currentRow(), 0);
    EXPECT_TRUE(device.log.empty());
    // Space is still the player's.
    Press(Qt::Key_Space);
    EXPECT_EQ(device.log, Log({"Pause"}));
}

// L goes round the loop modes from the default, S turns shuffle on and off; neither touches the
// track. In the folder list the letters find rows instead.
TEST_F(KeysTest, LCyclesTheLoopAndSTogglesShuffle) {
    Prepare(Start::Playing);
    std::vector<LoopMode> loops{form().Player.Loop()};
    for (int i = 0; i < 3; ++i) {
        Press(Qt::Key_L);
        loops.push_back(form().Player.Loop());
    }
    // Three presses make a full round, so the fourth value equals the first.
    EXPECT_EQ(loops, (std::vector<LoopMode>{LoopMode::Playlist, LoopMode::Track, LoopMode::None, LoopMode::Playlist}));
    std::vector<bool> shuffles{form().Player.Shuffle()};
    for (int i = 0; i < 2; ++i) {
        Press(Qt::Key_S);
        shuffles.push_back(form().Player.Shuffle());
    }
    EXPECT_EQ(shuffles, (std::vector<bool>{false, true, false}));
    EXPECT_TRUE(device.log.empty());

    form().SpeedButton4->Click();
    form().PageControl1->setCurrentWidget(form().TabSheet1);
    form().DirectoryListBox1->setFocus();
    ASSERT_TRUE(form().DirectoryListBox1->hasFocus());
    // Had the letters reached the player, the loop would now be Track and shuffle on.
    Press(Qt::Key_L);
    Press(Qt::Key_S);
    EXPECT_EQ(form().Player.Loop(), LoopMode::Playlist);
    EXPECT_FALSE(form().Player.Shuffle());
}

TEST_F(KeysTest, ButtonsNameTheirKeysAndTheWindowHasTheProgramIcon) {
    EXPECT_EQ(form().BitBtn1->Hint(), QStringLiteral("Воспроизвести (Пробел)"));
    EXPECT_EQ(form().BitBtn6->Hint(), QStringLiteral("В начало (Home)"));
    EXPECT_EQ(form().BitBtn12->Hint(), QStringLiteral("Открыть файл (Ctrl+O)"));
    EXPECT_EQ(form().Label9->Hint(), QStringLiteral("Удалить (Delete)"));
    ASSERT_FALSE(form().windowIcon().isNull());
    // Both images are brought to one format without alpha, so that the comparison is about the
    // colours alone.
    EXPECT_EQ(form().windowIcon().pixmap(32, 32).toImage().convertToFormat(QImage::Format_RGB32),
              form().Image12->Picture().convertToFormat(QImage::Format_RGB32));
}

}  // namespace
}  // namespace ksr::test
