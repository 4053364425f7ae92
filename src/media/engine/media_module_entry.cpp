// The one symbol the media module exports; everything else in it stays hidden, so its copies of
// the program's code never meet the program's own.
#include <type_traits>

#include "media/engine/engine_start.h"
#include "media/engine/gst_media_device.h"
#include "media/module_table.h"
#include "media/engine/pipeline_wave_out.h"

namespace {

ksr::WaveOutVolume* CreateVolume() { return new ksr::PipelineWaveOut; }

ksr::MediaDevice* CreateDevice(ksr::WaveOutVolume* volume) {
    // The table's contract: a volume comes from CreateVolume.
    return new ksr::GstMediaDevice(static_cast<ksr::PipelineWaveOut*>(volume));
}

constexpr KsrMediaModule kTable{
    ksr::kMediaModuleVersion, ksr::EnsureEngine, ksr::EngineReady, CreateVolume, CreateDevice,
};

}  // namespace

extern "C" __attribute__((visibility("default"))) const KsrMediaModule* ksr_media_module_v1() { return &kTable; }
static_assert(std::is_same_v<decltype(&ksr_media_module_v1), KsrMediaModuleEntry>);
