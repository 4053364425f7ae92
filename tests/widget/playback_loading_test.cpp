// Opening a track from the playlist and from the open dialog, and the display window's fit.
#include "playback_fixture.h"
#include "ui/main_window/form2.h"

namespace ksr::test {
namespace {

// Opens tracks in two ways, by OpenTrack on the selected row and by BitBtn12 through the open
// dialog, and compares the device's requests with what the window shows. A path without an entry
// in the device's media fails to open, which lets the tests see which steps come before the open
// and which after. The later tests follow the size and place of Form2, which is fitted to the
// picture on each open from the playlist. Every test calls StartPlayer itself, before it touches
// the form.
class LoadingTest : public PlaybackFixture {};

TEST_F(LoadingTest, OpenTrackSendsItsRequestsInOrder) {
    StartPlayer();
    AddEntries({{"/m/a.mp3", 7000}, {"/m/b.mp3", 9000}});
    PlayEntry(0);
    EXPECT_EQ(device.log, (Log{"Open /m/a.mp3", "Seek 0", "Play"}));  // nothing open to close yet
    EXPECT_EQ(device.displayAtOpen, Form2);
    // Moves the thumb off 0 with the tick, so that the 0 expected after the second open is a real
    // reset.
    device.Advance(2500);
    Tick();
    device.ClearLog();
    PlayEntry(1);
    EXPECT_EQ(device.log, (Log{"Close", "Open /m/b.mp3", "Seek 0", "Play"}));
    EXPECT_EQ(form().State.CurrentFile, "/m/b.mp3");
    EXPECT_EQ(device.FileName(), "/m/b.mp3");
    // AddEntries gives the whole path as the name too, so the caption shows that the folder is cut
    // off.
    EXPECT_EQ(S(form().Caption), "b.mp3");
    EXPECT_EQ(form().TrackBar1->Position(), 0);
    EXPECT_EQ(form().TrackBar1->Max(), 9000);
    EXPECT_TRUE(reports.isEmpty()) << Reports();
}

TEST_F(LoadingTest, OpenTrackOfAMissingFileKeepsTheStepsBeforeTheOpen) {
    StartPlayer();
    device.media["/m/big.wmv"] = ScriptedMedium{7000, 640, 480, {}};
    form().Entries.AppendEntry("/m/big.wmv", "big.wmv");
    form().Entries.AppendEntry("/m/gone.mp3", "gone.mp3");
    PlayEntry(0);
    // Makes sure that the first open ran through to the fitting before the second one fails.
    ASSERT_EQ(Form2->width(), 275);  // shrunk to fit
    device.Advance(2500);
    Tick();
    device.ClearLog();
    PlayEntry(1);
    EXPECT_EQ(reports, QStringList{"File not found"});
    // No Seek or Play follows the failed open.
    EXPECT_EQ(device.log, (Log{"Close", "Open /m/gone.mp3"}));
    // The caption and both file names already belong to the new file because they are set before
    // the open. The track bar is set after it and so keeps the old track's 2500 of 7000.
    EXPECT_EQ(S(form().Caption), "gone.mp3");
    EXPECT_EQ(form().State.CurrentFile, "/m/gone.mp3");
    EXPECT_EQ(device.FileName(), "/m/gone.mp3");
    EXPECT_EQ(form().TrackBar1->Position(), 2500);
    EXPECT_EQ(form().TrackBar1->Max(), 7000);
}

TEST_F(LoadingTest, OpenTrackWithNothingSelectedFailsAfterClosing) {
    StartPlayer();
    AddEntries({{"/m/a.mp3", 7000}});
    PlayEntry(0);
    device.ClearLog();
    form().ListBox1->SetItemIndex(-1);
    Run([&] { form().OpenTrack(); });
    EXPECT_EQ(reports, QStringList{"List index out of bounds (-1)"});
    // The old track is closed before the row is read, so the bad index stops the command with the
    // device closed and the current file unchanged.
    EXPECT_EQ(device.log, (Log{"Close"}));
    EXPECT_EQ(form().State.CurrentFile, "/m/a.mp3");
}

TEST_F(LoadingTest, OpenFileCommandAppendsSelectsAndPlays) {
    StartPlayer();
    AddEntries({{"/m/a.mp3", 7000}});
    PlayEntry(0);
    // With no row selected, the index 1 expected below can only come from the command itself.
    form().ListBox1->SetItemIndex(-1);
    const QString chosen = QStringLiteral("/m/Песни/звук 1.mp3");
    // The device and the playlist use the encoded bytes of a name; Cyrillic letters and a space
    // check that conversion on the way from the dialog.
    const QByteArray bytes = QFile::encodeName(chosen);
    device.media[bytes] = ScriptedMedium{12345, 0, 0, {}};
    device.ClearLog();
    AnswerDialogs({chosen});
    ASSERT_EQ(device.Display(), Form2);  // from the double-click's open
    form().BitBtn12->Click();
    EXPECT_TRUE(reports.isEmpty()) << Reports();
    // no seek before Play: a freshly opened device stands at its start
    EXPECT_EQ(device.log, (Log{"Close", "Open " + bytes.toStdString(), "Play"}));
    // The dialog's open shows the picture in Panel12, whereas the playlist's open uses Form2.
    EXPECT_EQ(device.displayAtOpen, form().Panel12);
    EXPECT_EQ(form().State.CurrentFile, bytes);
    EXPECT_EQ(S(form().Caption), "звук 1.mp3");
    ASSERT_EQ(form().ListBox1->Count(), 2);
    ASSERT_EQ(form().ListBox2->Count(), 2);
    EXPECT_EQ(form().ListBox1->Item(1), QFile::encodeName(QStringLiteral("звук 1.mp3")));
    EXPECT_EQ(form().ListBox2->Item(1), bytes);
    EXPECT_EQ(form().ListBox1->ItemIndex(), 1);
    EXPECT_EQ(form().ListBox2->ItemIndex(), 1);
    EXPECT_EQ(form().TrackBar1->Position(), 0);
    EXPECT_EQ(form().TrackBar1->Max(), 12345);
    EXPECT_EQ(device.Mode(), ModePlaying);
    EXPECT_EQ(form().State.PausedByUser, 0);
}

TEST_F(LoadingTest, OpenFileCommandWithAMissingFileAppendsNothing) {
    StartPlayer();
    AddEntries({{"/m/a.mp3", 7000}});
    PlayEntry(0);
    device.ClearLog();
    AnswerDialogs({QStringLiteral("/m/typed name.mp3")});
    form().BitBtn12->Click();
    EXPECT_EQ(reports, QStringList{"File not found"});
    EXPECT_EQ(device.log, (Log{"Close", "Open /m/typed name.mp3"}));
    EXPECT_EQ(S(form().Caption), "typed name.mp3");
    // The entry is appended only after a successful open, so a failed one leaves both lists as
    // they were.
    EXPECT_EQ(form().ListBox1->Count(), 1);
    EXPECT_EQ(form().ListBox2->Count(), 1);
    EXPECT_EQ(form().TrackBar1->Max(), 7000);
    // later ticks stay quiet about the closed device
    Tick(5);
    EXPECT_EQ(reports.size(), 1);
}

TEST_F(LoadingTest, CancelledOpenDialogChangesNothing) {
    StartPlayer();
    AddEntries({{"/m/a.mp3", 7000}});
    PlayEntry(0);
    device.ClearLog();
    // An empty optional stands for a cancelled dialog.
    AnswerDialogs({std::nullopt});
    form().BitBtn12->Click();
    // Not even a Close: the dialog is answered before the playing track is touched.
    EXPECT_TRUE(device.log.empty());
    EXPECT_EQ(device.Display(), Form2);
    EXPECT_EQ(form().ListBox1->Count(), 1);
    EXPECT_EQ(S(form().Caption), "a.mp3");
    EXPECT_TRUE(reports.isEmpty()) << Reports();
}

// A picture that had to shrink leaves nothing behind: the next one, by either way of opening and
// also after an open that failed, starts again from its own size.
TEST_F(LoadingTest, EveryOpenFitsItsPictureFromItsOwnSize) {
    StartPlayer();
    device.media["/m/big.wmv"] = ScriptedMedium{7000, 640, 480, {}};
    device.media["/m/small.wmv"] = ScriptedMedium{7000, 176, 144, {}};
    form().AppendEntry("/m/big.wmv", "big.wmv");
    // Gets no medium, so opening it fails between two pictures.
    form().AppendEntry("/m/gone.wmv", "gone.wmv");
    form().AppendEntry("/m/small.wmv", "small.wmv");
    const auto fitted = [this] { return std::pair{Form2->width(), Form2->height()}; };

    PlayEntry(0);
    // The check on the small picture means something only if the big one did shrink first.
    ASSERT_EQ(fitted(), std::pair(275, 206));
    PlayEntry(2);
    EXPECT_EQ(fitted(), std::pair(176, 144));

    PlayEntry(0);
    PlayEntry(1);
    ASSERT_EQ(reports, QStringList{"File not found"});
    PlayEntry(2);
    EXPECT_EQ(fitted(), std::pair(176, 144));

    PlayEntry(0);
    AnswerDialogs({QStringLiteral("/m/small.wmv")});
    form().BitBtn12->Click();
    EXPECT_EQ(fitted(), std::pair(176, 144));
    // Still the single report from the missing file above; the later opens added none.
    EXPECT_EQ(reports.size(), 1) << Reports();
}

// A picture's own size, then the scale in percent with the window size and offset it should lead
// to.
struct FitCase {
    int pictureWidth, pictureHeight;
    int scale, width, height, dLeft, dTop;  // place relative to the main window
};

class FitDisplayTest : public LoadingTest, public ::testing::WithParamInterface<FitCase> {};

TEST_P(FitDisplayTest, ShrinksUntilThePlaylistPanelHoldsItAndCentresIt) {
    const FitCase& c = GetParam();
    StartPlayer();
    // A known place for the main window, since the offsets are added to it: dLeft 30 means x =
    // 130.
    form().move(100, 40);
    device.media["/m/v.wmv"] = ScriptedMedium{5000, c.pictureWidth, c.pictureHeight, {}};
    form().Entries.AppendEntry("/m/v.wmv", "v.wmv");
    PlayEntry(0);
    EXPECT_TRUE(reports.isEmpty()) << Reports();
    EXPECT_EQ(form().State.DisplayScale, c.scale);
    EXPECT_EQ(Form2->width(), c.width);
    EXPECT_EQ(Form2->height(), c.height);
    EXPECT_EQ(Form2->x(), 100 + c.dLeft);
    EXPECT_EQ(Form2->y(), 40 + c.dTop);
    // The rectangle is relative to Form2 and fills it from its corner.
    EXPECT_EQ(device.displayRect, (DisplayRectangle{0, 0, c.width, c.height}));
    // Opening sizes and places the window but does not show it.
    EXPECT_TRUE(Form2->isHidden());
}

// The sizes are the picture's times the scale, rounded: 640 x 480 at 43 percent is 275.2 x 206.4,
// so 275 x 206, and 240 at 87 percent is 208.8, so 209. The smallest picture fits as it is and
// stays at 100.
INSTANTIATE_TEST_SUITE_P(Pictures, FitDisplayTest,
                         ::testing::Values(FitCase{640, 480, 43, 275, 206, 30, 280},
                                           FitCase{320, 240, 87, 278, 209, 29, 279},
                                           FitCase{176, 144, 100, 176, 144, 80, 311}),
                         [](const auto& param_info) {
                             return std::to_string(param_info.param.pictureWidth) + "x" +
                                    std::to_string(param_info.param.pictureHeight);
                         });

}  // namespace
}  // namespace ksr::test
