/*
 * Holds a packed stereo volume, passes each write to the listeners and reads it back as two gains;
 * without the GStreamer element, writes are dropped and both gains stay 1.0.
 */
#include "platform/media/pipeline_wave_out.h"

#include <gst/gst.h>

namespace ksr {

namespace {
bool GainElementExists() {
    if (!gst_is_initialized()) gst_init(nullptr, nullptr);
    GstElementFactory* factory = gst_element_factory_find("audiochannelmix");
    if (!factory) return false;
    gst_object_unref(factory);
    return true;
}
}  // namespace

PipelineWaveOut::PipelineWaveOut() : capable_(GainElementExists()) {}

void PipelineWaveOut::Write(uint32_t value) {
    if (!capable_) return;
    value_ = value;
    // Copy first: a listener may remove itself.
    auto listeners = listeners_;
    // A listener removed during this loop is still called, and after a nested Write the remaining
    // ones get the newer value.
    for (auto& [key, listener] : listeners) listener(value_);
}

double PipelineWaveOut::LeftGain() const {
    // The low word is left: 0x8000FFFF gives 1.0 here, about 0.5 in RightGain.
    return capable_ ? double(value_ & 0xFFFFu) / 65535.0 : 1.0;
}

double PipelineWaveOut::RightGain() const {
    return capable_ ? double(value_ >> 16) / 65535.0 : 1.0;
}

int PipelineWaveOut::AddListener(std::function<void(uint32_t)> listener) {
    const int key = next_key_++;
    listeners_[key] = std::move(listener);
    return key;
}

void PipelineWaveOut::RemoveListener(int key) { listeners_.erase(key); }

}  // namespace ksr
