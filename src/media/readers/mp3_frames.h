#pragma once
#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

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

// Where the frames of a plain run of frames start in time, a point per step, so that a seek need
// not walk the file: offsets are counted from the first byte after the ID3v2 tags in front, as a
// parser behind a tag reader counts them. The step doubles as the file grows, so a file of hours
// keeps a few thousand points.
struct Mp3SeekTable {
    struct Point {
        uint64_t offset = 0;
        int64_t ns = 0;
    };
    std::vector<Point> points;
    // The first frame's header, by which a reader of the stream can tell that it counts alike.
    unsigned char firstHeader[4] = {};
    int64_t stepNs = 0;
};

// Walks the MPEG audio frames of an mp3: tags at either end are skipped, every frame header is
// checked and chained to the next. Returns nothing when the bytes are not a clean run of frames
// (then the caller lets the engine decide). Junk is skipped only over a bounded stretch, so a
// large file of something else is given up quickly. With `table`, it is filled where the frames are
// one clean run of one stream without a length header; it is left empty otherwise.
std::optional<Mp3Layout> ScanMp3(ByteSource& bytes, Mp3SeekTable* table = nullptr);
std::optional<Mp3Layout> ScanMp3(const unsigned char* data, size_t size);

// The same for a file (path as bytes, relative to the current directory); nothing when it
// cannot be read.
std::optional<Mp3Layout> ScanMp3File(const QByteArray& path);

// The length in bytes of the MPEG audio frame whose 4-byte header is at p; 0 when it is none.
int Mp3FrameBytes(const unsigned char* p);

// How far a reader looks for the first frame, and over junk inside the stream.
constexpr uint64_t kMp3JunkLimit = 1 << 20;

// A seek table holds at most this many points; its first step is a second.
constexpr size_t kMp3SeekPoints = 4096;

}  // namespace ksr
