#pragma once
// What the media engine's module gives the program that loads it: one C entry point that returns
// this table. Program and module are built together from the same headers; the version turns
// away a module of another build, whose table or interfaces may be laid out differently.
#include "media/media_device.h"
#include "media/wave_out.h"

namespace ksr {

// Raised whenever the table, MediaDevice or WaveOutVolume changes.
inline constexpr int kMediaModuleVersion = 2;
// The name of the entry point, for dlsym.
inline constexpr const char* kMediaModuleEntry = "ksr_media_module_v1";
// The module's file name.
inline constexpr const char* kMediaModuleFile = "ksr_media.so";

}  // namespace ksr

extern "C" {

struct KsrMediaModule {
    int version;  // kMediaModuleVersion of the module's build
    // Starts the engine on the calling thread, or waits for a start under way; any thread.
    void (*start_engine)();
    // Whether the engine has started; never waits.
    bool (*engine_ready)();
    // The output volume and a device whose elements get its gains (volume: one made by
    // create_volume, or null for full volume). Both are made, used and deleted on the GUI
    // thread; the caller owns them and deletes the device first.
    ksr::WaveOutVolume* (*create_volume)();
    ksr::MediaDevice* (*create_device)(ksr::WaveOutVolume* volume);
};

using KsrMediaModuleEntry = const KsrMediaModule* (*)();

}  // extern "C"
