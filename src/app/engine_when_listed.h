#pragma once

namespace ksr {

class MediaModule;
class Playlist;

// Starts the media engine in the background once the playlist first holds an entry (at once if
// it holds one already): its libraries and plugin registry cost megabytes that a window with
// nothing to play does without, and a list's first entry still leaves it time to be ready for
// Play. A request that needs the engine sooner waits for it, as before.
void StartEngineWhenListed(Playlist& playlist, MediaModule& engine);

}  // namespace ksr
