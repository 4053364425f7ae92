// Start-up outcomes of the main window: saved state, skin catalogue, panels and limits.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QTabBar>
#include <QTest>

#include <csignal>
#include <utility>

#include "platform/paths.h"
#include "support/killed_saves.h"
#include "support/player_fixture.h"

namespace ksr::test {
namespace {

// Starts the main window under different files and checks what it shows, saves and reports.
// Whatever should influence the start, a state file or a program directory with a skin catalogue,
// is laid out before StartPlayer, because it is read while the window comes up. Failures are
// collected as texts in reports, so a test checks both how many there are and how far the work got
// before stopping. Tick brings in the screen limits, and closing the window writes the state file,
// which the tests read back. Positions are worked out from the real primary screen, so the
// expectations hold at different resolutions.
QRect Screen() { return QGuiApplication::primaryScreen()->geometry(); }
// The start position when no saved one applies, with integer division: a screen 1920 wide gives
// (1920 - 663) / 2 = 628, and a height of 1080 gives (1080 - 699) / 2 = 190. On a screen 600 high
// the top would come to -49, so the lower bound of 0 takes over.
int CentredLeft() { return std::max(0, (Screen().width() - 663) / 2); }
int CentredTop() { return std::max(0, (Screen().height() - 699) / 2); }

class StartupTest : public PlayerFixture {};

// The baseline for the other start-up tests: no saved state, the usual skins, no report.
// MissingCatalogueGivesExactlyOneReport expects the opposite for the drop setting and the button
// mask, which shows that both depend on the creation handler getting past the catalogue.
TEST_F(StartupTest, FirstStartWithoutStateFile) {
    StartPlayer();
    EXPECT_TRUE(reports.isEmpty()) << reports.join("\n").toStdString();
    EXPECT_EQ(form().Left(), CentredLeft());
    EXPECT_EQ(form().Top(), CentredTop());
    EXPECT_FALSE(form().Panel1->isHidden());
    // The plus goes with a shown playlist panel, while the minus on SpeedButton6 below goes with a
    // hidden one; the two captions belong to different panels and start out different.
    EXPECT_EQ(form().SpeedButton5->Caption(), "P+");
    EXPECT_TRUE(form().Panel10->isHidden());
    EXPECT_EQ(form().SpeedButton4->Caption(), "->");
    EXPECT_TRUE(form().Panel11->isHidden());
    EXPECT_EQ(form().SpeedButton6->Caption(), "V-");
    EXPECT_EQ(form().Image10->y(), form().Image9->y() - 3);
    EXPECT_TRUE(form().acceptDrops());
    EXPECT_FALSE(form().BitBtn1->mask().isEmpty());
    EXPECT_EQ(form().ListBox3->ItemIndex(), 0);
}

// One state file and what should come of it. The left and top values count only when their flag is
// set; otherwise the test expects the centred position, so the 0 beside a false flag is a filler.
struct StateCase {
    const char* name;
    QByteArray file;
    bool leftApplied;
    int left;
    bool topApplied;
    int top;
    bool panelShown;
};

class StateFileTest : public PlayerFixture, public ::testing::WithParamInterface<StateCase> {};

TEST_P(StateFileTest, AppliedAtFirstActivation) {
    const StateCase& c = GetParam();
    WriteStateFile(c.file);
    StartPlayer();
    // A line that cannot be read is passed over in silence: the malformed cases expect no report
    // either.
    EXPECT_TRUE(reports.isEmpty()) << reports.join("\n").toStdString();
    EXPECT_EQ(form().Left(), c.leftApplied ? c.left : CentredLeft());
    EXPECT_EQ(form().Top(), c.topApplied ? c.top : CentredTop());
    EXPECT_EQ(!form().Panel1->isHidden(), c.panelShown);
    // The saved visibility never touches the caption.
    EXPECT_EQ(form().SpeedButton5->Caption(), "P+");

    // Once only, also where the pass stopped part way: a later activation leaves all alone.
    form().move(300, 250);
    // The panel is turned to the opposite of what the start left, and the window stands at a place
    // no case uses, so a second pass over the file would show up in at least one of the three
    // checks below.
    form().Panel1->setVisible(!c.panelShown);
    form().FormActivate();
    EXPECT_EQ(form().Left(), 300);
    EXPECT_EQ(form().Top(), 250);
    EXPECT_EQ(!form().Panel1->isHidden(), !c.panelShown);
}

// The lines apply in order and the first unreadable one ends the pass: bad_top keeps the left of
// 100 but ignores the 0 after it, so the panel stays shown, while bad_left applies nothing at all.
// Blanks before a number are accepted and blanks after it are not, for the left line at least. $10
// and 0x20 are hexadecimal, giving 16 and 32. A missing third line leaves the panel shown, and
// lines after the third are ignored.
INSTANTIATE_TEST_SUITE_P(
    Cases, StateFileTest,
    ::testing::Values(StateCase{"shown", "100\r\n200\r\n1\r\n", true, 100, true, 200, true},
                      StateCase{"hidden", "100\r\n200\r\n0\r\n", true, 100, true, 200, false},
                      StateCase{"bad_top", "100\r\nabc\r\n0\r\n", true, 100, false, 0, true},
                      StateCase{"bad_left", "1x\r\n200\r\n0\r\n", false, 0, false, 0, true},
                      StateCase{"lf_only", "-24\n7\n0\n", true, -24, true, 7, false},
                      StateCase{"two_lines", "100\r\n200\r\n", true, 100, true, 200, true},
                      StateCase{"trailing_blank", "100 \r\n200\r\n0\r\n", false, 0, false, 0, true},
                      StateCase{"leading_blank_hex", "  $10\r\n0x20\r\n1 \r\n", true, 16, true, 32, true},
                      StateCase{"fourth_line", "5\r\n6\r\n0\r\nextra\r\n", true, 5, true, 6, false}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

TEST_F(StartupTest, LaterActivationsDoNotMoveTheWindow) {
    WriteStateFile("100\r\n200\r\n1\r\n");
    StartPlayer();
    form().move(300, 250);
    form().FormActivate();
    EXPECT_EQ(form().Left(), 300);
    EXPECT_EQ(form().Top(), 250);
}

TEST_F(StartupTest, CloseWritesThreeLines) {
    StartPlayer();
    form().move(-24, 33);
    form().Panel1->hide();
    form().close();
    ProcessEvents();
    // The order is left, top, then 0 for a hidden panel, each line ended by CR LF. If no file was
    // written, the comparison fails with the word missing instead of reading an empty optional.
    EXPECT_EQ(ReadStateFile().value_or("missing"), QByteArray("-24\r\n33\r\n0\r\n"));
}

// Positions at the ends of what the file can hold: within QWIDGETSIZE_MAX either way the window
// takes them as they are, beyond that it takes the bound, so none of its edges overflows; it
// paints there, the screen's limits bring it back at the next tick, and the close saves that.
struct FarCase {
    const char* name;
    // The text exactly as it goes into the file, so that hexadecimal spellings and values at the
    // ends of 32 bits reach the parser unchanged.
    QByteArray left, top;
    // Where the window should stand right after the start, before a tick applies the screen
    // limits.
    int placedLeft, placedTop;
};

class FarPositionTest : public PlayerFixture, public ::testing::WithParamInterface<FarCase> {};

TEST_P(FarPositionTest, TakenWithinReachThenBroughtBack) {
    const FarCase& c = GetParam();
    WriteStateFile(c.left + "\r\n" + c.top + "\r\n0\r\n");
    StartPlayer();
    EXPECT_TRUE(reports.isEmpty()) << reports.join("\n").toStdString();
    EXPECT_EQ(form().Left(), c.placedLeft);
    EXPECT_EQ(form().Top(), c.placedTop);
    // Paints the window while it is still at the far position; after the tick below it would be
    // back near the screen and this would prove nothing.
    EXPECT_FALSE(form().grab().isNull());
    ProcessEvents();

    Tick();
    const int left = form().Left(), top = form().Top();
    EXPECT_GE(left, -24);
    EXPECT_LE(left, Screen().width() - 308);
    EXPECT_GE(top, -16);
    // Of the two bottom limits in ScreenLimitsInTheirOrder, 170 and 480, this is the looser one,
    // so the check holds under either caption.
    EXPECT_LE(top, Screen().height() - 170);
    form().close();
    ProcessEvents();
    // The position saved is the one after the correction, not the one read at the start. The
    // closing 0 is the panel state from the file, carried through unchanged.
    EXPECT_EQ(ReadStateFile().value_or("missing"), QByteArray::number(left) + "\r\n" + QByteArray::number(top) + "\r\n0\r\n");
}

// Eight hexadecimal digits are taken as a 32-bit pattern: $80000000 is -2147483648 and ends at the
// bound of -16777215, while $FFFFFFFF is -1, lies within reach and is kept. The pair 16777216 and
// -16777216 is one step outside the bound on each side, and at_reach sits exactly on it.
INSTANTIATE_TEST_SUITE_P(
    Cases, FarPositionTest,
    ::testing::Values(FarCase{"largest", "2147483647", "2147483647", 16777215, 16777215},
                      FarCase{"smallest", "-2147483648", "-2147483648", -16777215, -16777215},
                      FarCase{"next_to_the_ends", "-2147483647", "2147483646", -16777215, 16777215},
                      FarCase{"hex_ends", "$7FFFFFFF", "-$80000000", 16777215, -16777215},
                      FarCase{"hex_patterns", "$80000000", "$FFFFFFFF", -16777215, -1},
                      FarCase{"just_beyond_reach", "16777216", "-16777216", 16777215, -16777215},
                      FarCase{"at_reach", "-16777215", "16777215", -16777215, 16777215},
                      FarCase{"near_the_screen", "-24", "0", -24, 0}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

// A close killed while it wrote the file: the file from the close before stays whole, and the
// next start removes what the killed one left beside it.
TEST_F(StartupTest, AStartRemovesWhatAKilledCloseLeft) {
    WriteStateFile("100\r\n200\r\n1\r\n");
    const QString folder = QFileInfo(WindowStateFilePath()).absolutePath();
    // SIGXFSZ is the signal for writing past the file size limit, so this confirms that the save
    // was really cut off. Its values 5 and 6 differ from the 100 and 200 already on disk, so the
    // position after the start tells which save survived.
    ASSERT_EQ(test::SaveEndedByTheFileSizeLimit(WindowStateFilePath(), {"5", "6", "0"}), SIGXFSZ);
    // Makes sure there is something to remove; without a leftover the empty list expected after
    // the start would prove nothing.
    ASSERT_EQ(EntriesBut(folder, "load_ksr.dll").size(), 1);
    StartPlayer();
    EXPECT_EQ(EntriesBut(folder, "load_ksr.dll"), QStringList());
    EXPECT_EQ(form().Left(), 100);
    EXPECT_EQ(form().Top(), 200);
    EXPECT_TRUE(reports.isEmpty()) << reports.join("\n").toStdString();
}

TEST_F(StartupTest, CloseIntoAnUnwritablePlaceIsSilent) {
    // A file where the state folder should be: the folder cannot be made, the file not written.
    QFile blocker(config.path() + "/ksr3.1");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    StartPlayer();
    form().close();
    ProcessEvents();
    // Covers the start as well as the close: the state file could not be read from that place
    // either.
    EXPECT_TRUE(reports.isEmpty());
}

TEST_F(StartupTest, MissingCatalogueGivesExactlyOneReport) {
    // The scratch directory has no Bin/skins folder, so opening the catalogue fails.
    UseProgramDirectory(scratch.path());
    StartPlayer();
    // Further ticks must not add to the count: the failure is reported once, not again with every
    // tick.
    Tick(3);
    ASSERT_EQ(reports.size(), 1) << reports.join("\n").toStdString();
    EXPECT_EQ(reports[0], QStringLiteral("Cannot open file \"%1/Bin/skins/skins.txt\". No such file or directory")
                              .arg(scratch.path()));
    // The rest of the creation handler did not run.
    EXPECT_EQ(form().Image10->y(), 92);
    // Still the colour from before the handler's later steps. EmptyCatalogue gets past opening the
    // file and finds 16701332 here, which places this step between opening the catalogue and
    // applying a skin.
    EXPECT_EQ(form().Panel7->Color(), clMaroon);
    EXPECT_FALSE(form().acceptDrops());
    EXPECT_TRUE(form().BitBtn1->mask().isEmpty());
    EXPECT_TRUE(form().Panel10->isHidden());
    EXPECT_EQ(form().SpeedButton4->Caption(), "->");
    // The window still runs.
    EXPECT_TRUE(form().isVisible());
    EXPECT_EQ(ApplicationTitle(), "ZLT KSR 3.1 - KSR3.1");
}

TEST_F(StartupTest, EmptyCatalogue) {
    QDir().mkpath(scratch.path() + "/Bin/skins");
    QFile f(scratch.path() + "/Bin/skins/skins.txt");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Opening for writing and closing at once leaves a file of zero bytes, so the catalogue exists
    // but has no entries.
    f.close();
    UseProgramDirectory(scratch.path());
    StartPlayer();
    ASSERT_EQ(reports.size(), 1);
    // With no entries nothing can be selected, so the index stays at -1 and fetching the first
    // skin fails on it.
    EXPECT_EQ(reports[0], "List index out of bounds (-1)");
    EXPECT_EQ(form().ListBox3->Count(), 0);
    EXPECT_TRUE(form().Panel10->isHidden());
    EXPECT_EQ(form().SpeedButton4->Caption(), "->");
    // Steps before the skin ran.
    EXPECT_FALSE(form().BitBtn1->mask().isEmpty());
    EXPECT_EQ(form().Panel7->Color(), 16701332);
}

// A skin of the test's own: plain pictures of one colour each, with or without some files.
void MakeSkin(const QString& folder, const QStringList& leaveOut, const QByteArray& colours) {
    QDir().mkpath(folder);
    // The first three sizes are also those of the window's own pictures, as
    // WithoutAnySkinTheWindowShowsItsOwnPictures lists them, so tests tell a loaded picture from
    // an own one by its colour, not by its size.
    const std::vector<std::pair<const char*, QSize>> files = {
        {"skin.bmp", {281, 344}},   {"polosa.bmp", {221, 13}}, {"shtuka.bmp", {6, 15}},
        {"display_info.bmp", {118, 51}}, {"play.bmp", {33, 33}}, {"stop.bmp", {33, 33}},
        {"pause.bmp", {33, 33}},    {"back.bmp", {33, 33}},    {"next.bmp", {33, 33}},
        {"begin.bmp", {33, 33}},    {"end.bmp", {33, 33}},     {"open.bmp", {33, 33}}};
    for (const auto& [name, size] : files) {
        if (leaveOut.contains(QString::fromLatin1(name))) continue;
        QImage img(size, QImage::Format_RGB32);
        img.fill(QColor(10, 200, 30));
        // A fatal assertion returns only from this helper, not from the test that called it; the
        // test is marked as failed but runs on with an incomplete skin.
        ASSERT_TRUE(img.save(folder + "/" + name, "BMP"));
    }
    // A skin's own skins.txt shares its name with the catalogue but lies in the skin's folder and
    // holds two colours: the first for the panels, the second for the text.
    QFile f(folder + "/skins.txt");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(colours);
}

// The catalogue holds one skin folder name to a line, relative to Bin/skins. Call this before
// StartPlayer when the start itself should read the list.
void WriteCatalogue(const QString& root, const QByteArray& text) {
    QDir().mkpath(root + "/Bin/skins");
    QFile f(root + "/Bin/skins/skins.txt");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
}

TEST_F(StartupTest, SkinWithoutOpenBitmap) {
    WriteCatalogue(scratch.path(), "partial\r\n");
    MakeSkin(scratch.path() + "/Bin/skins/partial", {"open.bmp"}, "16777215\r\n0\r\n");
    UseProgramDirectory(scratch.path());
    StartPlayer();
    ASSERT_EQ(reports.size(), 1);
    // Only the part up to the path is compared; the reason that follows it is left open.
    EXPECT_TRUE(reports[0].startsWith(
        QStringLiteral("Cannot open file \"%1/Bin/skins/partial/open.bmp\". ").arg(scratch.path())));
    // Pictures are applied as they are loaded and not taken back on a failure: the panel picture
    // and the glyph of BitBtn7 are already the skin's, while BitBtn12 has not received one.
    EXPECT_EQ(form().Image1->Picture().pixelColor(0, 0), QColor(10, 200, 30));
    EXPECT_EQ(form().BitBtn7->Glyph().pixelColor(16, 16), QColor(10, 200, 30));
    EXPECT_NE(form().BitBtn12->Glyph().pixelColor(16, 16), QColor(10, 200, 30));
    // No colours, no panel refresh, no toggle.
    EXPECT_EQ(form().Panel12->Color(), clBlack);
    EXPECT_TRUE(form().Panel10->isHidden());
    EXPECT_EQ(form().SpeedButton4->Caption(), "->");
}

TEST_F(StartupTest, SkinColoursAndDoubleClick) {
    WriteCatalogue(scratch.path(), "one\r\ntwo");
    MakeSkin(scratch.path() + "/Bin/skins/one", {}, "16777215\r\n0\r\n");
    // A colour line may carry more after its number: $FF 7 is read as 255. The left line of the
    // state file is stricter and rejects 1x. The second colour, 0xFF00, shows that the other
    // hexadecimal spelling works here too.
    MakeSkin(scratch.path() + "/Bin/skins/two", {}, "$FF 7\r\n0xFF00\r\n");
    UseProgramDirectory(scratch.path());
    StartPlayer();
    ASSERT_TRUE(reports.isEmpty()) << reports.join("\n").toStdString();
    EXPECT_EQ(form().Panel12->Color(), 16777215);
    EXPECT_EQ(form().Label8->Font().color, 0);

    // With the side panel shown, a double-click applies the skin and hides the panel again.
    form().SpeedButton4Click();
    form().SpeedButton5Click();  // hide the playlist: the skin shows it again, caption stays
    ASSERT_TRUE(form().Panel1->isHidden());
    // Index 1 is the second catalogue line, two, which was written without a line end and must
    // still be listed.
    form().ListBox3->SetItemIndex(1);
    form().ListBox3DblClick();
    EXPECT_EQ(form().Panel12->Color(), 255);
    EXPECT_EQ(form().ListBox1->Font().color, 0xFF00);
    EXPECT_TRUE(form().Panel10->isHidden());
    EXPECT_FALSE(form().Panel1->isHidden());
    // The click on SpeedButton5 set this caption when it hid the playlist. Applying the skin shows
    // the panel without going through that button, so caption and panel now disagree.
    EXPECT_EQ(form().SpeedButton5->Caption(), "P-");
    // Each file is decoded once: the images that show it hold the one picture.
    EXPECT_EQ(form().Image1->Picture().pixelColor(0, 0), QColor(10, 200, 30));
    for (const auto& [shown, loaded] : {std::pair{form().Image2, form().Image1}, {form().Image5, form().Image1},
                                        {form().Image9, form().Image3}, {form().Image10, form().Image4},
                                        {form().Image8, form().Image6}, {form().Image11, form().Image6}}) {
        SCOPED_TRACE(shown->objectName().toStdString());
        // Copies of an image that share their data have the same cache key, while a second
        // decoding of the same file would get a new one even with identical pixels.
        EXPECT_EQ(shown->Picture().cacheKey(), loaded->Picture().cacheKey());
    }
}

TEST_F(StartupTest, PanelTogglesFollowTheRealVisibility) {
    WriteStateFile("100\r\n200\r\n0\r\n");
    StartPlayer();
    ASSERT_TRUE(form().Panel1->isHidden());
    // The saved 0 hid the panel but left the caption alone, so the two disagree from the start. A
    // toggle that went by the caption would try to hide the panel on the first click; going by the
    // visibility, it shows the panel, and the caption is right from then on.
    ASSERT_EQ(form().SpeedButton5->Caption(), "P+");
    form().SpeedButton5Click();
    EXPECT_FALSE(form().Panel1->isHidden());
    EXPECT_EQ(form().SpeedButton5->Caption(), "P+");
    form().SpeedButton5Click();
    EXPECT_TRUE(form().Panel1->isHidden());
    EXPECT_EQ(form().SpeedButton5->Caption(), "P-");
    form().SpeedButton6Click();
    EXPECT_FALSE(form().Panel11->isHidden());
    EXPECT_EQ(form().SpeedButton6->Caption(), "V+");
}

struct LimitCase {
    const char* name;
    bool playlistHidden;  // caption "P-"
    int left, top;
    int expectLeft, expectTop;  // relative: values below -10000 mean "screen size minus"
};

TEST_F(StartupTest, ScreenLimitsInTheirOrder) {
    StartPlayer();
    // On a screen of 1920 by 1080 the right limit is 1920 - 308 = 1612, and the bottom limit is
    // 600 under P+ and 910 under P-. The expected 50 in the first case is capped as well, since a
    // screen less than 530 high would push the window above it.
    const int sw = Screen().width(), sh = Screen().height();
    struct Case {
        const char* caption;
        QPoint from, to;
    } cases[] = {
        {"P+", {-500, 50}, {-24, std::min(50, sh - 480)}},
        {"P+", {5000, -500}, {sw - 308, -16}},
        {"P+", {10, 5000}, {10, sh - 480}},
        {"P-", {10, 5000}, {10, sh - 170}},
        {"P-", {-24, -16}, {-24, -16}},
    };
    for (const Case& c : cases) {
        // Only the caption changes, while the playlist panel stays shown throughout: the bottom
        // limit is chosen by the caption, not by the panel's visibility.
        form().SpeedButton5->SetCaption(QString::fromLatin1(c.caption));
        form().move(c.from);
        Tick();
        EXPECT_EQ(form().pos(), c.to) << c.caption << " from " << c.from.x() << "," << c.from.y();
    }
    EXPECT_EQ(ApplicationTitle(), "ZLT KSR 3.1 - KSR3.1");
    EXPECT_EQ(form().windowTitle(), "ZLT KSR 3.1 - KSR3.1");
}

TEST_F(StartupTest, WindowDragCarriesTheFourPixelOffset) {
    StartPlayer();
    form().move(100, 100);
    // Grab at (50, 20) within the title panel: the first move pulls the window 4 pixels down.
    QCursor::setPos(100 + 24 + 50, 100 + 16 + 20);
    form().menuMouseDown({Qt::RightButton, 50, 20});
    // The pointer goes from 50 to 60 across and stays at 20 down: the left becomes 100 + 10 = 110
    // and the top 100 + 0 + 4 = 104.
    form().menuMouseMove({Qt::NoButton, 60, 20});
    EXPECT_EQ(form().pos(), QPoint(110, 104));
    form().menuMouseUp({Qt::RightButton, 60, 20});
    // After the release a move must leave the window where it is, however far the pointer goes.
    form().menuMouseMove({Qt::NoButton, 90, 90});
    EXPECT_EQ(form().pos(), QPoint(110, 104));
}

}  // namespace
}  // namespace ksr::test

namespace ksr::test {
namespace {

// Renders the menu panel with its child widgets and reads one pixel in the panel's own
// coordinates, so it tells what is seen there, not what an image merely holds. Each call renders
// anew.
QColor MenuPixel(TForm1& f, QPoint p) { return f.menu->grab().toImage().pixelColor(p); }

TEST_F(StartupTest, WithoutAnySkinTheWindowShowsItsOwnPictures) {
    UseProgramDirectory(scratch.path());  // no catalogue at all
    StartPlayer();
    ASSERT_EQ(reports.size(), 1);
    struct Target {
        TImage* image;
        QSize size;
    };
    const Target targets[] = {{form().Image1, {281, 344}}, {form().Image2, {281, 344}}, {form().Image5, {281, 344}},
                              {form().Image3, {221, 13}},  {form().Image9, {221, 13}},  {form().Image4, {6, 15}},
                              {form().Image10, {6, 15}},   {form().Image6, {48, 48}},   {form().Image8, {48, 48}},
                              {form().Image11, {48, 48}}};
    for (const Target& t : targets) EXPECT_EQ(t.image->Picture().size(), t.size) << t.image->objectName().toStdString();
    // Seen, not only held: the bar, the thumb and the plate differ from the panel's own colour.
    const QColor panel = ToQColor(clBackground);
    for (QPoint p : {QPoint(100, 81), QPoint(14, 80), QPoint(43, 99), QPoint(118, 120), QPoint(240, 150)}) {
        EXPECT_NE(MenuPixel(form(), p), panel) << p.x() << "," << p.y();
    }
    // None of them is in the see-through colour.
    ProcessEvents(50);
    for (QPoint p : {QPoint(100, 81), QPoint(150, 25), QPoint(118, 120), QPoint(150, 300)}) {
        // The mask is in window coordinates, hence the panel's position is added to each point. An
        // empty mask contains no point, so this also requires that an outline was set.
        EXPECT_TRUE(form().mask().contains(form().menu->pos() + p)) << p.x() << "," << p.y();
    }
}

TEST_F(StartupTest, ABrokenFirstSkinLeavesTheOwnPicturesWhereItDidNotReach) {
    // The bar picture, polosa.bmp, is loaded before the missing shtuka.bmp. Image3 therefore shows
    // the skin's colour, while the images filled from there on keep the window's own pictures.
    WriteCatalogue(scratch.path(), "broken\r\n");
    MakeSkin(scratch.path() + "/Bin/skins/broken", {"shtuka.bmp"}, "0\r\n0\r\n");
    UseProgramDirectory(scratch.path());
    StartPlayer();
    ASSERT_EQ(reports.size(), 1);
    EXPECT_EQ(form().Image3->Picture().pixelColor(5, 5), QColor(10, 200, 30));
    for (TImage* i : {form().Image4, form().Image10, form().Image6}) {
        EXPECT_EQ(i->Picture().size(), i == form().Image6 ? QSize(48, 48) : QSize(6, 15));
        EXPECT_NE(i->Picture().pixelColor(2, 5), QColor(10, 200, 30));
    }
}

TEST_F(StartupTest, ASkinThatFailsPartWayStillRebuildsTheOutline) {
    StartPlayer();
    ProcessEvents(50);
    // The panel's offset of 24 and 16 within the window plus a point in its title, which gives
    // (174, 41) in window coordinates.
    const QPoint inTitle(24 + 150, 16 + 25);
    // The point must belong to the outline beforehand, or its absence at the end would say nothing
    // about a rebuild.
    ASSERT_TRUE(form().mask().contains(inTitle));
    // A skin whose panel picture is all in the see-through colour, and which lacks its bar.
    MakeSkin(scratch.path() + "/Bin/skins/keyed", {"polosa.bmp"}, "0\r\n0\r\n");
    QImage keyed(281, 344, QImage::Format_RGB32);
    keyed.fill(QColor(128, 0, 0));
    // Replaces the plain skin.bmp that MakeSkin has just written, so it has to come after that
    // call.
    ASSERT_TRUE(keyed.save(scratch.path() + "/Bin/skins/keyed/skin.bmp", "BMP"));
    UseProgramDirectory(scratch.path());
    // The program directory changed only after the start had read its catalogue, so the new skin
    // is put into the list by hand.
    form().ListBox3->SetItems({"keyed"});
    form().ListBox3->SetItemIndex(0);
    Dispatch([this] { form().ListBox3DblClick(); });
    ASSERT_EQ(reports.size(), 1);
    ProcessEvents(50);
    // skin.bmp was applied before the missing bar stopped the skin, so the title is now
    // see-through. If the outline were rebuilt only after a complete skin, this point would still
    // be in it.
    EXPECT_FALSE(form().mask().contains(inTitle));
    // The seek bar kept its picture, so it is still there to press.
    EXPECT_TRUE(form().mask().contains(QPoint(24 + 100, 16 + 81)));
}

TEST_F(StartupTest, TheSidePanelsTabsAreButtonsInTheSkinsColours) {
    WriteCatalogue(scratch.path(), "one\r\n");
    MakeSkin(scratch.path() + "/Bin/skins/one", {}, "$503010\r\n$F0F0F0\r\n");  // 0x00BBGGRR
    UseProgramDirectory(scratch.path());
    StartPlayer();
    ASSERT_TRUE(reports.isEmpty()) << reports.join("\n").toStdString();
    // Shows the side panel, which starts hidden, so that its tabs are on view for the picture and
    // for the click.
    form().SpeedButton4Click();
    ProcessEvents();
    QTabBar* bar = form().PageControl1->tabBar();
    const QImage tabs = bar->grab().toImage();
    // $503010 has blue in its highest byte: blue 0x50, green 0x30, red 0x10, which QColor takes in
    // the order red, green, blue.
    const QColor face(0x10, 0x30, 0x50);
    // Samples three pixels in from the button's left edge at half its height, to read the face
    // rather than the border or the label.
    auto faceOf = [&](int i) { return tabs.pixelColor(bar->tabRect(i).left() + 3, bar->tabRect(i).center().y()); };
    EXPECT_EQ(faceOf(1), face);  // at rest: the skin's background
    EXPECT_NE(faceOf(0), face);  // the active page's button is pressed in
    // A press on the other button turns the page.
    const QPoint at = bar->mapTo(&form(), bar->tabRect(1).center());
    // The click goes to the native window and not to the tab bar itself, so the point is mapped to
    // window coordinates and Qt finds the widget under it, as with a real press.
    QTest::mouseClick(form().windowHandle(), Qt::LeftButton, {}, at);
    EXPECT_EQ(form().PageControl1->currentWidget(), form().TabSheet1);
}

}  // namespace
}  // namespace ksr::test
