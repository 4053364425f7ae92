#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "media/volume_value.h"

namespace ksr {

// The player's own output volume, a value as volume_value.h packs it.
class WaveOutVolume {
public:
    virtual ~WaveOutVolume() = default;
    virtual bool HasVolumeControl() const = 0;
    virtual uint32_t Read() const = 0;          // the held value
    virtual void Write(uint32_t value) = 0;     // applied to the playing element at once
};

}  // namespace ksr
