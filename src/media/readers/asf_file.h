#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>

namespace ksr {

class ByteSource;

// What an ASF file (wma, wmv) tells about its length: the end of the last payload in the packets
// that are really there, less the preroll, but never more than the header's play duration (a
// file cut short keeps the duration of the whole; a whole one's last payload runs past its end).
struct AsfLayout {
    uint64_t packetsDeclared = 0;
    uint64_t packetsPresent = 0;
    uint32_t packetSize = 0;
    int64_t prerollMs = 0;
    int64_t headerMs = 0;   // play duration less preroll, as the header states it
    int64_t dataEndMs = 0;  // end of the last payload, from the start of the presentation
    bool hasVideo = false;
    int audioStreams = 0;
    int audioFormat = 0;  // the first audio stream's format tag (0x0161: WMA 2) and rate
    int audioRate = 0;

    int LengthMs() const;
    // Samples the engine's WMA 1 and 2 decoder puts before the sound (one frame of its transform),
    // 0 for other codecs.
    int DecoderDelaySamples() const;
};

// Nothing when the bytes are no ASF file or their packets cannot be read.
std::optional<AsfLayout> ScanAsf(ByteSource& bytes);
std::optional<AsfLayout> ScanAsf(const unsigned char* data, size_t size);

// The 16 bytes every ASF file starts with.
bool StartsAsAsf(const unsigned char* p, size_t n);

}  // namespace ksr
