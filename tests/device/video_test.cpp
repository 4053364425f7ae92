// The picture: painted by Qt into the display window, where the picture rectangle says.
#include <QImage>
#include <QWidget>

#include "device_fixture.h"

namespace ksr::test {
namespace {

// Each channel is checked on its own, so with the default tolerance red means a red value of at
// least 215 with green and blue at most 40. White can't pass for red, nor red for white.
bool IsColour(QRgb pixel, int r, int g, int b, int tolerance = 40) {
    return std::abs(qRed(pixel) - r) <= tolerance && std::abs(qGreen(pixel) - g) <= tolerance &&
           std::abs(qBlue(pixel) - b) <= tolerance;
}

class VideoTest : public SoundTest {
protected:
    void SetUp() override {
        SoundTest::SetUp();
        // The white fill gives every pixel the picture does not cover a known colour, so the tests
        // can tell "not painted" from red.
        for (QWidget* w : {&first, &second}) {
            w->resize(400, 300);
            w->setAutoFillBackground(true);
            QPalette p = w->palette();
            p.setColor(QPalette::Window, Qt::white);
            w->setPalette(p);
            w->show();
        }
        path = dir.file("red.wmv");
        MakeVideo(path, 0xFF0000, 3.0, 320, 240, 440);
    }
    // A grab renders the widget together with its children, so a picture drawn by a child widget
    // is seen too.
    QRgb Pixel(QWidget& w, int x, int y) { return w.grab().toImage().pixel(x, y); }

    QWidget first, second;
    std::string path;
};

TEST_F(VideoTest, ThePictureShowsInTheDisplayAndFollowsIt) {
    device->SetDisplay(&first);
    OpenFile(path);
    EXPECT_TRUE(device->HasPicture());
    EXPECT_EQ(device->GetDisplayRect(), (DisplayRectangle{0, 0, 320, 240}));

    // The rectangle holds edges, not a size: 180 - 20 by 150 - 30 is 160x120, half the video in
    // each direction. Its centre is the (100, 90) probed below.
    device->SetDisplayRect({20, 30, 180, 150});
    EXPECT_EQ(device->GetDisplayRect(), (DisplayRectangle{20, 30, 180, 150}));
    device->Play();
    EXPECT_TRUE(WaitUntil([&] { return IsColour(Pixel(first, 100, 90), 255, 0, 0); }, 3))
        << "no red picture inside the rectangle";
    EXPECT_TRUE(IsColour(Pixel(first, 21, 31), 255, 0, 0)) << "the picture does not fill it";
    // This point lies past the right and bottom edges, but a picture left at 320x240 from (20, 30)
    // would reach it. The next one, above and left of the corner, catches a picture still at the
    // origin.
    EXPECT_TRUE(IsColour(Pixel(first, 250, 200), 255, 255, 255)) << "painted outside the rectangle";
    EXPECT_TRUE(IsColour(Pixel(first, 10, 20), 255, 255, 255)) << "painted outside the rectangle";

    // Another display: the picture moves at once, in the same rectangle.
    device->SetDisplay(&second);
    EXPECT_TRUE(WaitUntil([&] { return IsColour(Pixel(second, 100, 90), 255, 0, 0); }, 1));
    // Read once, without waiting: by the time the second window is red, the first must already be
    // clear.
    EXPECT_TRUE(IsColour(Pixel(first, 100, 90), 255, 255, 255)) << "the old display still shows it";
    EXPECT_EQ(device->Mode(), ModePlaying);
}

TEST_F(VideoTest, ZeroRightAndBottomMeanThePicturesOwnSize) {
    device->SetDisplay(&first);
    OpenFile(path);
    device->SetDisplayRect({40, 50, 0, 0});
    // The zeros are replaced by left + width and top + height: 40 + 320 = 360 and 50 + 240 = 290.
    EXPECT_EQ(device->GetDisplayRect(), (DisplayRectangle{40, 50, 360, 290}));
    device->SetPosition(1000);  // a seek shows the picture of that place
    // Play is never called here, so the seek alone has to bring up the frame. The point is 5
    // pixels inside the bottom right corner.
    EXPECT_TRUE(WaitUntil([&] { return IsColour(Pixel(first, 355, 285), 255, 0, 0); }, 2));
    EXPECT_TRUE(IsColour(Pixel(first, 45, 55), 255, 0, 0));
    EXPECT_TRUE(IsColour(Pixel(first, 30, 40), 255, 255, 255));
}

TEST_F(VideoTest, ADisplaySetBeforeOpenOrAfterIsUsedAndClosingRemovesThePicture) {
    OpenFile(path);
    EXPECT_EQ(device->PictureWidget(), nullptr) << "no display yet";
    device->SetDisplay(&second);
    // An assertion that stops the test, because the next line dereferences the widget.
    ASSERT_NE(device->PictureWidget(), nullptr);
    EXPECT_EQ(device->PictureWidget()->parentWidget(), &second);
    device->Play();
    EXPECT_TRUE(WaitUntil([&] { return IsColour(Pixel(second, 160, 120), 255, 0, 0); }, 3));
    device->Close();
    EXPECT_EQ(device->PictureWidget(), nullptr);
    EXPECT_TRUE(IsColour(Pixel(second, 160, 120), 255, 255, 255));
    EXPECT_EQ(device->GetDisplayRect(), DisplayRectangle{});
}

TEST_F(VideoTest, ASoundTrackIgnoresTheDisplay) {
    const std::string tone = dir.file("tone.wma");
    MakeTone(tone, AudioFormat::Wma, 440, 0.5);
    device->SetDisplay(&first);
    OpenFile(tone);
    EXPECT_FALSE(device->HasPicture());
    device->SetDisplayRect({0, 0, 100, 100});
    EXPECT_EQ(device->GetDisplayRect(), DisplayRectangle{});
    EXPECT_EQ(device->PictureWidget(), nullptr);
    // Looks at the window itself, so a child widget that PictureWidget does not report would be
    // found too.
    EXPECT_TRUE(first.findChildren<QWidget*>().isEmpty());
}

TEST_F(VideoTest, TheVideoEndsByItselfAtItsLength) {
    device->SetDisplay(&first);
    OpenFile(path);
    const int length = device->Length();
    EXPECT_NEAR(length, 3000, 100);
    // Starting 500 ms before the end keeps the wait short.
    device->SetPosition(length - 500);
    device->Play();
    EXPECT_TRUE(WaitWhilePlaying(*device, 4));
    EXPECT_TRUE(device->StoppedByItself());
    // Exact, although the length itself may be up to 100 ms off 3000: the end position has to
    // match the reported length.
    EXPECT_EQ(device->Position(), length);
}

}  // namespace
}  // namespace ksr::test
