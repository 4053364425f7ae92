// The folder browser on a temporary tree: what the file and folder lists show, the current
// directory, adding a folder's files, drives, and the menu item that brings the browser up.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QTabWidget>
#include <QTemporaryDir>

#include "platform/file_system.h"
#include "support/player_fixture.h"
#include "support/playlist_helpers.h"

namespace ksr::test {
namespace {

// The current directory belongs to the whole process, so it is read afresh on every call. It comes
// back as encoded bytes and compares directly with the paths the lists return.
QByteArray Cwd() { return QFile::encodeName(QDir::currentPath()); }

// Builds a folder tree on disk, starts the player over it, and lets the tests drive the real
// controls while a test device records each open and close. Showing a folder also makes it the
// current directory, and that is what lets the bare names added to the playlist be found later. So
// most tests look at three things together: the folder list, the file list and the current
// directory.
class FolderBrowserTest : public PlayerFixture {
protected:
    void SetUp() override {
        PlayerFixture::SetUp();
        // The temporary path may run through symbolic links. Resolving them first gives the tests
        // the same spelling that the current directory has.
        root = QFile::encodeName(QDir(scratch.path()).canonicalPath());
        music = root + "/music";
        // The tree mixes files the list must show with ones it must leave out: hidden names, other
        // types, and a folder whose own name ends in .mp3. The folder "empty" does hold a file,
        // only none that matches.
        for (const char* f : {"a.mp3", "B.WAV", "c.mid", "d.Midi", "e.wma", "f.wmv", "z.MP3", "notes.txt",
                              ".hidden.mp3", "cover.jpg", "Sub/s.wav", "Sub/.h.wav", "alpha/readme",
                              "folder.mp3/inside.mp3", ".git/x.mp3", "empty/notes.txt", "*x.wav"}) {
            const QString path = QFile::decodeName(music + "/" + f);
            QDir().mkpath(QFileInfo(path).path());
            if (!QByteArray(f).endsWith('/')) WriteBytes(path, "not really media");
        }
        // Link targets are relative, so the system resolves them from the link's own folder:
        // link.mp3 leads to music/a.mp3, while dangling.mp3 points at a name that is never
        // created.
        QFile::link(QStringLiteral("a.mp3"), QFile::decodeName(music + "/link.mp3"));
        QFile::link(QStringLiteral("gone.mp3"), QFile::decodeName(music + "/dangling.mp3"));
        // Media is keyed by bare name because that is the name Add opens. The length follows from
        // the name: z.MP3 has 5 characters, so 1005, which a later test expects as the maximum of
        // the track bar.
        for (const char* f : {"*x.wav", "a.mp3", "B.WAV", "c.mid", "d.Midi", "e.wma", "f.wmv", "link.mp3", "z.MP3", "s.wav"}) {
            device.media[f].length = 1000 + int(strlen(f));
        }
        StartPlayer();
        // Many tests compare the reports exactly, so a message left over from start-up has to stop
        // the test here.
        ASSERT_TRUE(reports.isEmpty()) << reports.join("\n").toStdString();
    }
    void TearDown() override {
        // The drive list set by a test is not held by the fixture, so without this reset it could
        // carry over into the next test.
        SetDrivesForTesting(std::nullopt);
        PlayerFixture::TearDown();
    }

    // The user opens a folder in the folder list.
    void Show(const QByteArray& folder) {
        form().DirectoryListBox1->SetDirectory(folder);
        // A failed ASSERT leaves only this helper, not the test that called it; the test is marked
        // failed but runs on.
        ASSERT_EQ(form().DirectoryListBox1->Directory(), folder);
    }
    void Add() { form().SpeedButton776->Click(); }
    // Finds the row by its full folder path, not by the text shown. The result is -1 when the
    // folder has no row, which is no valid row for a click.
    int RowOf(const QByteArray& folder) {
        const auto rows = form().DirectoryListBox1->RowFolders();
        const auto it = std::find(rows.begin(), rows.end(), folder);
        return it == rows.end() ? -1 : int(it - rows.begin());
    }
    // Sends the full run of events that a real double click produces. The point is worked out
    // once, before the first event, because opening a folder refills the list and the row may then
    // stand for something else. Item rectangles are in viewport coordinates, so the events go to
    // the viewport and not to the list itself.
    void DoubleClickRow(int row) {
        QListWidget* list = form().DirectoryListBox1;
        const QPoint at = list->visualItemRect(list->item(row)).center();
        SendMouse(list->viewport(), QEvent::MouseButtonPress, Qt::LeftButton, at);
        SendMouse(list->viewport(), QEvent::MouseButtonRelease, Qt::LeftButton, at);
        SendMouse(list->viewport(), QEvent::MouseButtonDblClick, Qt::LeftButton, at);
        SendMouse(list->viewport(), QEvent::MouseButtonRelease, Qt::LeftButton, at);
    }
    // Starts a track on the device directly, without going through the form or the playlist. The
    // log is cleared last, so that whatever a test finds in it was caused by the action under
    // test.
    void PlayOnDevice(const QByteArray& path) {
        device.media[path] = {};
        device.SetFileName(path);
        device.Open();
        device.Play();
        device.ClearLog();
    }

    QByteArray root, music;
    // The order matters: it is the order of the file list, and Add appends and opens the files in
    // the same order. Case is ignored, so B.WAV stands between a.mp3 and c.mid.
    const std::vector<QByteArray> musicFiles{"*x.wav", "a.mp3", "B.WAV", "c.mid", "d.Midi", "e.wma", "f.wmv", "link.mp3", "z.MP3"};
};

TEST_F(FolderBrowserTest, FileListShowsMatchingNormalFilesSortedWithoutCase) {
    Show(music);
    // Mask matched without regard to case; no folders, hidden files, other types, dangling links.
    EXPECT_EQ(form().FileListBox1->Items(), musicFiles);
    // Showing a folder must move the current directory too, or the bare names added from it would
    // be looked up elsewhere.
    EXPECT_EQ(Cwd(), music);
    EXPECT_TRUE(reports.isEmpty()) << reports.join("\n").toStdString();
}

TEST_F(FolderBrowserTest, FolderListShowsThePathDownThenTheSubfolders) {
    Show(music);
    const auto rows = form().DirectoryListBox1->RowFolders();
    ASSERT_GE(rows.size(), 4u);
    EXPECT_EQ(rows.front(), form().DirectoryListBox1->Drive());
    const std::vector<QByteArray> tail(rows.end() - 5, rows.end());
    // folder.mp3 is listed here although its name fits the file mask, because it is a folder. The
    // hidden .git is left out, and Sub comes last since case is ignored.
    EXPECT_EQ(tail, std::vector<QByteArray>({music, music + "/alpha", music + "/empty", music + "/folder.mp3",
                                             music + "/Sub"}));
    // Each row on the way down is the folder of the next one.
    for (int i = 1; i < RowOf(music) + 1; ++i) {
        // A prefix check is enough here and does not depend on how deep the temporary folder lies.
        EXPECT_TRUE(rows[size_t(i)].startsWith(rows[size_t(i - 1)])) << rows[size_t(i)].toStdString();
    }
    EXPECT_EQ(form().DirectoryListBox1->currentRow(), RowOf(music));
}

TEST_F(FolderBrowserTest, DoubleClickOrEnterOpensAFolderAndASingleClickOnlySelects) {
    Show(music);
    QListWidget* list = form().DirectoryListBox1;
    const QPoint alpha = list->visualItemRect(list->item(RowOf(music + "/alpha"))).center();
    // Press and release without the double-click event: the row may become selected, but neither
    // the folder shown nor the current directory may move.
    SendMouse(list->viewport(), QEvent::MouseButtonPress, Qt::LeftButton, alpha);
    SendMouse(list->viewport(), QEvent::MouseButtonRelease, Qt::LeftButton, alpha);
    EXPECT_EQ(form().DirectoryListBox1->Directory(), music);
    EXPECT_EQ(Cwd(), music);

    DoubleClickRow(RowOf(music + "/Sub"));
    EXPECT_EQ(form().DirectoryListBox1->Directory(), music + "/Sub");
    EXPECT_EQ(Cwd(), music + "/Sub");
    EXPECT_EQ(form().FileListBox1->Items(), std::vector<QByteArray>({"s.wav"}));

    // Enter on the parent row goes back up.
    list->setCurrentRow(RowOf(music));
    // The key acts on the current row, which is why the row of the parent folder is made current
    // first.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(list, &enter);
    EXPECT_EQ(form().DirectoryListBox1->Directory(), music);
    EXPECT_EQ(Cwd(), music);
    EXPECT_EQ(form().FileListBox1->Items(), musicFiles);
    EXPECT_TRUE(reports.isEmpty()) << reports.join("\n").toStdString();
}

// Adding opens each file on the device in turn, and only the last one stays open. With nine files
// the selection ends at index 8 in both lists.
TEST_F(FolderBrowserTest, AddAppendsEveryListedFileByItsBareNameAndPlaysNothing) {
    Show(music);
    Add();
    EXPECT_TRUE(reports.isEmpty()) << reports.join("\n").toStdString();
    EXPECT_EQ(form().ListBox1->Items(), musicFiles);
    EXPECT_EQ(form().ListBox2->Items(), musicFiles);
    EXPECT_EQ(form().ListBox1->ItemIndex(), int(musicFiles.size()) - 1);
    EXPECT_EQ(form().ListBox2->ItemIndex(), int(musicFiles.size()) - 1);
    std::vector<std::string> expectedLog;
    for (const QByteArray& f : musicFiles) {
        // The device starts out closed, so the first file has no Close before it. Each later file
        // closes the one before: nine files give nine opens and eight closes.
        if (!expectedLog.empty()) expectedLog.push_back("Close");
        expectedLog.push_back("Open " + f.toStdString());
    }
    EXPECT_EQ(device.log, expectedLog);
    // The last file is open but not started; adding must never begin playback.
    EXPECT_EQ(device.Mode(), ModeStopped);
    EXPECT_EQ(device.Display(), form().Panel12);
    EXPECT_EQ(form().State.CurrentFile, "z.MP3");
    EXPECT_EQ(form().TrackBar1->Max(), 1005);
    EXPECT_EQ(form().TrackBar1->Position(), 0);
    // Every open looked in the folder shown.
    for (const QByteArray& dir : device.openedIn) EXPECT_EQ(dir, music);
}

// Names already in the playlist are not filtered out: nine files added twice give 18 entries, and
// the selection ends at index 17.
TEST_F(FolderBrowserTest, AddTwiceAppendsEveryFileTwice) {
    Show(music);
    Add();
    Add();
    std::vector<QByteArray> twice = musicFiles;
    twice.insert(twice.end(), musicFiles.begin(), musicFiles.end());
    EXPECT_EQ(form().ListBox2->Items(), twice);
    EXPECT_TRUE(ParallelLists(form()));
    EXPECT_EQ(form().ListBox1->ItemIndex(), int(twice.size()) - 1);
}

// With nothing to add, the device must not be touched at all: neither a Close nor an Open may
// reach it, and the track goes on playing.
TEST_F(FolderBrowserTest, AddInAFolderWithoutMatchesLeavesThePlayingTrack) {
    Show(music + "/empty");
    ASSERT_EQ(form().FileListBox1->Count(), 0);
    PlayOnDevice("/elsewhere/x.mp3");
    Add();
    EXPECT_TRUE(device.log.empty());
    EXPECT_EQ(device.Mode(), ModePlaying);
    EXPECT_EQ(form().ListBox1->Count(), 0);
}

TEST_F(FolderBrowserTest, AddWhileATrackPlaysStopsItAndLeavesTheLastFileOpen) {
    Show(music + "/Sub");
    PlayOnDevice("/elsewhere/x.mp3");
    Add();
    // Here a Close comes before the very first Open, because the device was already open with the
    // playing track.
    EXPECT_EQ(device.log, std::vector<std::string>({"Close", "Open s.wav"}));
    EXPECT_TRUE(device.IsOpen());
    EXPECT_EQ(device.FileName(), "s.wav");
    EXPECT_EQ(device.Mode(), ModeStopped);
}

// c.mid is fourth in the list. The three files before it stay in both lists, c.mid itself does not
// join them, and the files after it are not tried.
TEST_F(FolderBrowserTest, AFileThatFailsToOpenEndsTheAddThere) {
    device.media["c.mid"].openError = QStringLiteral("The file could not be decoded");
    Show(music);
    Add();
    EXPECT_EQ(reports, QStringList({"The file could not be decoded"}));
    EXPECT_EQ(form().ListBox2->Items(), std::vector<QByteArray>({"*x.wav", "a.mp3", "B.WAV"}));
    EXPECT_TRUE(ParallelLists(form()));
    EXPECT_FALSE(device.IsOpen());
    // The name is already that of the failed file, in the state as well as on the device, although
    // nothing is open.
    EXPECT_EQ(form().State.CurrentFile, "c.mid");
    EXPECT_EQ(device.FileName(), "c.mid");
}

// Entries hold only bare names, so what they play depends on the folder shown at that moment.
// only.mp3 exists just in the first folder; both.mp3 exists in both, and the one in the second
// folder must be opened.
TEST_F(FolderBrowserTest, EntriesResolveAgainstTheFolderShownWhenPlayed) {
    // Makes the device look for the file on disk; otherwise the media entries below would be
    // enough for an open to succeed.
    device.filesMustExist = true;
    const QByteArray one = root + "/one", two = root + "/two";
    QDir().mkpath(QFile::decodeName(one));
    QDir().mkpath(QFile::decodeName(two));
    WriteBytes(QFile::decodeName(one + "/only.mp3"), "x");
    WriteBytes(QFile::decodeName(one + "/both.mp3"), "x");
    WriteBytes(QFile::decodeName(two + "/both.mp3"), "x");
    device.media["only.mp3"] = {};
    device.media["both.mp3"] = {};
    Show(one);
    Add();
    ASSERT_EQ(form().ListBox2->Items(), std::vector<QByteArray>({"both.mp3", "only.mp3"}));
    Show(two);
    reports.clear();

    DoubleClickList(form().ListBox1, RowY(form().ListBox1, 1));  // only.mp3: not in the folder shown
    EXPECT_EQ(reports, QStringList({"File not found"}));
    EXPECT_FALSE(device.IsOpen());

    DoubleClickList(form().ListBox1, RowY(form().ListBox1, 0));  // both.mp3: the one shown now
    EXPECT_TRUE(device.IsOpen());
    EXPECT_EQ(device.openedIn.back(), two);
    EXPECT_EQ(device.Mode(), ModePlaying);
}

// The folder "unmounted" is never created, so entering it fails. The drive box keeps the failed
// choice, while the folder list, the file list and the current directory all stay on the music
// folder.
TEST_F(FolderBrowserTest, ADriveThatCannotBeEnteredReportsAndTheListsStay) {
    Show(music);
    const QByteArray drive = form().DirectoryListBox1->Drive();
    const QByteArray gone = root + "/unmounted";
    form().DriveComboBox1->SetDrives({drive, gone});
    form().DriveComboBox1->Choose(gone);
    EXPECT_EQ(reports, QStringList({"I/O error 2"}));
    EXPECT_EQ(form().DriveComboBox1->Drive(), gone);
    EXPECT_EQ(form().DirectoryListBox1->Directory(), music);
    EXPECT_EQ(form().FileListBox1->Directory(), music);
    EXPECT_EQ(form().FileListBox1->Items(), musicFiles);
    EXPECT_EQ(Cwd(), music);
}

TEST_F(FolderBrowserTest, DrivesAreTheMountedFileSystemsThatHoldFiles) {
    const std::vector<QByteArray> real = MountedDrives();
    ASSERT_FALSE(real.empty());
    EXPECT_NE(std::find(real.begin(), real.end(), QByteArray("/")), real.end());
    for (const QByteArray& d : real) EXPECT_TRUE(QFileInfo(QFile::decodeName(d)).isDir()) << d.toStdString();
    std::vector<QByteArray> listed;
    // The path is taken from the item's data, as the visible text need not be the bare path. The
    // comparison covers the order as well.
    for (int i = 0; i < form().DriveComboBox1->count(); ++i) listed.push_back(form().DriveComboBox1->itemData(i).toByteArray());
    EXPECT_EQ(listed, real);
}

// Two more file systems, declared over folders of the scratch tree.
TEST_F(FolderBrowserTest, EachDriveRemembersTheFolderLastShownOnIt) {
    const QByteArray disk1 = root + "/disk1", disk2 = root + "/disk2";
    for (const QByteArray& d : {disk1 + "/deep/er", disk2}) QDir().mkpath(QFile::decodeName(d));
    WriteBytes(QFile::decodeName(disk1 + "/deep/far.wav"), "x");
    SetDrivesForTesting(std::vector<QByteArray>{"/", disk1, disk2});
    TDriveComboBox* drives = form().DriveComboBox1;
    // The box must read the drives again after the list was replaced, or it would still offer the
    // ones found at start-up.
    drives->Refresh();
    ASSERT_EQ(drives->count(), 3);
    Show(music);
    EXPECT_EQ(form().DirectoryListBox1->Drive(), "/");

    // First time on a drive: its root, and the tree starts there.
    drives->Choose(disk1);
    EXPECT_EQ(form().DirectoryListBox1->Directory(), disk1);
    EXPECT_EQ(form().DirectoryListBox1->RowFolders(), std::vector<QByteArray>({disk1, disk1 + "/deep"}));
    Show(disk1 + "/deep");
    EXPECT_EQ(form().FileListBox1->Items(), std::vector<QByteArray>({"far.wav"}));
    EXPECT_EQ(form().DirectoryListBox1->RowFolders(),
              std::vector<QByteArray>({disk1, disk1 + "/deep", disk1 + "/deep/er"}));

    // Back on a drive: the folder last shown there, which becomes the current directory.
    drives->Choose("/");
    EXPECT_EQ(form().DirectoryListBox1->Directory(), music);
    EXPECT_EQ(form().FileListBox1->Items(), musicFiles);
    EXPECT_EQ(Cwd(), music);
    drives->Choose(disk1);
    EXPECT_EQ(form().DirectoryListBox1->Directory(), disk1 + "/deep");
    EXPECT_EQ(Cwd(), disk1 + "/deep");

    // Choosing the drive shown changes nothing.
    QDir::setCurrent(QFile::decodeName(root));
    // The current directory was moved away as a marker. Had the choice done anything, it would
    // have gone back to disk1/deep.
    drives->Choose(disk1);
    EXPECT_EQ(Cwd(), root);

    // The folder remembered is gone since: the drive's root.
    drives->Choose(disk2);
    QDir(QFile::decodeName(disk1 + "/deep")).removeRecursively();
    drives->Choose(disk1);
    EXPECT_EQ(form().DirectoryListBox1->Directory(), disk1);
    EXPECT_EQ(Cwd(), disk1);
    EXPECT_TRUE(reports.isEmpty()) << reports.join("\n").toStdString();
}

// A new file and a moved current directory act as markers: a second read of the folder would list
// new.mp3 and bring the current directory back to music.
TEST_F(FolderBrowserTest, FileListDoesNothingForTheFolderItShows) {
    Show(music);
    WriteBytes(QFile::decodeName(music + "/new.mp3"), "x");
    QDir::setCurrent(QFile::decodeName(root));
    form().FileListBox1->SetDirectory(music);
    EXPECT_EQ(form().FileListBox1->Items(), musicFiles);
    EXPECT_EQ(Cwd(), root);
}

TEST_F(FolderBrowserTest, InitFolderBrowserStartsAtTheCurrentDirectory) {
    QDir::setCurrent(QFile::decodeName(music + "/Sub"));
    form().InitFolderBrowser();
    EXPECT_EQ(form().DirectoryListBox1->Directory(), music + "/Sub");
    EXPECT_EQ(form().DriveComboBox1->Drive(), DriveOfFolder(music));
    EXPECT_EQ(form().FileListBox1->Items(), std::vector<QByteArray>({"s.wav"}));
    EXPECT_TRUE(reports.isEmpty()) << reports.join("\n").toStdString();
}

// The process still stands in a folder that no longer exists, so there is no usable current
// directory to start from. Both lists must fall back to the root without a report.
TEST_F(FolderBrowserTest, InitFolderBrowserInAFolderDeletedUnderTheProgramStartsAtTheRoot) {
    const QString doomed = QFile::decodeName(root + "/doomed");
    QDir().mkpath(doomed);
    QDir::setCurrent(doomed);
    QDir(doomed).removeRecursively();
    form().InitFolderBrowser();
    EXPECT_EQ(form().DirectoryListBox1->Directory(), "/");
    EXPECT_EQ(form().FileListBox1->Directory(), "/");
    EXPECT_TRUE(reports.isEmpty()) << reports.join("\n").toStdString();
}

// Needs its own fixture because the current directory must be set before the player starts, and
// FolderBrowserTest starts it in SetUp.
class BrowserStartTest : public PlayerFixture {};

TEST_F(BrowserStartTest, TheControlsStartAtTheCurrentDirectoryOfStartUp) {
    const QByteArray here = QFile::encodeName(QDir(scratch.path()).canonicalPath());
    WriteBytes(scratch.filePath(QStringLiteral("start.mp3")), "x");
    QDir::setCurrent(scratch.path());
    StartPlayer();
    // The browser is filled once the window is on the screen (at the latest a second after it was made).
    for (int i = 0; i < 300 && form().DirectoryListBox1->Directory().isEmpty(); ++i) ProcessEvents(10);
    EXPECT_EQ(form().DirectoryListBox1->Directory(), here) << "the browser starts at the folder of start-up";
    EXPECT_EQ(form().FileListBox1->Items(), std::vector<QByteArray>({"start.mp3"}));
}

// ---------------------------------------------------------------- "Загрузить папку"

TEST_F(FolderBrowserTest, LoadFolderShowsTheBrowserTabWhenThePanelIsHidden) {
    ASSERT_TRUE(form().Panel10->isHidden());
    form().N11Click();
    EXPECT_FALSE(form().Panel10->isHidden());
    EXPECT_EQ(form().SpeedButton4->Caption(), "<-");
    EXPECT_EQ(form().PageControl1->currentWidget(), form().TabSheet1);
}

TEST_F(FolderBrowserTest, LoadFolderLeavesAShownPanelOnItsTab) {
    // This button opens the panel on the other tab. The menu item must then neither switch the tab
    // nor hide the panel again.
    form().SpeedButton4->Click();
    ASSERT_FALSE(form().Panel10->isHidden());
    ASSERT_EQ(form().PageControl1->currentWidget(), form().TabSheet2);
    form().N11Click();
    EXPECT_FALSE(form().Panel10->isHidden());
    EXPECT_EQ(form().SpeedButton4->Caption(), "<-");
    EXPECT_EQ(form().PageControl1->currentWidget(), form().TabSheet2);
}

// ---------------------------------------------------------------- masks

struct MaskCase {
    const char* name;
    const char* mask;
    bool matches;
};

class MaskTest : public ::testing::TestWithParam<MaskCase> {};

TEST_P(MaskTest, Matches) {
    EXPECT_EQ(MatchesMask(GetParam().name, QString::fromUtf8(GetParam().mask)), GetParam().matches);
}

// The table fixes these rules: parts are split at semicolons and a trailing one adds nothing,
// spaces around a part are ignored, an empty mask matches nothing, and the whole name must fit, so
// a.mp3.txt fails *.mp3. A "?" stands for exactly one character: b.wav fits ?.wav, ab.wav does
// not.
INSTANTIATE_TEST_SUITE_P(
    Table, MaskTest,
    ::testing::Values(MaskCase{"a.mp3", "*.mp3;*.wav;", true}, MaskCase{"A.MP3", "*.mp3", true},
                      MaskCase{"a.wav", "*.mp3;*.wav;", true}, MaskCase{"a.mp3.txt", "*.mp3", false},
                      MaskCase{"a.midi", "*.mid", false}, MaskCase{"a.midi", "*.mid;*.midi", true},
                      MaskCase{"mp3", "*.mp3", false}, MaskCase{".mp3", "*.mp3", true},
                      MaskCase{"ab.wav", "?.wav", false}, MaskCase{"b.wav", "?.wav", true},
                      MaskCase{"ПЕСНЯ.MP3", "песня.*", true}, MaskCase{"x.mp3", "", false},
                      MaskCase{"x.mp3", " *.MP3 ", true},
                      // A "*" or "?" in the name is an ordinary character of it.
                      MaskCase{"*x.wav", "*.wav", true}, MaskCase{"**.wav", "*.wav", true},
                      MaskCase{"?x.wav", "*.wav", true}, MaskCase{"*", "*.wav", false},
                      MaskCase{"*.wav.txt", "*.wav", false}, MaskCase{"*x.wav", "?x.wav", true}));

}  // namespace
}  // namespace ksr::test
