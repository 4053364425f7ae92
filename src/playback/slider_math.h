#pragma once
#include <cstdint>

#include "media/volume_value.h"

namespace ksr {

// The volume scale runs over kVolumeScalePixels, from image9Left + kVolumeScaleStart (silence)
// to kVolumeScalePixels further on (full on both channels). The volume is the wave-out value.
constexpr int kVolumeScaleStart = 1;
constexpr int kVolumeScalePixels = 60;

// Round(volume / 4294967295 * 60) + image9Left + 1.
int VolumeThumbLeft(uint32_t volume, int image9Left);

// d = image10Left - image9Left - 1 (held within 0 ... 60), a = Round(d / 60 * 65535),
// the value a + a * 65536: both channels alike.
uint32_t VolumeFromThumb(int image10Left, int image9Left);

// The thumb's Left held within image9Left + 1 ... image9Left + 61.
int ClampVolumeThumb(int left, int image9Left);

// The seek scale: a thumb Left of kSeekScaleStart is position 0, kSeekScalePixels further on
// is max.
constexpr int kSeekScaleStart = 8;
constexpr int kSeekScalePixels = 220;

// Round((thumbLeft - 8) / 220 * max). Not clamped: the track bar clamps it.
int SeekPositionFromThumb(int thumbLeft, int max);

// Round(position / max * 220) + 8; 8 when max is 0.
int SeekThumbFromPosition(int position, int max);

}  // namespace ksr
