#pragma once
#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace ksr {

class ByteSource;

// How the engine is to be given a wav that this reader understood.
enum class WavFeed {
    File,       // as it is: the engine's parser reads it the same way
    Streamed,   // from start to end without its random access, which stumbles on what follows the data
    Rewritten,  // with a plain header in place of one the engine does not take
};

// What the RIFF/WAVE header tells: enough to open the file without decoding.
struct WavLayout {
    int format = 0;          // format tag (the sub-format's, for WAVE_FORMAT_EXTENSIBLE)
    bool extensible = false;
    int channels = 0;
    int sampleRate = 0;
    int blockAlign = 0;      // bytes per block (per sample frame for PCM)
    int bitsPerSample = 0;
    uint32_t byteRate = 0;
    uint64_t dataOffset = 0;  // where the samples start in the file
    uint64_t dataBytes = 0;   // of the data chunk, as far as the file really holds it
    // Samples per channel of a compressed format (from `fact` or the blocks), or -1 for PCM.
    int64_t samples = -1;
    // Nanoseconds of an mp3 stream inside, or -1.
    int64_t streamNs = -1;
    WavFeed feed = WavFeed::File;

    // Length of the audio in milliseconds. For PCM and float as the engine's wav parser reports
    // it: from the bytes of the data chunk, a cut-off last frame included.
    int LengthMs() const;
};

// Reads the header of a wav. Returns nothing for what the engine is left to decide on.
std::optional<WavLayout> ScanWav(ByteSource& bytes);
std::optional<WavLayout> ScanWav(const unsigned char* data, size_t size);

// The same for a file (path as bytes, relative to the current directory); nothing when it
// cannot be read.
std::optional<WavLayout> ScanWavFile(const QByteArray& path);

// A big-endian RIFX wav of plain PCM or float: always WavFeed::Rewritten, its samples turned
// around (RifxToWav) behind the plain header, since the engine takes no RIFX.
std::optional<WavLayout> ScanRifx(ByteSource& bytes);
// Turns big-endian samples of the given width into little-endian ones in place.
void RifxToWav(unsigned char* samples, size_t n, int bitsPerSample);

// For WavFeed::Rewritten: a plain header for the data chunk, which follows it unchanged.
std::vector<unsigned char> PlainWavHeader(const WavLayout& layout);

}  // namespace ksr
