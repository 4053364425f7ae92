// The desktop's commands over the main window (scripted device): each does what its button or
// command does, and the read-outs show what the window shows.
#include <QDir>
#include <fstream>

#include "app/window_commands.h"
#include "desktop/intake.h"
#include "playback_fixture.h"

namespace ksr::test {
namespace {

// Runs WindowCommands against the real main window on a scripted device and checks three sides
// after each call: the device's requests, the window's controls and the commands' own read-outs. A
// command may only prepare a change, so tests call Tick to let the monitor act on it, or
// ProcessEvents to run work that was posted. The last three tests hand paths to TakeArguments,
// which fills the playlist and returns messages for what it left out.
class DesktopCommandsTest : public PlaybackFixture {
protected:
    void SetUp() override {
        PlaybackFixture::SetUp();
        StartPlayer();
        commands = std::make_unique<WindowCommands>(&form());
    }
    void TearDown() override {
        // The commands hold a pointer to the form, so they go before the base fixture's own
        // tear-down.
        commands.reset();
        PlaybackFixture::TearDown();
    }
    // The lengths differ so that a position or length tells its entry: 7000 can only come from
    // c.mp3.
    void ThreeEntries() { AddEntries({{"/m/a.mp3", 5000}, {"/m/b.mp3", 6000}, {"/m/c.mp3", 7000}}); }
    // Asks the device, not the window, so the tests see which file was really requested.
    QByteArray Playing() { return device.FileName(); }
    std::unique_ptr<WindowCommands> commands;
};

TEST_F(DesktopCommandsTest, PreviousStartsTheEntryBeforeTheSelectedOneAndWrapsToTheLast) {
    ThreeEntries();
    struct Case { int selected; QByteArray expected; int index; };
    // The last row runs while c.mp3 is still open from the row before. Counting back from the open
    // track would give b.mp3, so c.mp3 shows that the selection decides and that -1 wraps as 0
    // does.
    for (const Case& c : {Case{2, "/m/b.mp3", 1}, Case{1, "/m/a.mp3", 0}, Case{0, "/m/c.mp3", 2},
                          Case{-1, "/m/c.mp3", 2}}) {
        form().ListBox1->SetItemIndex(c.selected);
        commands->Previous();
        EXPECT_EQ(Playing(), c.expected) << "from " << c.selected;
        EXPECT_EQ(Selected(), c.index);
        EXPECT_EQ(device.Mode(), ModePlaying);
    }
}

TEST_F(DesktopCommandsTest, NextMovesToTheEndAndTheMonitorOpensTheFollowingEntry) {
    ThreeEntries();
    PlayEntry(2);
    commands->Next();
    // Next itself opens nothing: it moves to 7000, the length of c.mp3, and the tick below finds
    // the track ended.
    EXPECT_EQ(form().TrackBar1->Position(), 7000);
    Tick();
    EXPECT_EQ(Playing(), QByteArray("/m/a.mp3")) << "wraps from the last entry to the first";
    EXPECT_EQ(Selected(), 0);
}

TEST_F(DesktopCommandsTest, NextWithOneEntryStopsAndRewinds) {
    AddEntries({{"/m/a.mp3", 5000}});
    PlayEntry(0);
    // Leaves the start, so that position 0 at the end proves a rewind.
    device.Advance(1000);
    commands->Next();
    Tick();
    EXPECT_EQ(commands->Status(), PlaybackStatus::Stopped);
    EXPECT_EQ(device.Position(), 0);
}

TEST_F(DesktopCommandsTest, PauseOnlyPausesAndPlayResumes) {
    ThreeEntries();
    PlayEntry(0);
    commands->Pause();
    EXPECT_EQ(commands->Status(), PlaybackStatus::Paused);
    EXPECT_EQ(form().State.PausedByUser, 1);
    commands->Pause();  // the button would resume; a pause request does not
    EXPECT_EQ(commands->Status(), PlaybackStatus::Paused);
    commands->Play();
    EXPECT_EQ(commands->Status(), PlaybackStatus::Playing);
    EXPECT_EQ(form().State.PausedByUser, 0) << "the Play button's flag, so the monitor ends the track";
    commands->Stop();
    EXPECT_EQ(commands->Status(), PlaybackStatus::Stopped);
    EXPECT_EQ(form().TrackBar1->Position(), 0);
}

TEST_F(DesktopCommandsTest, PlayWithNothingLoadedStartsTheSelectedEntryOrTheFirst) {
    commands->Play();
    EXPECT_TRUE(Playing().isEmpty()) << "an empty playlist has nothing to play";
    ThreeEntries();
    commands->Play();
    EXPECT_EQ(Playing(), QByteArray("/m/a.mp3"));
    // The reports are not cleared in between, so this also covers the first Play: on an empty
    // playlist it must stay silent.
    EXPECT_TRUE(reports.isEmpty()) << Reports();
}

TEST_F(DesktopCommandsTest, SetPositionSeeksAsTheSeekBarAndKeepsPlaying) {
    ThreeEntries();
    PlayEntry(1);
    device.ClearLog();
    commands->SetPosition(2500);
    // The closing Play is there because the track was playing; the log was cleared after the open,
    // so these are the seek's requests alone.
    EXPECT_EQ((Log{"Stop", "Seek 2500", "Play"}), device.log);
    EXPECT_EQ(commands->PositionMs(), 2500);
    commands->SetPosition(99999);
    EXPECT_EQ(form().TrackBar1->Position(), 6000) << "clamped by the track bar";
}

TEST_F(DesktopCommandsTest, VolumeIsTheSlidersAndTheThumbFollows) {
    commands->SetVolume(0.5);
    // Half volume becomes 32768 in the low and in the high 16 bits, one half for each channel:
    // 0x80008000.
    EXPECT_EQ(waveOut.value, 32768u + 32768u * 65536u);
    // The tolerance covers the rounding to 16 bits, as 32768 / 65535 is slightly above 0.5.
    EXPECT_NEAR(commands->Volume(), 0.5, 0.001);
    Tick();
    EXPECT_EQ(VolumeThumb(), form().Image9->x() + 1 + 30);
    // Values outside 0 to 1 are held at the nearer end: -3 gives silence, 7 gives 65535 on both
    // channels.
    commands->SetVolume(-3);
    EXPECT_EQ(waveOut.value, 0u);
    commands->SetVolume(7);
    EXPECT_EQ(waveOut.value, 0xFFFFFFFFu);
}

TEST_F(DesktopCommandsTest, RaiseBringsBackAMinimisedWindowAndQuitClosesAsTheCloseButton) {
    form().showMinimized();
    // Minimising goes through the window system, so its events must run before the state is
    // checked.
    ProcessEvents();
    ASSERT_TRUE(form().isMinimized());
    commands->Raise();
    ProcessEvents();
    EXPECT_FALSE(form().isMinimized());
    EXPECT_TRUE(form().isVisible());
    // An unusual place, so that the first two lines of the state file, left and top, can be
    // recognised.
    form().move(123, 77);
    commands->Quit();
    EXPECT_FALSE(form().isVisible());
    const auto state = ReadStateFile();
    ASSERT_TRUE(state.has_value()) << "the close writes the window state";
    EXPECT_TRUE(state->startsWith("123\r\n77\r\n")) << state->toStdString();
}

TEST_F(DesktopCommandsTest, TrackShowsTheOpenEntry) {
    CurrentTrack none = commands->Track();
    EXPECT_FALSE(none.loaded);
    ThreeEntries();
    PlayEntry(1);
    Tick();
    const CurrentTrack t = commands->Track();
    EXPECT_TRUE(t.loaded);
    EXPECT_EQ(t.entry, 1);
    EXPECT_EQ(t.lengthMs, 6000);
    EXPECT_EQ(t.path, QByteArray("/m/b.mp3"));
    EXPECT_EQ(t.title.toStdString(), "b.mp3");
    EXPECT_EQ(t.id, form().Entries.IdAt(1));
    // Another row chosen, or the entry dragged: still the entry that plays.
    form().ListBox1->SetItemIndex(0);
    EXPECT_EQ(commands->Track().entry, 1);
    // The drag is far longer than the one row left below, so the entry stops on the last row, and
    // Drag returns that new row, 2.
    ASSERT_EQ(form().Entries.Drag(1, 300), 2);
    EXPECT_EQ(commands->Track().entry, 2);
    // The id stays with the entry while its row changes from 1 to 2, so it is the id that
    // identifies the track.
    EXPECT_EQ(commands->Track().id, t.id);
    form().ListBox1->SetItemIndex(2);
    form().BitBtn16Click();  // the entry goes, the track plays on
    EXPECT_EQ(commands->Track().entry, -1);
}

TEST_F(DesktopCommandsTest, ArgumentsJoinAsDropsAndPlaylistFilesAndTheFirstStarts) {
    QTemporaryDir dir;
    const QByteArray root = QFile::encodeName(dir.path());
    QDir(dir.path()).mkdir(QStringLiteral("album"));
    // The album's files are created out of name order and are expected sorted. Its notes.txt is
    // passed over without a message, whereas cover.jpg, named directly, is reported.
    for (const char* name : {"album/b.mp3", "album/A.wav", "album/notes.txt", "song.mp3", "cover.jpg"})
        std::ofstream(dir.filePath(QString::fromLatin1(name)).toStdString()) << "x";
    std::ofstream(dir.filePath(QStringLiteral("list.PLS")).toStdString(), std::ios::binary)
        << "/x/one.mp3\r\nrel.mid\r\n";
    std::ofstream(dir.filePath(QStringLiteral("empty.pls")).toStdString());

    // The explicit length 9 keeps the bytes after the NUL, which a plain literal would lose. A NUL
    // at the very end is accepted and cut off, so song.mp3 joins a second time: duplicates are
    // kept.
    const QStringList got = TakeArguments(
        *commands,
        {root + "/song.mp3", root + "/album", root + "/list.PLS", root + "/cover.jpg", root + "/empty.pls",
         "relative.mp3", root + "/gone.mp3", QByteArray("/x\0/y.mp3", 9), root + "/song.mp3" + '\0'},
        false);
    // Lines of the playlist file are taken as written, without a check that the file exists, so
    // even the relative rel.mid joins, though a relative argument is refused.
    const std::vector<QByteArray> expected{root + "/song.mp3", root + "/album/A.wav", root + "/album/b.mp3",
                                           "/x/one.mp3", "rel.mid", root + "/song.mp3"};
    EXPECT_EQ(form().ListBox2->Items(), expected);
    EXPECT_EQ(form().ListBox1->Items()[1], QByteArray("A.wav"));
    EXPECT_EQ(form().ListBox1->Items()[4], QByteArray("rel.mid"));
    ASSERT_EQ(got.size(), 5) << got.join(" | ").toStdString();
    EXPECT_TRUE(got[0].contains("cover.jpg"));
    EXPECT_TRUE(got[1].contains("empty.pls"));
    EXPECT_TRUE(got[2].contains("relative.mp3"));
    EXPECT_TRUE(got[3].contains("gone.mp3"));
    EXPECT_EQ(got[4].toStdString(), "Cannot open file \"/x\". Not an absolute path") << "a NUL inside is refused";
    EXPECT_TRUE(device.log.empty()) << "nothing opens before the caller's turn is over";
    // The medium can still be set up here because the open is only posted and runs in
    // ProcessEvents below.
    device.media[root + "/song.mp3"].length = 3000;
    ProcessEvents();
    EXPECT_EQ(Playing(), root + "/song.mp3");
    EXPECT_EQ(Selected(), 0);
}

TEST_F(DesktopCommandsTest, AListsLeftOutEntriesAreReportedToTheCallerNotShown) {
    QTemporaryDir dir;
    const QString list = dir.filePath(QStringLiteral("mix.m3u"));
    std::ofstream(list.toStdString(), std::ios::binary) << "#EXTM3U\nhttp://example.com/a.mp3\n/x/b.mp3\n";
    const QStringList got = TakeArguments(*commands, {QFile::encodeName(list)}, true);
    EXPECT_EQ(form().ListBox2->Items(), std::vector<QByteArray>{"/x/b.mp3"});
    // The list yields one message that names both the file and the left-out address; the #EXTM3U
    // header is skipped without one.
    ASSERT_EQ(got.size(), 1);
    EXPECT_TRUE(got[0].contains("mix.m3u") && got[0].contains("http")) << got[0].toStdString();
    EXPECT_TRUE(reports.isEmpty()) << "a hand-over must not wait on a message box: " << Reports();
}

TEST_F(DesktopCommandsTest, EnqueuedArgumentsStartNothingAndKeepTheSelection) {
    ThreeEntries();
    PlayEntry(1);
    QTemporaryDir dir;
    std::ofstream(dir.filePath(QStringLiteral("d.mp3")).toStdString()) << "x";
    const QStringList got = TakeArguments(*commands, {QFile::encodeName(dir.filePath(QStringLiteral("d.mp3")))}, true);
    // Gives a posted start the chance to run; without this the checks below would pass too early.
    ProcessEvents();
    EXPECT_TRUE(got.isEmpty());
    EXPECT_EQ(form().ListBox1->Count(), 4);
    EXPECT_EQ(Playing(), QByteArray("/m/b.mp3"));
    EXPECT_EQ(Selected(), 1);
}

}  // namespace
}  // namespace ksr::test
