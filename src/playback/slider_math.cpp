#include "playback/slider_math.h"

#include "platform/rounding.h"

#include <algorithm>

namespace ksr {

// Each mapping is an integer quotient rounded exactly: d = 2 must give 2184 (a tie
// going to even), which a double computed as d / 60 * 65535 can miss.

int VolumeThumbLeft(uint32_t volume, int image9Left) {
    return RoundHalfEvenDivInt(int64_t{volume} * kVolumeScalePixels, int64_t{kFullVolume}) + image9Left + kVolumeScaleStart;
}

uint32_t VolumeFromThumb(int image10Left, int image9Left) {
    const int64_t d =
        std::clamp<int64_t>(int64_t{image10Left} - image9Left - kVolumeScaleStart, 0, kVolumeScalePixels);
    return BothChannels(static_cast<uint32_t>(RoundHalfEvenDiv(d * kFullLevel, kVolumeScalePixels)));
}

int ClampVolumeThumb(int left, int image9Left) {
    // Same order as the click handler: the lower bound first, then the upper.
    const int lowest = image9Left + kVolumeScaleStart;
    if (left < lowest) left = lowest;
    if (left > lowest + kVolumeScalePixels) left = lowest + kVolumeScalePixels;
    return left;
}

int SeekPositionFromThumb(int thumbLeft, int max) {
    return RoundHalfEvenDivInt((int64_t{thumbLeft} - kSeekScaleStart) * max, kSeekScalePixels);
}

int SeekThumbFromPosition(int position, int max) {
    if (max == 0) return kSeekScaleStart;
    return RoundHalfEvenDivInt(int64_t{position} * kSeekScalePixels, max) + kSeekScaleStart;
}

}  // namespace ksr
