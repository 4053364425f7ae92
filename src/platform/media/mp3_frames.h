#pragma once
#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <optional>

namespace ksr {

// What one pass over an mp3 file's frame headers tells: enough to open it without decoding.
struct Mp3Layout {
    int64_t samples = 0;     // audio samples per channel in all counted frames
    int sampleRate = 0;
    int frames = 0;          // audio frames counted (a Xing/Info/VBRI frame is not one)
    bool lengthHeader = false;  // a Xing/Info/VBRI frame was found (and skipped)

    // Exact length of the audio in milliseconds.
    int LengthMs() const;
};

// Walks the MPEG audio frames of an mp3 in memory: tags at either end are skipped, every frame
// header is checked and chained to the next. Returns nothing when the bytes are not a clean run
// of frames (then the caller lets the engine decide).
std::optional<Mp3Layout> ScanMp3(const unsigned char* data, size_t size);

// The same for a file (path as bytes, relative to the current directory); nothing when it
// cannot be read.
std::optional<Mp3Layout> ScanMp3File(const QByteArray& path);

}  // namespace ksr
