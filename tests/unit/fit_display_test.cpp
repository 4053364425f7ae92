#include "playback/fit_display.h"

#include <gtest/gtest.h>

namespace ksr {
namespace {

// The playlist panel at its designed size and place in the main window.
constexpr int kPanelWidth = 281, kPanelHeight = 344, kPanelLeft = 24, kPanelTop = 169;
constexpr int kMainLeft = 459, kMainTop = 113;

DisplayFit Fit(int right, int bottom, int startScale = 100) {
    return ComputeDisplayFit(right, bottom, startScale, kPanelWidth, kPanelHeight, kPanelLeft,
                             kPanelTop, kMainLeft, kMainTop);
}

struct FitCase {
    int right, bottom;
    int scale, width, height, dx, dy;  // dx, dy: place relative to the main window
};

TEST(ComputeDisplayFit, ShrinksUntilThePictureFitsAndCentres) {
    const FitCase cases[] = {
        // At 44 the width would be Round(281.6) = 282 > 281.
        {640, 480, 43, 275, 206, 30, 280},
        {320, 240, 87, 278, 209, 29, 279},
        {176, 144, 100, 176, 144, 80, 311},
        {281, 344, 100, 281, 344, 28, 211},   // exactly the panel: no shrinking
        {282, 344, 99, 279, 341, 28, 213},    // one pixel too wide
        {100, 1000, 34, 34, 340, 151, 213},   // the height decides
        {0, 0, 100, 0, 0, 168, 383},          // no picture at all
    };
    for (const auto& c : cases) {
        const DisplayFit f = Fit(c.right, c.bottom);
        EXPECT_EQ(f.scale, c.scale) << c.right << "x" << c.bottom;
        EXPECT_EQ(f.width, c.width) << c.right << "x" << c.bottom;
        EXPECT_EQ(f.height, c.height) << c.right << "x" << c.bottom;
        EXPECT_EQ(f.left - kMainLeft, c.dx) << c.right << "x" << c.bottom;
        EXPECT_EQ(f.top - kMainTop, c.dy) << c.right << "x" << c.bottom;
    }
}

TEST(ComputeDisplayFit, SizesRoundHalvesToEven) {
    // 495 * 50 / 100 = 247.5 -> 248; 297 * 50 / 100 = 148.5 -> 148.
    const DisplayFit f = ComputeDisplayFit(495, 297, 50, 1000, 1000, 0, 0, 0, 0);
    EXPECT_EQ(f.width, 248);
    EXPECT_EQ(f.height, 148);
    // Round(1000 / 2) - Round(248 / 2) + 4 and the same down, + 42.
    EXPECT_EQ(f.left, 500 - 124 + 4);
    EXPECT_EQ(f.top, 500 - 74 + 42);
}

TEST(ComputeDisplayFit, PlacementRoundsHalvesToEven) {
    // Panel width 281: Round(140.5) = 140; picture 275: Round(137.5) = 138.
    const DisplayFit f = ComputeDisplayFit(275, 1, 100, 281, 345, 0, 0, 0, 0);
    EXPECT_EQ(f.left, 140 - 138 + 4);
    EXPECT_EQ(f.top, 172 - 0 + 42);  // Round(172.5) = 172, Round(0.5) = 0
}

TEST(ComputeDisplayFit, AlwaysEnds) {
    // Nothing fits a panel of negative size: the scale stops at 0.
    const DisplayFit neg = ComputeDisplayFit(640, 480, 100, -1, -1, 0, 0, 0, 0);
    EXPECT_EQ(neg.scale, 0);
    EXPECT_EQ(neg.width, 0);
    EXPECT_EQ(neg.height, 0);

    // A negative picture size counts as none.
    const DisplayFit bad = Fit(-640, -480);
    EXPECT_EQ(bad.scale, 100);
    EXPECT_EQ(bad.width, 0);
    EXPECT_EQ(bad.height, 0);

    // A huge picture: the 32-bit product wraps negative, which is no fit; the
    // loop goes on down to a size that is real.
    const DisplayFit huge = Fit(2000000000, 2000000000);
    EXPECT_EQ(huge.scale, 0);
    EXPECT_EQ(huge.width, 0);
    EXPECT_EQ(huge.height, 0);
    const DisplayFit wide = Fit(30000000, 100);  // 30000000 * 100 wraps; * 71 does not
    EXPECT_GE(wide.width, 0);
    EXPECT_LE(wide.width, kPanelWidth);

    // Starting at 0 or below shrinks nothing further.
    EXPECT_EQ(Fit(640, 480, 0).scale, 0);
    EXPECT_EQ(Fit(640, 480, -5).scale, -5);
}

TEST(ComputeDisplayFit, ScaleNeverGrowsAndTheResultAlwaysFits) {
    for (int right = 0; right <= 2000; right += 37) {
        for (int bottom = 0; bottom <= 2000; bottom += 41) {
            const DisplayFit f = Fit(right, bottom);
            ASSERT_LE(f.scale, 100);
            ASSERT_LE(f.width, kPanelWidth) << right << "x" << bottom;
            ASSERT_LE(f.height, kPanelHeight) << right << "x" << bottom;
            if (f.scale < 100) {
                // One percent more would not have fitted.
                const DisplayFit bigger = ComputeDisplayFit(right, bottom, f.scale + 1, kPanelWidth,
                                                            kPanelHeight, kPanelLeft, kPanelTop,
                                                            kMainLeft, kMainTop);
                ASSERT_NE(bigger.scale, f.scale + 1) << right << "x" << bottom;
            }
        }
    }
}

}  // namespace
}  // namespace ksr
