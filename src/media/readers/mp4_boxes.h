#pragma once
#include <cstddef>
#include <optional>

namespace ksr {

class ByteSource;

// What the boxes of an MP4/M4A file say of its tracks: enough to tell sound alone from a video,
// and whether the engine's AAC decoder leaves its priming in front of the sound.
struct Mp4Tracks {
    int audio = 0;       // tracks whose handler is "soun"
    int other = 0;       // every other track with a media handler (video, text, hints)
    bool aac = false;    // the first sound track's first sample entry is "mp4a"
    bool edited = false; // its edit list starts inside the media: the demuxer cuts the priming itself

    // Samples of priming that reach the output before the sound (AAC's one frame), or 0.
    int PrimingSamples() const { return aac && !edited ? 1024 : 0; }
};

// Nothing when the bytes hold no movie box.
std::optional<Mp4Tracks> ScanMp4(ByteSource& bytes);
std::optional<Mp4Tracks> ScanMp4(const unsigned char* data, size_t size);

}  // namespace ksr
