// The main window moved between screens of scale 1 and 2: pictures, button shapes and the
// colour-key outline follow the screen it is on.
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QWindow>
#include <cmath>

#include "platform/regions.h"
#include "support/player_fixture.h"

namespace ksr::test {
namespace {

class ScreenChange : public PlayerFixture {
protected:
    // To the screen of that scale (see main.cpp).
    void MoveTo(qreal ratio) {
        QScreen* target = nullptr;
        for (QScreen* s : QGuiApplication::screens())
            if (s->devicePixelRatio() == ratio) target = s;
        ASSERT_NE(target, nullptr) << ratio;
        form().windowHandle()->setScreen(target);
        ProcessEvents(50);
    }
    QRegion RoundMask(qreal ratio) { return LogicalCover(DevicePixelsOf(RoundButtonOutline(), QSize(45, 43), ratio), ratio); }
    // The window's outline as the fallback window mask holds it: the logical cover of every
    // device pixel that is not maroon.
    QRegion Outline(qreal ratio) {
        const QImage picture = form().grab().toImage();
        EXPECT_EQ(picture.devicePixelRatio(), ratio);
        return LogicalCover(OpaqueRegion(picture, qRgb(128, 0, 0)), ratio);
    }
};

TEST_F(ScreenChange, ShippedSkinIsDrawnAtTheDensityOfTheScreen) {
    StartPlayer();
    ASSERT_TRUE(reports.isEmpty()) << reports.join("\n").toStdString();
    EXPECT_EQ(form().devicePixelRatioF(), 1.0);
    EXPECT_EQ(form().Image1->ShownDensity(), 1.0);
    EXPECT_EQ(form().BitBtn1->ShownDensity(), 1.0);
    EXPECT_EQ(form().BitBtn1->mask(), RoundMask(1));

    MoveTo(2);
    EXPECT_EQ(form().devicePixelRatioF(), 2.0);
    for (TImage* image : {form().Image1, form().Image2, form().Image3, form().Image4, form().Image6})
        EXPECT_EQ(image->ShownDensity(), 2.0) << image->objectName().toStdString();
    for (TBitBtn* button : {form().BitBtn1, form().BitBtn7, form().BitBtn12}) {
        EXPECT_EQ(button->ShownDensity(), 2.0) << button->objectName().toStdString();
        EXPECT_EQ(button->mask(), RoundMask(2)) << button->objectName().toStdString();
    }
    EXPECT_NE(RoundMask(2), RoundMask(1));
    EXPECT_EQ(form().mask(), Outline(2));
    // The title panel shows the @2x picture pixel for pixel.
    const QImage dense(QStringLiteral(KSR_BUILD_DIR "/Bin/skins/Graphite/skin@2x.bmp"));
    const QImage shown = form().Image1->grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(shown.size(), QSize(562, 306));
    EXPECT_EQ(shown.copy(0, 0, 40, 300), dense.convertToFormat(QImage::Format_RGB32).copy(0, 0, 40, 300));

    MoveTo(1);
    EXPECT_EQ(form().Image1->ShownDensity(), 1.0);
    EXPECT_EQ(form().BitBtn1->mask(), RoundMask(1));
    EXPECT_EQ(form().mask(), Outline(1));
    EXPECT_TRUE(reports.isEmpty()) << reports.join("\n").toStdString();
}

// A round button draws exactly the device pixels of its circle, whose centres lie in it, and
// nothing outside, where the title panel shows through.
TEST_F(ScreenChange, RoundButtonsDrawTheirCircleInDevicePixels) {
    StartPlayer();
    for (qreal ratio : {1.0, 1.5, 2.0}) {
        MoveTo(ratio);
        const qreal r = form().devicePixelRatioF();
        SCOPED_TRACE(r);
        // Rendered on nothing, so what the button leaves undrawn stays clear.
        QPixmap pixmap((QSizeF(45, 43) * r).toSize());
        pixmap.setDevicePixelRatio(r);
        pixmap.fill(Qt::transparent);
        // render() puts the top left of what it draws, the mask's, at the offset given.
        form().BitBtn1->render(&pixmap, form().BitBtn1->mask().boundingRect().topLeft(), QRegion(), QWidget::DrawChildren);
        const QImage shown = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(shown.size(), (QSizeF(45, 43) * r).toSize());
        int wrong = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x) {
                const double d = std::hypot((x + 0.5) / r - 23, (y + 0.5) / r - 23);
                if (std::abs(d - 16) < 0.1) continue;  // Qt's circle is a few hundredths off the true one
                wrong += (qAlpha(shown.pixel(x, y)) == 255) != (d < 16);
            }
        EXPECT_EQ(wrong, 0);
    }
}

// A user's skin with only scale-1 bitmaps: on the dense screen every picture is scaled without
// smoothing, each pixel a 2 x 2 block of its own colour, and the shape is as exact as ever.
TEST_F(ScreenChange, ScaleOneSkinIsScaledWithoutSmoothing) {
    const QString from = QStringLiteral(KSR_BUILD_DIR "/Bin/skins/Graphite/");
    const QString to = scratch.path() + "/Bin/skins/Mine/";
    ASSERT_TRUE(QDir().mkpath(to));
    for (const QString& f : QDir(from).entryList(QDir::Files)) {
        if (f.contains('@')) continue;
        ASSERT_TRUE(QFile::copy(from + f, to + f)) << f.toStdString();
    }
    QFile cat(scratch.path() + "/Bin/skins/skins.txt");
    ASSERT_TRUE(cat.open(QIODevice::WriteOnly));
    cat.write("Mine\r\n");
    cat.close();
    UseProgramDirectory(scratch.path());
    StartPlayer();
    ASSERT_TRUE(reports.isEmpty()) << reports.join("\n").toStdString();

    MoveTo(2);
    EXPECT_EQ(form().Image1->ShownDensity(), 1.0);
    EXPECT_EQ(form().BitBtn1->ShownDensity(), 1.0);
    const QImage base = QImage(to + "skin.bmp").convertToFormat(QImage::Format_RGB32);
    const QImage shown = form().Image1->grab().toImage().convertToFormat(QImage::Format_RGB32);
    int off = 0;
    for (int y = 0; y < 153; ++y)
        for (int x = 0; x < 281; ++x)
            for (int d = 0; d < 4; ++d) off += shown.pixel(2 * x + d % 2, 2 * y + d / 2) != base.pixel(x, y);
    EXPECT_EQ(off, 0);
    EXPECT_EQ(form().BitBtn1->mask(), RoundMask(2));
    EXPECT_EQ(form().mask(), Outline(2));
}

}  // namespace
}  // namespace ksr::test
