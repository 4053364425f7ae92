#include "playback/slider_math.h"

#include "platform/rounding.h"

#include <algorithm>

namespace ksr {

// Each mapping is an integer quotient rounded exactly: d = 2 must give 2184 (a tie
// going to even), which a double computed as d / 60 * 65535 can miss.

int VolumeThumbLeft(uint32_t volume, int image9Left) {
    return RoundHalfEvenDivInt(int64_t{volume} * 60, 4294967295LL) + image9Left + 1;
}

uint32_t VolumeFromThumb(int image10Left, int image9Left) {
    const int64_t d = std::clamp<int64_t>(int64_t{image10Left} - image9Left - 1, 0, 60);
    const auto a = static_cast<uint32_t>(RoundHalfEvenDiv(d * 65535, 60));
    return a + a * 65536u;
}

int ClampVolumeThumb(int left, int image9Left) {
    // Same order as the click handler: the lower bound first, then the upper.
    if (left < image9Left + 1) left = image9Left + 1;
    if (left > image9Left + 61) left = image9Left + 61;
    return left;
}

int SeekPositionFromThumb(int thumbLeft, int max) {
    return RoundHalfEvenDivInt((int64_t{thumbLeft} - 8) * max, 220);
}

int SeekThumbFromPosition(int position, int max) {
    if (max == 0) return 8;
    return RoundHalfEvenDivInt(int64_t{position} * 220, max) + 8;
}

}  // namespace ksr
