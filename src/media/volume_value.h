#pragma once
// The wave-out volume value: the left channel's level in the low 16 bits, the right's in the high
// 16 bits, each 0 (silence) ... 65535 (full).
#include <algorithm>
#include <cstdint>

#include "platform/rounding.h"

namespace ksr {

constexpr uint32_t kFullLevel = 0xFFFF;
constexpr uint32_t kFullVolume = 0xFFFFFFFF;

// Both channels at one level, as the player's slider and commands set them.
constexpr uint32_t BothChannels(uint32_t level) { return level + (level << 16); }

// Each channel's level as a share of full, 0 ... 1.
constexpr double LeftShare(uint32_t value) { return double(value & kFullLevel) / double(kFullLevel); }
constexpr double RightShare(uint32_t value) { return double(value >> 16) / double(kFullLevel); }

// The value as a share of full, 0 ... 1.
inline double VolumeShare(uint32_t value) { return double(value) / double(kFullVolume); }

// Both channels at a share of full; a share outside 0 ... 1 is held to it, and NaN (which the
// clamp passes on) rounds to silence.
inline uint32_t VolumeOfShare(double share) {
    return BothChannels(uint32_t(RoundHalfEven(std::clamp(share, 0.0, 1.0) * double(kFullLevel))));
}

}  // namespace ksr
