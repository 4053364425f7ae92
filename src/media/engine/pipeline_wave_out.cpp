#include "media/engine/pipeline_wave_out.h"

#include <gst/gst.h>

#include "media/engine/engine_start.h"

namespace ksr {

namespace {
bool GainElementExists() {
    EnsureEngine();
    GstElementFactory* factory = gst_element_factory_find("audiochannelmix");
    if (!factory) return false;
    gst_object_unref(factory);
    return true;
}
}  // namespace

PipelineWaveOut::PipelineWaveOut() = default;

bool PipelineWaveOut::HasVolumeControl() const {
    if (!capable_) {
        // Until the engine has started the gain is taken to be there, so that nothing of the
        // start-up waits for it or starts it; the value is kept meanwhile.
        if (!EngineReady()) return true;
        capable_ = GainElementExists();
    }
    return *capable_;
}

void PipelineWaveOut::Write(uint32_t value) {
    if (!HasVolumeControl()) return;
    value_ = value;
    // Copy first: a listener may remove itself.
    auto listeners = listeners_;
    for (auto& [key, listener] : listeners) listener(value_);
}

int PipelineWaveOut::AddListener(std::function<void(uint32_t)> listener) {
    const int key = next_key_++;
    listeners_[key] = std::move(listener);
    return key;
}

void PipelineWaveOut::RemoveListener(int key) { listeners_.erase(key); }

}  // namespace ksr
