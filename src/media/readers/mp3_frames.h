#pragma once
#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <optional>

namespace ksr {

class ByteSource;

// What one pass over an mp3 file's frame headers tells: enough to open it without decoding.
struct Mp3Layout {
    int64_t samples = 0;     // audio samples per channel in all counted frames
    int sampleRate = 0;      // of the first frame
    int frames = 0;          // audio frames counted (a Xing/Info/VBRI frame is not one)
    bool lengthHeader = false;  // a Xing/Info/VBRI frame was found (and skipped)
    // The decoder leaves out what the encoder added, as a LAME tag declares it: `trimStart`
    // samples at the start, and everything after sample `playEnd` (-1: nothing at the end).
    int64_t trimStart = 0;
    int64_t playEnd = -1;
    // Nanoseconds of all counted frames, each at its own rate (streams may switch rates).
    int64_t frameNs = 0;

    // Exact length of what the decoder plays, in milliseconds.
    int LengthMs() const;
};

// Walks the MPEG audio frames of an mp3: tags at either end are skipped, every frame header is
// checked and chained to the next. Returns nothing when the bytes are not a clean run of frames
// (then the caller lets the engine decide). Junk is skipped only over a bounded stretch, so a
// large file of something else is given up quickly.
std::optional<Mp3Layout> ScanMp3(ByteSource& bytes);
std::optional<Mp3Layout> ScanMp3(const unsigned char* data, size_t size);

// The same for a file (path as bytes, relative to the current directory); nothing when it
// cannot be read.
std::optional<Mp3Layout> ScanMp3File(const QByteArray& path);

// The length in bytes of the MPEG audio frame whose 4-byte header is at p; 0 when it is none.
int Mp3FrameBytes(const unsigned char* p);

// How far a reader looks for the first frame, and over junk inside the stream.
constexpr uint64_t kMp3JunkLimit = 1 << 20;

}  // namespace ksr
