// Playlist files through the real load and save commands: the reading rules, the bytes written,
// the ".pls" tail, the selection after a load and the failures.
#include <QDir>
#include <QFile>

#include <csignal>
#include <sys/resource.h>

#include "support/player_fixture.h"
#include "support/playlist_helpers.h"

namespace ksr::test {
namespace {

// Loads and saves playlist files through the window's own commands, with the dialogs answered in
// advance and files kept in a scratch folder. LoadBytes writes the given bytes to in.pls and runs
// the load; Save answers with a typed name and clicks the label. Tests then compare the two list
// boxes, the reports and the files on disk byte by byte. Since in.pls stays in the folder, a test
// that lists the folder's files either deletes it first or counts it in.
class PlaylistFilesTest : public PlayerFixture {
protected:
    void SetUp() override {
        PlayerFixture::SetUp();
        StartPlayer();
        ASSERT_TRUE(reports.isEmpty()) << reports.join("\n").toStdString();
    }
    // Names are read as UTF-8, which the Cyrillic save names need.
    QString Path(const char* name) const { return scratch.filePath(QString::fromUtf8(name)); }

    // Makes no check of its own after the click, so that tests of failing loads can use it too.
    void LoadFile(const QString& path) {
        AnswerDialogs({path});
        form().BitBtn18->Click();
    }
    void LoadBytes(const QByteArray& bytes) {
        WriteBytes(Path("in.pls"), bytes);
        LoadFile(Path("in.pls"));
    }
    // Takes the name as the dialog would return it, before the command decides on the ".pls" tail.
    void Save(const QString& typed) {
        AnswerDialogs({typed});
        // Through the command label, as the user clicks "Сохр".
        SendMouse(form().Label12, QEvent::MouseButtonPress, Qt::LeftButton, QPoint(5, 5));
        SendMouse(form().Label12, QEvent::MouseButtonRelease, Qt::LeftButton, QPoint(5, 5));
    }
};

// ---------------------------------------------------------------- reading

struct ReadCase {
    const char* name;
    QByteArray file;
    // Expected in ListBox2: the bytes of each line, unchanged.
    std::vector<QByteArray> paths;
    // Expected in ListBox1, one name for each path in the same order.
    std::vector<QByteArray> names;
};

class ReadTest : public PlaylistFilesTest, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(ReadTest, LinesBecomeEntries) {
    const ReadCase& c = GetParam();
    LoadBytes(c.file);
    EXPECT_TRUE(reports.isEmpty()) << reports.join("\n").toStdString();
    EXPECT_EQ(form().ListBox2->Items(), c.paths);
    EXPECT_EQ(form().ListBox1->Items(), c.names);
    EXPECT_EQ(form().ListBox1->ItemIndex(), -1);
}

const QByteArray kCp1251 = "/\xcc\xf3\xe7\xfb\xea\xe0/\xcf\xe5\xf1\xed\xff.mp3";  // not UTF-8

// CR, LF and CRLF each end a line, while LF followed by CR is two ends with an empty entry
// between. The file with a NUL needs its length of 22 spelled out; everything after the NUL is
// dropped, the whole "c.mid" line included. A name begins after the last slash, backslash or
// colon, so a byte order mark shows in the name when no separator follows it. One literal is split
// before "a.mp3" because the a would otherwise be read as part of the hex escape.
INSTANTIATE_TEST_SUITE_P(
    Table, ReadTest,
    ::testing::Values(
        ReadCase{"crlf", "/m/a.mp3\r\nb.wav\r\n", {"/m/a.mp3", "b.wav"}, {"a.mp3", "b.wav"}},
        ReadCase{"lf_only", "/m/a.mp3\nb.wav\n", {"/m/a.mp3", "b.wav"}, {"a.mp3", "b.wav"}},
        ReadCase{"cr_only", "/m/a.mp3\rb.wav\r", {"/m/a.mp3", "b.wav"}, {"a.mp3", "b.wav"}},
        ReadCase{"no_final_line_end", "/m/a.mp3\r\nb.wav", {"/m/a.mp3", "b.wav"}, {"a.mp3", "b.wav"}},
        ReadCase{"lf_then_cr_is_two_ends", "a.mp3\n\rb.wav", {"a.mp3", "", "b.wav"}, {"a.mp3", "", "b.wav"}},
        ReadCase{"empty_file", "", {}, {}},
        ReadCase{"empty_line_in_the_middle", "a.mp3\r\n\r\nb.wav\r\n", {"a.mp3", "", "b.wav"}, {"a.mp3", "", "b.wav"}},
        ReadCase{"nul_ends_the_text", QByteArray("a.mp3\r\nb.w\0av\r\nc.mid\r\n", 22), {"a.mp3", "b.w"}, {"a.mp3", "b.w"}},
        ReadCase{"utf8_bom_kept", "\xef\xbb\xbf/m/a.mp3\r\n", {"\xef\xbb\xbf/m/a.mp3"}, {"a.mp3"}},
        ReadCase{"bom_on_a_bare_name", "\xef\xbb\xbf" "a.mp3\r\n", {"\xef\xbb\xbf" "a.mp3"}, {"\xef\xbb\xbf" "a.mp3"}},
        // The path byte for byte; its name, not UTF-8, shown as Windows-1251 text.
        ReadCase{"non_ascii_bytes", kCp1251 + "\r\n", {kCp1251}, {"Песня.mp3"}},
        ReadCase{"written_on_windows", "C:\\Music\\a.mp3\r\n" + QByteArray("D:\\") + kCp1251.mid(1) + "\r\n",
                 {"C:\\Music\\a.mp3", "D:\\" + kCp1251.mid(1)}, {"a.mp3", "Песня.mp3"}},
        ReadCase{"colon_splits_the_name", "C:song.mp3\r\n/x/a:b.wav\r\n", {"C:song.mp3", "/x/a:b.wav"}, {"song.mp3", "b.wav"}}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

// ---------------------------------------------------------------- lists of other players

TEST_F(PlaylistFilesTest, AListOfAnotherPlayerLoadsItsEntriesAndSaysWhatWasLeftOut) {
    // Fills the list first, so the check below also proves that the second load replaces the
    // entries and does not add to them.
    LoadBytes("/m/old.mp3\r\n");
    const QString list = Path("radio.m3u");
    // The two # lines are not entries and do not count as left out. The relative name is taken
    // from the list's own folder, the http address is skipped and counted, and %D0%B0 is the UTF-8
    // form of the Cyrillic а.
    WriteBytes(list, "#EXTM3U\n#EXTINF:10,Song\nsong.mp3\nhttp://radio.example/live\nfile:///m/%D0%B0.wav\n");
    LoadFile(list);
    const QByteArray folder = QFile::encodeName(scratch.path());
    EXPECT_EQ(form().ListBox2->Items(), std::vector<QByteArray>({folder + "/song.mp3", "/m/а.wav"}));
    EXPECT_EQ(form().ListBox1->Items(), std::vector<QByteArray>({"song.mp3", "а.wav"}));
    // Fatal, since the next line reads the first report.
    ASSERT_EQ(reports.size(), 1);
    EXPECT_TRUE(reports[0].contains(QStringLiteral("пропущено записей: 1"))) << reports[0].toStdString();
}

TEST_F(PlaylistFilesTest, TheLoadDialogOffersTheOwnListsFirstThenEveryPlaylist) {
    // The first filter must be the same one that the player's own format gives by itself, so the
    // dialog starts on it.
    EXPECT_EQ(TFileDialog::NameFilters(form().OpenDialog2->Filter()).first(),
              TFileDialog::NameFilters(QStringLiteral("Лист воспроизведения|*.pls")).first());
    EXPECT_EQ(form().OpenDialog2->Filter(),
              QStringLiteral("Лист воспроизведения|*.pls|Все плейлисты|*.pls;*.m3u;*.m3u8;*.xspf"));
    // Saving stays the player's own form.
    EXPECT_EQ(form().SaveDialog1->Filter(), QStringLiteral("Лист воспроизведения|*.pls"));
}

// ---------------------------------------------------------------- selection after a load

struct SelectionCase {
    const char* name;
    int entriesBefore;
    int selectedBefore;
    int lines;
    // -1 when the old index no longer fits into the new list.
    int selectedAfter;
};

class LoadSelectionTest : public PlaylistFilesTest, public ::testing::WithParamInterface<SelectionCase> {};

TEST_P(LoadSelectionTest, KeptOnlyWhenStillInTheList) {
    const SelectionCase& c = GetParam();
    QByteArray before, after;
    for (int i = 0; i < c.entriesBefore; ++i) before += "/old/" + QByteArray::number(i) + ".mp3\r\n";
    for (int i = 0; i < c.lines; ++i) after += "/new/" + QByteArray::number(i) + ".wav\r\n";
    // With no entries before, the first load is skipped and the list is as the start left it.
    if (c.entriesBefore > 0) LoadBytes(before);
    form().ListBox1->SetItemIndex(c.selectedBefore);
    LoadBytes(after);
    EXPECT_EQ(form().ListBox1->Count(), c.lines);
    EXPECT_EQ(form().ListBox2->Count(), c.lines);
    EXPECT_TRUE(ParallelLists(form()));
    // The index is what is kept, not the entry: the row holds a different path afterwards.
    EXPECT_EQ(form().ListBox1->ItemIndex(), c.selectedAfter);
}

// Index 3 is beyond a list of 2 and is dropped, while index 1 fits and stays. With an empty file
// even index 0 is gone.
INSTANTIATE_TEST_SUITE_P(Table, LoadSelectionTest,
                         ::testing::Values(SelectionCase{"entry3_of5_over_2_lines", 5, 3, 2, -1},
                                           SelectionCase{"entry1_of5_over_2_lines", 5, 1, 2, 1},
                                           SelectionCase{"nothing_selected", 5, -1, 2, -1},
                                           SelectionCase{"empty_playlist_5_lines", 0, -1, 5, -1},
                                           SelectionCase{"longer_file_keeps_selection", 2, 1, 7, 1},
                                           SelectionCase{"empty_file", 5, 0, 0, -1}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

TEST_F(PlaylistFilesTest, LoadWhileATrackPlaysLeavesPlaybackAlone) {
    device.media["/m/x.mp3"] = {};
    device.SetFileName("/m/x.mp3");
    device.Open();
    device.Play();
    // The preparation above is wiped from the log, so any device call found later was made by the
    // load.
    device.ClearLog();
    LoadBytes("/m/a.mp3\r\n");
    EXPECT_TRUE(device.log.empty());
    EXPECT_EQ(device.Mode(), ModePlaying);
}

TEST_F(PlaylistFilesTest, LoadOfAMissingFileReportsAndChangesNothing) {
    LoadBytes("/m/a.mp3\r\n/m/b.mp3\r\n");
    form().ListBox1->SetItemIndex(1);
    // The folder does not exist either, so the file cannot be opened.
    const QString missing = Path("nowhere/list.pls");
    LoadFile(missing);
    EXPECT_EQ(reports, QStringList({QStringLiteral("Cannot open file \"%1\". No such file or directory").arg(missing)}));
    // Entries and selection survive, which means the list may not be emptied before the file has
    // been opened.
    EXPECT_EQ(form().ListBox2->Items(), std::vector<QByteArray>({"/m/a.mp3", "/m/b.mp3"}));
    EXPECT_TRUE(ParallelLists(form()));
    EXPECT_EQ(form().ListBox1->ItemIndex(), 1);
}

TEST_F(PlaylistFilesTest, CancelledDialogsChangeNothing) {
    LoadBytes("/m/a.mp3\r\n");
    // One refusal for each of the two clicks, first the load and then the save.
    AnswerDialogs({std::nullopt, std::nullopt});
    form().BitBtn18->Click();
    form().BitBtn19->Click();
    EXPECT_TRUE(reports.isEmpty());
    EXPECT_EQ(form().ListBox2->Items(), std::vector<QByteArray>({"/m/a.mp3"}));
    // The only file is the one LoadBytes wrote; the cancelled save left none.
    EXPECT_EQ(QDir(scratch.path()).entryList(QDir::Files), QStringList({"in.pls"}));
}

// ---------------------------------------------------------------- writing

struct TailCase {
    const char* typed;
    const char* written;
};

class SaveNameTest : public PlaylistFilesTest, public ::testing::WithParamInterface<TailCase> {};

TEST_P(SaveNameTest, PlsTailIsCaseSensitive) {
    // Input with a bare LF and no final line end. The saved file has CRLF after both entries, so
    // line ends are made new and not copied.
    LoadBytes("C:\\Music\\a.mp3\nb.wav");
    // The entries are in the list by now, so the source can go; the folder then holds just what
    // the save creates.
    QFile::remove(Path("in.pls"));
    Save(Path(GetParam().typed));
    EXPECT_TRUE(reports.isEmpty()) << reports.join("\n").toStdString();
    // Hidden files are listed too, both for the case ".pls" and to catch a leftover whose name
    // begins with a dot.
    EXPECT_EQ(QDir(scratch.path()).entryList(QDir::Files | QDir::Hidden), QStringList({QString::fromUtf8(GetParam().written)}));
    EXPECT_EQ(ReadBytes(Path(GetParam().written)), QByteArray("C:\\Music\\a.mp3\r\nb.wav\r\n"));
}

// A name that ends in exactly ".pls" is kept; any other gets the tail, even "LIST.PLS" and "pls",
// which has no dot.
INSTANTIATE_TEST_SUITE_P(Table, SaveNameTest,
                         ::testing::Values(TailCase{"list", "list.pls"}, TailCase{"list.pls", "list.pls"},
                                           TailCase{"LIST.PLS", "LIST.PLS.pls"}, TailCase{"list.Pls", "list.Pls.pls"},
                                           TailCase{"list.pls.txt", "list.pls.txt.pls"}, TailCase{"pls", "pls.pls"},
                                           TailCase{".pls", ".pls"}, TailCase{"список", "список.pls"}),
                         [](const auto& param_info) {
                             std::string n;
                             // Test names allow no dots or Cyrillic letters, so such bytes become
                             // underscores: "list.pls" gives "tlist_pls". The cast matters because
                             // isalnum is undefined for negative values.
                             for (const char* p = param_info.param.typed; *p; ++p) n += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return "t" + n;
                         });

TEST_F(PlaylistFilesTest, EmptyPlaylistSavesZeroBytesOverAnOldFile) {
    // The old content must disappear: with no entries there is nothing to write, yet the file is
    // still replaced.
    WriteBytes(Path("old.pls"), "/m/old.mp3\r\n");
    Save(Path("old.pls"));
    EXPECT_TRUE(reports.isEmpty()) << reports.join("\n").toStdString();
    EXPECT_EQ(ReadBytes(Path("old.pls")), QByteArray(""));
}

TEST_F(PlaylistFilesTest, NonAsciiBytesRoundTripByteForByte) {
    QByteArray content;
    // Runs through the byte values from 1 on. Zero would end the text, and CR and LF would end a
    // line, so these three stay out.
    for (int c = 1; c < 256; ++c) {
        if (c == '\r' || c == '\n') continue;
        content += char(c);
        // Breaks after 32, 64 and so on up to 224; the rest is closed below. Each line has to end
        // in CRLF for the saved file to equal the source.
        if (c % 32 == 0) content += "\r\n";
    }
    content += "\r\n" + kCp1251 + "\r\n\xef\xbb\xbfx\r\n";
    LoadBytes(content);
    Save(Path("out.pls"));
    EXPECT_TRUE(reports.isEmpty()) << reports.join("\n").toStdString();
    EXPECT_EQ(ReadBytes(Path("out.pls")), content);
}

TEST_F(PlaylistFilesTest, SaveIntoAMissingFolderReportsAndWritesNothing) {
    LoadBytes("/m/a.mp3\r\n");
    const QString typed = Path("missing/list");
    Save(typed);
    // The reported name already has its tail, so ".pls" is added before the file is created.
    EXPECT_EQ(reports, QStringList({QStringLiteral("Cannot create file \"%1.pls\". No such file or directory").arg(typed)}));
    EXPECT_FALSE(QDir(Path("missing")).exists());
}

// A write that fails part way (the file size limit of the process) leaves the old file whole
// and nothing else beside it.
TEST_F(PlaylistFilesTest, FailedSaveLeavesTheOldFileWhole) {
    const QByteArray old = "/m/old.mp3\r\n";
    WriteBytes(Path("keep.pls"), old);
    QByteArray big;
    // 300 lines of 10 to 12 bytes make 3490 bytes, well over the limit of 1024 set below.
    for (int i = 0; i < 300; ++i) big += "/m/" + QByteArray::number(i) + ".mp3\r\n";
    // Has to come before the limit, because it writes the same 3490 bytes to disk.
    LoadBytes(big);
    QFile::remove(Path("in.pls"));

    struct rlimit saved;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // By default this signal ends the process. Ignored, it lets the write fail with an error,
    // which becomes the "File too large" of the report.
    auto* previous = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    // Lowers the soft limit alone; with the hard limit untouched the process may raise it again.
    small.rlim_cur = 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    Save(Path("keep.pls"));
    // Put back before the checks, so neither they nor later tests run under the small limit.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);

    EXPECT_EQ(reports, QStringList({QStringLiteral("Cannot create file \"%1\". File too large").arg(Path("keep.pls"))}));
    EXPECT_EQ(ReadBytes(Path("keep.pls")), old);
    EXPECT_EQ(QDir(scratch.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"keep.pls"}));
}

TEST_F(PlaylistFilesTest, SaveWritesOnlyThePathsInPlaylistOrder) {
    LoadBytes("/m/b.mp3\r\nC:x.wav\r\n");
    // Moved by a drag: the saved order is the list's order now.
    const int y = RowY(form().ListBox1, 1);
    PressList(form().ListBox1, Qt::LeftButton, y);
    // 15 pixels up are one row, so the second entry becomes the first.
    ReleaseList(form().ListBox1, Qt::LeftButton, y - 15);
    Save(Path("order"));
    // The file holds "C:x.wav" in full, although the visible list cuts the name at the colon.
    EXPECT_EQ(ReadBytes(Path("order.pls")), QByteArray("C:x.wav\r\n/m/b.mp3\r\n"));
}

}  // namespace
}  // namespace ksr::test
