// The picture of a video in the video panel: at once for a file from the open dialog or handed
// over from outside, and for a playlist entry only once Play has moved it there. A picture nobody
// can see is not decoded at all.
#include "engine_fixture.h"

namespace ksr::test {
namespace {

constexpr QRgb kColour = 0x20A0F0;

bool IsColour(QRgb pixel, int tolerance = 40) {
    return std::abs(qRed(pixel) - qRed(kColour)) <= tolerance &&
           std::abs(qGreen(pixel) - qGreen(kColour)) <= tolerance &&
           std::abs(qBlue(pixel) - qBlue(kColour)) <= tolerance;
}

// How many pixels of the picture show the video's colour.
int ColouredPixels(const QImage& image) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) n += IsColour(image.pixel(x, y)) ? 1 : 0;
    return n;
}

class VideoPanelTest : public EnginePlayerTest {
protected:
    void SetUp() override {
        EnginePlayerTest::SetUp();
        path = dir.file("blue.wmv");
        MakeVideo(path, kColour, 4.0, 320, 240, 440);
        StartPlayer(true);
    }
    void ShowVideoPanel() {
        ASSERT_FALSE(form().Panel11->isVisible());
        form().SpeedButton6->Click();
        ASSERT_TRUE(form().Panel11->isVisible());
    }
    // The picture fills the top of the panel: 320 x 240 fitted to the playlist panel is 278 x 209.
    bool ShowsTheColour() {
        const QImage picture = Panel12Picture();
        return IsColour(picture.pixel(130, 100)) && IsColour(picture.pixel(5, 5)) &&
               IsColour(picture.pixel(260, 200));
    }
    std::string path;
};

TEST_F(VideoPanelTest, AFileFromTheOpenDialogShowsInTheVideoPanel) {
    const QRgb background = Panel12Picture().pixel(130, 240);
    ASSERT_FALSE(IsColour(background));
    AnswerDialogs({QString::fromStdString(path)});
    form().BitBtn12->Click();
    ASSERT_TRUE(reports.isEmpty()) << Reports();
    EXPECT_EQ(engine->Mode(), ModePlaying);
    ShowVideoPanel();
    EXPECT_TRUE(WaitUntil([&] { return ShowsTheColour(); }, 5)) << "no picture in Panel12";
    // Below the fitted picture the panel keeps its own colour.
    EXPECT_EQ(Panel12Picture().pixel(130, 240), background);
}

TEST_F(VideoPanelTest, ADoubleClickedVideoShowsOnlyAfterPlay) {
    AddEntries({path});
    ShowVideoPanel();
    DoubleClickEntry(0);
    ASSERT_TRUE(reports.isEmpty()) << Reports();
    ASSERT_TRUE(WaitUntil([&] { return engine->Mode() == ModePlaying && engine->Position() > 300; }, 5));
    ASSERT_TRUE(engine->HasPicture());
    // Playing, with a picture, but into the display window that is never shown.
    int coloured = 0;
    WaitUntil(
        [&] {
            coloured = std::max(coloured, ColouredPixels(Panel12Picture()));
            return false;
        },
        1.0);
    EXPECT_EQ(coloured, 0) << "the picture showed in Panel12 before Play";
    EXPECT_EQ(engine->DecodedPictures(), 0u) << "the hidden display window's picture was decoded";

    form().BitBtn1->Click();
    ASSERT_TRUE(reports.isEmpty()) << Reports();
    EXPECT_TRUE(form().Panel11->isVisible());
    EXPECT_TRUE(WaitUntil([&] { return ShowsTheColour(); }, 3)) << "Play did not bring the picture";
    EXPECT_GT(engine->DecodedPictures(), 0u);
}

TEST_F(VideoPanelTest, AHandedOverVideoShowsInThePanelShownForIt) {
    const std::string tone = dir.file("tone.wav");
    MakeTone(tone, AudioFormat::Wav, 440, 3.0);
    AddEntries({tone, path});
    // A sound has no picture: the panel is left as it is.
    form().ListBox1->SetItemIndex(0);
    form().OpenHandedTrack();
    ASSERT_TRUE(reports.isEmpty()) << Reports();
    EXPECT_EQ(engine->Mode(), ModePlaying);
    EXPECT_FALSE(form().Panel11->isVisible());
    EXPECT_EQ(form().SpeedButton6->Caption(), QStringLiteral("V-"));

    form().ListBox1->SetItemIndex(1);
    form().OpenHandedTrack();
    ASSERT_TRUE(reports.isEmpty()) << Reports();
    EXPECT_EQ(engine->Mode(), ModePlaying);
    // Shown as its toggle shows it, which then hides it again.
    EXPECT_TRUE(form().Panel11->isVisible());
    EXPECT_EQ(form().SpeedButton6->Caption(), QStringLiteral("V+"));
    EXPECT_TRUE(WaitUntil([&] { return ShowsTheColour(); }, 5)) << "no picture in Panel12";
    form().SpeedButton6->Click();
    EXPECT_FALSE(form().Panel11->isVisible());
}

TEST_F(VideoPanelTest, AVideoWithoutSoundPlaysItsLengthUnseen) {
    // Nothing but its picture paces it: decoded unseen, it does not run to its end at once.
    const std::string silent = dir.file("silent.wmv");
    MakeVideo(silent, kColour, 3.0);
    AddEntries({silent});
    DoubleClickEntry(0);
    ASSERT_TRUE(reports.isEmpty()) << Reports();
    ASSERT_TRUE(engine->HasPicture());
    ASSERT_TRUE(WaitUntil([&] { return engine->Position() > 1500 || engine->Mode() != ModePlaying; }, 10));
    EXPECT_EQ(engine->Mode(), ModePlaying) << "ended at " << engine->Position() << " of " << engine->Length();
    form().BitBtn1->Click();
    ShowVideoPanel();
    EXPECT_TRUE(WaitUntil([&] { return ShowsTheColour(); }, 5)) << "no picture in Panel12";
}

TEST_F(VideoPanelTest, APictureInTheHiddenPanelIsDecodedOnlyOnceThePanelShows) {
    AddEntries({path});
    DoubleClickEntry(0);
    ASSERT_TRUE(WaitUntil([&] { return engine->Mode() == ModePlaying && engine->Position() > 300; }, 5));
    // Play moves the picture into the panel, which stays hidden; paused there, no key frame of
    // the stream would ever bring it when the panel shows.
    form().BitBtn1->Click();
    form().BitBtn3->Click();
    ASSERT_TRUE(reports.isEmpty()) << Reports();
    ASSERT_EQ(engine->Mode(), ModePaused);
    const int at = engine->Position();
    WaitUntil([] { return false; }, 0.5);
    EXPECT_EQ(engine->DecodedPictures(), 0u) << "the hidden panel's picture was decoded";

    ShowVideoPanel();
    EXPECT_TRUE(WaitUntil([&] { return ShowsTheColour(); }, 5)) << "the panel shown brought no picture";
    EXPECT_EQ(engine->Mode(), ModePaused);
    EXPECT_EQ(engine->Position(), at);
    // Shown while playing, it comes as well.
    form().SpeedButton6->Click();
    form().BitBtn1->Click();
    ASSERT_TRUE(WaitUntil([&] { return engine->Mode() == ModePlaying && engine->Position() > at + 300; }, 5));
    ShowVideoPanel();
    EXPECT_TRUE(WaitUntil([&] { return ShowsTheColour(); }, 5)) << "the panel shown while playing brought no picture";
    EXPECT_EQ(engine->Mode(), ModePlaying);
}

}  // namespace
}  // namespace ksr::test
