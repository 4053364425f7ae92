#include "playback/slider_math.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace ksr {
namespace {

constexpr int kImage9Left = 11;  // the volume bar's designed place in the title panel

uint32_t Channels(uint32_t left, uint32_t right) { return left | (right << 16); }

TEST(VolumeSlider, ThumbFromVolume) {
    const std::pair<uint32_t, int> cases[] = {
        {0, 12},
        {0xFFFFFFFFu, 72},
        {Channels(65535, 0), 12},   // the right channel decides almost alone
        {Channels(0, 65535), 72},
        {Channels(32768, 32768), 42},
        {Channels(0, 1092), 13},    // 1092 / 65535 * 60 = 0.9998...
    };
    for (const auto& [volume, left] : cases)
        EXPECT_EQ(VolumeThumbLeft(volume, kImage9Left), left) << std::hex << volume;
}

TEST(VolumeSlider, VolumeFromThumbTiesGoToEven) {
    struct Case {
        int d;
        uint32_t level;
    };
    const Case cases[] = {
        {0, 0},
        {2, 2184},     // 2184.5
        {6, 6554},     // 6553.5
        {17, 18568},   // a click at the left end of the bar
        {59, 64443},
        {60, 65535},
        {-3, 0},       // a thumb left of the scale is silence, not garbage
        {75, 65535},
    };
    for (const auto& c : cases) {
        const uint32_t v = VolumeFromThumb(kImage9Left + 1 + c.d, kImage9Left);
        EXPECT_EQ(v & 0xFFFF, c.level) << "d = " << c.d;
        EXPECT_EQ(v >> 16, c.level) << "d = " << c.d;
    }
}

TEST(VolumeSlider, WrittenVolumeReadsBackToTheSameThumbPlace) {
    for (int bar : {0, 11, 300}) {
        for (int left = bar + 1; left <= bar + 61; ++left)
            ASSERT_EQ(VolumeThumbLeft(VolumeFromThumb(left, bar), bar), left) << bar << " " << left;
    }
}

TEST(VolumeSlider, ClampsToTheScale) {
    const std::pair<int, int> cases[] = {{-100, 12}, {11, 12}, {12, 12}, {40, 40}, {72, 72}, {73, 72}, {500, 72}};
    for (const auto& [in, out] : cases) EXPECT_EQ(ClampVolumeThumb(in, kImage9Left), out) << in;
    // A click at x in the title panel puts the thumb at x + 18 before the clamps.
    EXPECT_EQ(VolumeFromThumb(ClampVolumeThumb(11 + 18, kImage9Left), kImage9Left) & 0xFFFF, 18568u);
    EXPECT_EQ(VolumeFromThumb(ClampVolumeThumb(54 + 18, kImage9Left), kImage9Left), 0xFFFFFFFFu);
    EXPECT_NE(VolumeFromThumb(ClampVolumeThumb(53 + 18, kImage9Left), kImage9Left), 0xFFFFFFFFu);
}

TEST(SeekBar, PositionFromThumb) {
    const int max = 220000;
    struct Case {
        int thumb, position;
    };
    const Case cases[] = {
        {8, 0},
        {228, max},
        {118, max / 2},
        {27, 19000},        // a click at x = 11 in the title panel: 19/220 of the length
        {229, 221000},      // beyond the end: the track bar clamps, not this mapping
        {0, -8000},
    };
    for (const auto& c : cases) EXPECT_EQ(SeekPositionFromThumb(c.thumb, max), c.position) << c.thumb;

    EXPECT_EQ(SeekPositionFromThumb(9, 110), 0);    // 0.5 to even
    EXPECT_EQ(SeekPositionFromThumb(11, 110), 2);   // 1.5 to even
    EXPECT_EQ(SeekPositionFromThumb(200, 0), 0);
    // The whole 32-bit range, exactly.
    EXPECT_EQ(SeekPositionFromThumb(228, 2147483647), 2147483647);
    EXPECT_EQ(SeekPositionFromThumb(118, 2147483646), 1073741823);
}

TEST(SeekBar, ThumbFromPosition) {
    struct Case {
        int position, max, thumb;
    };
    const Case cases[] = {
        {0, 0, 8},          // no division by zero
        {500, 0, 8},
        {0, 10, 8},
        {10, 10, 228},
        {5, 10, 118},
        {1, 440, 8},        // 0.5 to even
        {3, 440, 10},       // 1.5 to even
        {2147483647, 2147483647, 228},
        {1073741823, 2147483647, 118},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SeekThumbFromPosition(c.position, c.max), c.thumb) << c.position << "/" << c.max;
}

TEST(SeekBar, ADragPastEitherEndSettlesAtTheEnds) {
    // The drag handler: position from thumb, clamped into 0 ... max, thumb from that.
    const int max = 183456;
    for (int thumb : {-50, 0, 7, 229, 300, 2000}) {
        const int position = std::clamp(SeekPositionFromThumb(thumb, max), 0, max);
        const int back = SeekThumbFromPosition(position, max);
        EXPECT_EQ(back, thumb < 8 ? 8 : 228) << thumb;
        EXPECT_EQ(position, thumb < 8 ? 0 : max) << thumb;
    }
}

}  // namespace
}  // namespace ksr
