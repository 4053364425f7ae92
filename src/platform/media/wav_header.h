#pragma once
#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <optional>

namespace ksr {

// What the RIFF/WAVE header of a plain PCM or float wav tells: enough to open it without decoding.
struct WavLayout {
    int format = 0;          // 1 integer PCM, 3 IEEE float (also when given as WAVE_FORMAT_EXTENSIBLE)
    int channels = 0;
    int sampleRate = 0;
    int blockAlign = 0;      // bytes per sample frame
    int bitsPerSample = 0;
    uint32_t byteRate = 0;
    uint64_t dataOffset = 0;  // where the samples start in the file
    uint64_t dataBytes = 0;   // of the data chunk, as far as the file really holds it

    // Length of the audio in milliseconds, as the engine's wav parser reports it: from the bytes
    // of the data chunk, a cut-off last frame included.
    int LengthMs() const;
};

// Reads the header of a wav in memory. Returns nothing for anything but a clean PCM/float file
// that the engine is known to take as it is (then the caller lets the engine decide).
std::optional<WavLayout> ScanWav(const unsigned char* data, size_t size);

// The same for a file (path as bytes, relative to the current directory); nothing when it
// cannot be read.
std::optional<WavLayout> ScanWavFile(const QByteArray& path);

}  // namespace ksr
