// Files and folders dropped on the main window join the playlist; nothing is opened or played.
#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QUrl>

#include "platform/errors.h"

#include "support/player_fixture.h"
#include "support/playlist_helpers.h"

namespace ksr::test {
namespace {

// Lays out files and folders on disk and hands their paths to the form, mostly by calling
// DropFiles directly and once through real drag events. ListBox2 holds the full paths and ListBox1
// the names shown, and both must stay in step. Unlike adding from the browser, a drop leaves the
// device and the selection alone.
class DropTest : public PlayerFixture {
protected:
    void SetUp() override {
        PlayerFixture::SetUp();
        root = QFile::encodeName(QDir(scratch.path()).canonicalPath());
        // album holds two matches among things to leave out: a hidden file, a picture and a track
        // one folder deeper.
        for (const char* f : {"one.mp3", "Two.WAV", "notes.txt", "album/b.mid", "album/A.wma", "album/.h.mp3",
                              "album/cover.jpg", "album/inner/deep.mp3", "plain/readme",
                              "stars/*x.wav", "stars/*y.mp3"}) {
            const QString path = QFile::decodeName(root + "/" + f);
            QDir().mkpath(QFileInfo(path).path());
            WriteBytes(path, "x");
        }
        StartPlayer();
        ASSERT_TRUE(reports.isEmpty()) << reports.join("\n").toStdString();
    }
    // Joins by text only, so a trailing slash in the argument survives, as the "album/" case
    // needs.
    QByteArray P(const char* rel) const { return root + "/" + rel; }
    QByteArray root;
};

struct DropCase {
    const char* name;
    std::vector<const char*> dropped;  // relative to the scratch folder
    // The paths expected to join the list, in order, after the entry that is already there.
    std::vector<const char*> added;
};

class DropTableTest : public DropTest, public ::testing::WithParamInterface<DropCase> {};

TEST_P(DropTableTest, AppendsFullPathsInTheOrderGiven) {
    const DropCase& c = GetParam();
    // An entry already there, selected, with a track playing.
    device.media["/m/x.mp3"] = {};
    device.SetFileName("/m/x.mp3");
    device.Open();
    device.Play();
    device.ClearLog();
    form().DropFiles({"/m/x.mp3"});  // a path that is not there: left out
    ASSERT_EQ(form().ListBox1->Count(), 0);
    WriteBytes(QFile::decodeName(P("first.mp3")), "x");
    form().DropFiles({P("first.mp3")});
    // Selects the existing entry, so that the check for index 0 below shows that the drop did not
    // move the selection.
    form().ListBox1->SetItemIndex(0);

    QList<QByteArray> dropped;
    for (const char* d : c.dropped) dropped << P(d);
    form().DropFiles(dropped);

    std::vector<QByteArray> expected{P("first.mp3")};
    for (const char* a : c.added) expected.push_back(P(a));
    EXPECT_EQ(form().ListBox2->Items(), expected);
    EXPECT_TRUE(ParallelLists(form()));
    EXPECT_EQ(form().ListBox1->ItemIndex(), 0);
    // The log was cleared once the track was playing, so this covers all the drops above: none of
    // them opened or closed anything.
    EXPECT_TRUE(device.log.empty());
    EXPECT_EQ(device.Mode(), ModePlaying);
    EXPECT_TRUE(reports.isEmpty()) << reports.join("\n").toStdString();
}

// A dropped folder gives only its own matching files: album adds A.wma and b.mid but not
// inner/deep.mp3. Its files take the folder's place among the other items dropped, and repeated
// files are kept.
INSTANTIATE_TEST_SUITE_P(
    Table, DropTableTest,
    ::testing::Values(DropCase{"one_file", {"one.mp3"}, {"one.mp3"}},
                      DropCase{"mask_without_case", {"Two.WAV", "one.mp3"}, {"Two.WAV", "one.mp3"}},
                      DropCase{"not_a_media_file", {"notes.txt", "one.mp3"}, {"one.mp3"}},
                      DropCase{"missing_file", {"gone.mp3", "one.mp3"}, {"one.mp3"}},
                      DropCase{"folder_in_file_list_order", {"album"}, {"album/A.wma", "album/b.mid"}},
                      DropCase{"folder_with_trailing_slash", {"album/"}, {"album/A.wma", "album/b.mid"}},
                      DropCase{"folder_without_matches", {"plain", "one.mp3"}, {"one.mp3"}},
                      DropCase{"files_and_folder_mixed", {"one.mp3", "album", "Two.WAV"},
                               {"one.mp3", "album/A.wma", "album/b.mid", "Two.WAV"}},
                      DropCase{"same_file_twice", {"one.mp3", "one.mp3"}, {"one.mp3", "one.mp3"}},
                      DropCase{"names_starting_with_a_star", {"stars", "stars/*y.mp3"},
                               {"stars/*x.wav", "stars/*y.mp3", "stars/*y.mp3"}}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

// Relative entries are resolved from the folder of the list itself, so one.mp3 becomes a full path
// under root. Only the web address counts as left out, hence the 1 in the message; the missing
// gone.pls adds nothing and brings no second report.
TEST_F(DropTest, ADroppedListAddsItsEntriesAndSaysWhatWasLeftOut) {
    WriteBytes(QFile::decodeName(P("mix.m3u")), "#EXTM3U\none.mp3\nhttp://radio.example/\nalbum/b.mid\n");
    form().DropFiles({P("mix.m3u"), P("Two.WAV"), P("gone.pls")});
    EXPECT_EQ(form().ListBox2->Items(), std::vector<QByteArray>({P("one.mp3"), P("album/b.mid"), P("Two.WAV")}));
    EXPECT_EQ(form().ListBox1->Items(), std::vector<QByteArray>({"one.mp3", "b.mid", "Two.WAV"}));
    ASSERT_EQ(reports.size(), 1);
    EXPECT_TRUE(reports[0].contains(QStringLiteral("пропущено записей: 1"))) << reports[0].toStdString();
    EXPECT_TRUE(device.log.empty());
}

TEST_F(DropTest, AListThatCannotBeReadIsReportedAndTheRestOfTheDropStays) {
    // Far beyond any list, and sparse: refused before anything is read.
    const QString huge = QFile::decodeName(P("huge.pls"));
    WriteBytes(huge, "");
    // Resizing sets the length to 300 MiB without writing any data, so the file takes up hardly
    // any disk space.
    ASSERT_TRUE(QFile::resize(huge, qint64{300} * 1024 * 1024));
    form().DropFiles({P("huge.pls"), P("one.mp3")});
    EXPECT_EQ(form().ListBox2->Items(), std::vector<QByteArray>({P("one.mp3")}));
    // The file is named in the report together with the system's own text for a file that is too
    // big, and one.mp3 from the same drop is still added.
    EXPECT_EQ(reports, QStringList({CannotOpenFileMessage(huge, SystemErrorText(EFBIG))}));
}

// Through the window's own drop event, as the desktop delivers it.
TEST_F(DropTest, ADropOnTheWindowAppendsItsLocalFiles) {
    QMimeData mime;
    // The web address stands between two local items and must be skipped without disturbing their
    // order.
    mime.setUrls({QUrl::fromLocalFile(QFile::decodeName(P("one.mp3"))), QUrl(QStringLiteral("https://example.org/a.mp3")),
                  QUrl::fromLocalFile(QFile::decodeName(P("album")))});
    // A window has to accept the drag as it enters, or the desktop would not deliver the drop that
    // follows.
    QDragEnterEvent enter(QPoint(100, 300), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&form(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(100, 300), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&form(), &drop);
    EXPECT_EQ(form().ListBox2->Items(), std::vector<QByteArray>({P("one.mp3"), P("album/A.wma"), P("album/b.mid")}));
    EXPECT_EQ(form().ListBox1->Items(), std::vector<QByteArray>({"one.mp3", "A.wma", "b.mid"}));
    // Nothing was selected before, and the drop must not select anything itself.
    EXPECT_EQ(form().ListBox1->ItemIndex(), -1);
    EXPECT_TRUE(device.log.empty());
}

}  // namespace
}  // namespace ksr::test
