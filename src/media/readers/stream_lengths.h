#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>

namespace ksr {

class ByteSource;

// A length read from a stream's own headers or frames: `samples` per channel at `sampleRate`.
struct StreamLength {
    int64_t samples = 0;
    int sampleRate = 0;
    int channels = 0;

    int LengthMs() const;
};

// Where the audio starts after any ID3v2 tags in front (0 when there are none); nothing when a
// tag claims more bytes than there are.
std::optional<uint64_t> SkipId3v2(ByteSource& bytes);

// ADTS AAC: every frame from the first to the last one that chains, 1024 samples a block.
std::optional<StreamLength> ScanAdts(ByteSource& bytes);
// FLAC: the total samples of STREAMINFO (nothing when the encoder left it 0), or fewer when
// the last frame header shows the file cut short.
std::optional<StreamLength> ScanFlac(ByteSource& bytes);
// Ogg with one logical stream of Vorbis, Opus or FLAC: the last page's granule position (less
// Opus's pre-skip, at 48 kHz). Several streams (a video, chained files) are the engine's to time.
std::optional<StreamLength> ScanOgg(ByteSource& bytes);
// AIFF and AIFC: the sample frames of COMM, no more than the sound data present holds when the
// samples are plain.
// sound, when given, gets where the samples are and how they are stored.
struct AiffSound {
    bool plain = false;         // PCM as it is: the samples can be copied into a wav
    bool littleEndian = false;  // AIFC "sowt"
    int bytesPerSample = 0;
    uint64_t dataOffset = 0;
    uint64_t dataBytes = 0;  // whole sample frames only
};
std::optional<StreamLength> ScanAiff(ByteSource& bytes, AiffSound* sound = nullptr);

// One ADTS frame header at p (n bytes there): its length in bytes and samples, or 0.
struct AdtsFrame {
    uint32_t bytes = 0;
    int samples = 0;
    int sampleRate = 0;
    int channels = 0;
    uint32_t fixed = 0;  // the bits every frame of one stream shares
};
AdtsFrame ReadAdtsFrame(const unsigned char* p, size_t n);

}  // namespace ksr
