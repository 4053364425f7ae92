#pragma once
#include "playback/playback.h"
#include "playlist/playlist.h"

namespace ksr {

// The player without a window: the playlist and the playback that runs through it. The program
// makes it before the windows and drops it after them.
struct PlayerCore {
    PlayerCore(MediaDevice* device, WaveOutVolume* volume) : playback(device, volume, playlist) {}
    Playlist playlist;
    Playback playback;
};

}  // namespace ksr
