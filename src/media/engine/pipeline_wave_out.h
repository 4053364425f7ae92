#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <optional>

#include "media/wave_out.h"

namespace ksr {

// The player's own output volume, applied by the media device as a linear gain per channel
// (level / 65535) in its audio chain. It only holds the value; the devices that use it listen.
class PipelineWaveOut : public WaveOutVolume {
public:
    PipelineWaveOut();

    // True when the gain element exists on this machine; without it the value reads 0. Asked
    // at the first need after the engine has started, and taken as true before.
    bool HasVolumeControl() const override;
    uint32_t Read() const override { return HasVolumeControl() ? value_ : 0; }
    void Write(uint32_t value) override;

    // Called with the new value after every Write; returns a key for RemoveListener.
    int AddListener(std::function<void(uint32_t)> listener);
    void RemoveListener(int key);

private:
    mutable std::optional<bool> capable_;
    uint32_t value_ = kFullVolume;
    std::map<int, std::function<void(uint32_t)>> listeners_;
    int next_key_ = 1;
};

}  // namespace ksr
