#pragma once
#include "playback/playback.h"
#include "playlist/playlist.h"
#include "playlist/playlist_tags.h"

namespace ksr {

// The player without a window: the playlist, the tags read for its entries and the playback that
// runs through it. The program makes it before the windows and drops it after them.
struct PlayerCore {
    PlayerCore(MediaDevice* device, WaveOutVolume* volume) : playback(device, volume, playlist) {}
    Playlist playlist;
    PlaylistTags tags{&playlist};  // read off this thread as entries join
    Playback playback;
};

}  // namespace ksr
