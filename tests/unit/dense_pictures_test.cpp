// Choosing among the densities of a picture, and the pixels of a button's outline at a scale.
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <cmath>

#include "platform/dense_pictures.h"
#include "platform/regions.h"

namespace ksr {
namespace {

TEST(DensityPath, PutsTheDensityBeforeTheExtension) {
    EXPECT_EQ(DensityPath("/s/Graphite/skin.bmp", 2), "/s/Graphite/skin@2x.bmp");
    EXPECT_EQ(DensityPath("/s/Graphite/skin.bmp", 1.5), "/s/Graphite/skin@1.5x.bmp");
    EXPECT_EQ(DensityPath("/s/a.b/skin", 3), "/s/a.b/skin@3x");
}

TEST(DensitiesFor, NearestAtOrAboveFirstThenAboveThenBelow) {
    struct Case {
        double ratio;
        std::vector<double> order;
    };
    const Case cases[] = {
        {1.0, {}},  // scale 1 is the scale-1 file
        {1.25, {1.5, 2, 3}}, {1.5, {1.5, 2, 3}}, {1.4999, {1.5, 2, 3}},
        {2.0, {2, 3, 1.5}},  {2.5, {3, 2, 1.5}}, {4.0, {3, 2, 1.5}},
    };
    for (const Case& c : cases) EXPECT_EQ(DensitiesFor(c.ratio), c.order) << c.ratio;
}

class PickDense : public ::testing::Test {
protected:
    void SetUp() override {
        base_path = dir.path() + "/skin.bmp";
        base = Picture(4, 3, Qt::red);
        ASSERT_TRUE(base.save(base_path, "BMP"));
    }
    static QImage Picture(int w, int h, Qt::GlobalColor c) {
        QImage img(w, h, QImage::Format_RGB32);
        img.fill(c);
        return img;
    }
    void Write(const char* name, const QByteArray& bytes) {
        QFile f(dir.path() + "/" + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QTemporaryDir dir;
    QString base_path;
    QImage base;
};

TEST_F(PickDense, OnlyScaleOneFilesGiveTheScaleOnePictureAtAnyRatio) {
    for (double r : {1.0, 1.5, 2.0, 3.0}) {
        const DensePicture p = PickDensePicture(base_path, base, r);
        EXPECT_EQ(p.density, 1.0);
        EXPECT_EQ(p.image, base);
    }
}

TEST_F(PickDense, PassesOverMissingBrokenAndMisSizedFiles) {
    ASSERT_TRUE(Picture(8, 6, Qt::green).save(dir.path() + "/skin@2x.bmp", "BMP"));
    ASSERT_TRUE(Picture(7, 5, Qt::blue).save(dir.path() + "/skin@1.5x.bmp", "BMP"));  // 4 x 1.5 is 6
    Write("skin@3x.bmp", "BM not a bitmap at all");
    struct Case {
        double ratio, density;
    };
    for (const Case& c : {Case{1.0, 1.0}, {1.25, 2.0}, {1.5, 2.0}, {2.0, 2.0}, {2.5, 2.0}, {3.0, 2.0}}) {
        const DensePicture p = PickDensePicture(base_path, base, c.ratio);
        EXPECT_EQ(p.density, c.density) << c.ratio;
        EXPECT_EQ(p.image.size(), c.density == 2.0 ? QSize(8, 6) : QSize(4, 3)) << c.ratio;
    }
}

TEST_F(PickDense, TakesEitherRoundingOfAFractionalSide) {
    for (QSize size : {QSize(6, 4), QSize(6, 5)}) {
        ASSERT_TRUE(Picture(size.width(), size.height(), Qt::green).save(dir.path() + "/skin@1.5x.bmp", "BMP"));
        EXPECT_EQ(PickDensePicture(base_path, base, 1.5).density, 1.5) << size.width() << "x" << size.height();
    }
    EXPECT_FALSE(FitsDensity(QSize(6, 6), QSize(4, 3), 1.5));
}

TEST_F(PickDense, AHugeSizeInTheHeaderIsRefusedUnread) {
    // A bitmap header that claims 40000 x 30000 pixels (3.6 GB), with no pixels after it.
    QByteArray bmp = QByteArray::fromHex("424d") + QByteArray(52, '\0');
    auto put32 = [&](int at, quint32 v) {
        for (int i = 0; i < 4; ++i) bmp[at + i] = char((v >> (8 * i)) & 0xFF);
    };
    put32(10, 54);
    put32(14, 40);
    put32(18, 40000);
    put32(22, 30000);
    bmp[26] = 1;
    bmp[28] = 24;
    Write("skin@2x.bmp", bmp);
    const DensePicture p = PickDensePicture(base_path, base, 2);
    EXPECT_EQ(p.density, 1.0);
    EXPECT_EQ(p.image, base);
}

// Brought down from 1.5 to 1.25 by averaging, every one-pixel line of the denser picture still
// shows, where dropping pixels would lose one in six; and no pixel comes out as the window's key.
TEST(ReducedToRatio, KeepsEveryThinLineAndNeverMakesTheKey) {
    QImage dense(60, 6, QImage::Format_RGB32);  // 40 x 4 logical at 1.5
    dense.fill(qRgb(60, 0, 0));
    for (int x = 0; x < 60; x += 3) {
        for (int y = 0; y < 6; ++y) dense.setPixel(x, y, qRgb(196, 0, 0));  // averages to (128, 0, 0)
    }
    const QImage reduced = ReducedToRatio(dense, QSize(40, 4), 1.25, qRgb(128, 0, 0));
    ASSERT_EQ(reduced.size(), QSize(50, 5));
    EXPECT_EQ(reduced.devicePixelRatio(), 1.25);
    int key = 0;
    for (int x = 0; x < 50; ++x) key += (reduced.pixel(x, 2) | 0xFF000000u) == qRgb(128, 0, 0);
    EXPECT_EQ(key, 0);
    // Lines that still show where they fall at 1.25.
    auto shown = [](const QImage& img) {
        int n = 0;
        for (int i = 0; i < 20; ++i) n += qRed(img.pixel(int((3 * i + 0.5) / 1.5 * 1.25), 2)) > 80;
        return n;
    };
    EXPECT_EQ(shown(reduced), 20);
    EXPECT_LT(shown(dense.scaled(50, 5)), 20) << "dropping pixels would keep them all too";
    // A picture no denser than the ratio is left alone.
    EXPECT_EQ(ReducedToRatio(dense, QSize(40, 4), 1.5, qRgb(128, 0, 0)), dense);
}

// A device pixel belongs to the circle when its centre does; the logical mask holds exactly the
// logical pixels that hold such a centre, on their edges included.
TEST(ButtonOutline, DevicePixelsAndTheirLogicalCoverAtEachScale) {
    for (double r : {1.0, 1.25, 1.5, 2.0, 3.0}) {
        SCOPED_TRACE(r);
        const QRegion device = DevicePixelsOf(RoundButtonOutline(), QSize(45, 43), r);
        const QSize size = (QSizeF(45, 43) * r).toSize();
        int wrong = 0;
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x) {
                const double d = std::hypot((x + 0.5) / r - 23, (y + 0.5) / r - 23);
                // Qt draws a circle as Bézier curves cut into short lines, a little inside the
                // true circle: a centre that close to the edge may fall either way.
                if (std::abs(d - 16) < 0.1) continue;
                wrong += device.contains(QPoint(x, y)) != (d < 16);
            }
        EXPECT_EQ(wrong, 0);
        const QRegion cover = LogicalCover(device, r);
        for (int y = 0; y < 43; ++y)
            for (int x = 0; x < 45; ++x) {
                bool holds = false;
                for (const QRect& px : device)
                    for (int dy = px.top(); dy <= px.bottom() && !holds; ++dy)
                        for (int dx = px.left(); dx <= px.right() && !holds; ++dx)
                            holds = (dx + 0.5) / r >= x && (dx + 0.5) / r <= x + 1 && (dy + 0.5) / r >= y &&
                                    (dy + 0.5) / r <= y + 1;
                EXPECT_EQ(cover.contains(QPoint(x, y)), holds) << x << ", " << y;
            }
    }
}

TEST(ButtonOutline, AtScaleOneTheMaskIsTheCircleOfTheOriginalRegions) {
    // 32 pixels across, 32 rows; the widest rows span the whole 7 .. 38.
    const QRegion r = LogicalCover(DevicePixelsOf(RoundButtonOutline(), QSize(45, 43), 1), 1);
    EXPECT_EQ(r.boundingRect(), QRect(7, 7, 32, 32));
    EXPECT_TRUE(r.contains(QPoint(23, 23)));
    EXPECT_FALSE(r.contains(QPoint(7, 7)));
    const QRegion rounded = DevicePixelsOf(RoundedRectButtonOutline(), QSize(38, 23), 1);
    EXPECT_EQ(rounded.boundingRect(), QRect(6, 3, 30, 18));
    EXPECT_FALSE(rounded.contains(QPoint(6, 3)));
    EXPECT_TRUE(rounded.contains(QPoint(11, 3)));
}

}  // namespace
}  // namespace ksr
