// A picture kept as bytes until first wanted reads as the decoded file would.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>

#include "platform/controls/bitmaps.h"

namespace ksr {
namespace {

// Encodes in memory, with the buffer writing straight into bytes. BMP keeps these opaque colours
// exactly, so the tests can compare pixels for equality.
QByteArray BitmapBytes(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return bytes;
}

TEST(DeferredPicture, DecodesOnceForAllItsCopies) {
    QImage source(7, 3, QImage::Format_RGB32);
    source.fill(QColor(10, 200, 30));
    // One corner gets its own colour, so rows or columns decoded in the wrong order would show.
    source.setPixelColor(6, 2, QColor(128, 0, 0));
    const DeferredPicture picture = DeferredPicture::FromBytes(BitmapBytes(source));
    // Copied before anything is decoded, so the later decode has to reach both objects through
    // shared state.
    const DeferredPicture copy = picture;

    const QImage& first = copy.Image();
    ASSERT_EQ(first.size(), QSize(7, 3));
    EXPECT_EQ(first.pixelColor(0, 0), QColor(10, 200, 30));
    EXPECT_EQ(first.pixelColor(6, 2), QColor(128, 0, 0));
    // The original sees the copy's decode: one image, not two.
    EXPECT_EQ(picture.Image().cacheKey(), first.cacheKey());
}

TEST(DeferredPicture, NothingOrBrokenBytesIsANullPicture) {
    EXPECT_TRUE(DeferredPicture().Image().isNull());
    EXPECT_TRUE(DeferredPicture::FromBytes(QByteArray()).Image().isNull());
    EXPECT_TRUE(DeferredPicture::FromBytes(QByteArray("BM not a bitmap")).Image().isNull());
}

TEST(DeferredPicture, MadeOfAnImageIsThatImage) {
    QImage image(2, 2, QImage::Format_ARGB32);
    // Filled before it is wrapped, because changing a QImage gives it a new cacheKey. Equal keys
    // then show that the pixels are shared, not copied.
    image.fill(Qt::blue);
    EXPECT_EQ(DeferredPicture(image).Image().cacheKey(), image.cacheKey());
}

}  // namespace
}  // namespace ksr
