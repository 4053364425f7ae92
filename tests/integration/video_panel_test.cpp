// The picture of a video in the video panel: at once for a file from the open dialog, and for a
// playlist entry only once Play has moved it there.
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

    form().BitBtn1->Click();
    ASSERT_TRUE(reports.isEmpty()) << Reports();
    EXPECT_TRUE(form().Panel11->isVisible());
    EXPECT_TRUE(WaitUntil([&] { return ShowsTheColour(); }, 3)) << "Play did not bring the picture";
}

}  // namespace
}  // namespace ksr::test
