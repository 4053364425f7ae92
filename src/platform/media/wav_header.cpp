#include "platform/media/wav_header.h"

#include "platform/media/mapped_file.h"

#include <algorithm>
#include <bit>
#include <cstring>

// The walk follows the engine's wav parser (pull mode) step by step, so that whatever it accepts
// here the engine would open the same way and report the same length. Every case where the
// engine would fail, warn, or guess is refused instead, and the engine's preroll decides.

namespace ksr {

namespace {

uint16_t Le16(const unsigned char* p) { return uint16_t(p[0] | p[1] << 8); }
uint32_t Le32(const unsigned char* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
bool Tag(const unsigned char* p, const char* tag) { return std::memcmp(p, tag, 4) == 0; }
uint64_t RoundUp2(uint64_t n) { return n + (n & 1); }

constexpr uint32_t kMaxChunk = 0x7FFFFFFF;  // the parser clips other chunks to this

// Reads "fmt " into `out`; false for anything but integer PCM or float the engine plays raw.
bool ParseFormat(const unsigned char* p, uint32_t size, WavLayout* out) {
    if (size < 16) return false;
    int format = Le16(p);
    const int channels = Le16(p + 2);
    const uint32_t rate = Le32(p + 4);
    const uint32_t byteRate = Le32(p + 8);
    const int blockAlign = Le16(p + 12);
    const int bits = Le16(p + 14);
    if (format == 0xFFFE) {
        // WAVE_FORMAT_EXTENSIBLE: cbSize, valid bits, channel mask, sub-format GUID.
        if (size < 40 || Le16(p + 16) < 22) return false;
        const uint32_t mask = Le32(p + 20);
        if (Le32(p + 28) != 0x00100000u || Le32(p + 32) != 0xaa000080u || Le32(p + 36) != 0x719b3800u)
            return false;
        format = int(Le32(p + 24));
        // An odd mask gets a layout the engine makes up or refuses.
        if (mask != 0 && (mask >= (1u << 18) || std::popcount(mask) != channels)) return false;
    }
    if (channels < 1 || channels > 8) return false;
    if (rate < 1000 || rate > 384000) return false;
    if (blockAlign % channels != 0) return false;
    const int container = blockAlign / channels;
    if (format == 1) {
        if (container < 1 || container > 4 || (bits + 7) / 8 != container) return false;
    } else if (format == 3) {
        if ((container != 4 && container != 8) || bits != container * 8) return false;
    } else {
        return false;
    }
    // The engine times the stream by the declared byte rate; a wrong one means a wrong length.
    if (byteRate != uint64_t(blockAlign) * rate) return false;
    out->format = format;
    out->channels = channels;
    out->sampleRate = int(rate);
    out->blockAlign = blockAlign;
    out->bitsPerSample = bits;
    out->byteRate = byteRate;
    return true;
}

// Chunks after "fmt " that the parser reads and fails on when they are broken.
bool ChunkIsSound(const unsigned char* body, const unsigned char* tag, uint64_t size) {
    if (size >= kMaxChunk) return false;  // the parser asserts on this
    if (Tag(tag, "LIST")) return size >= 4;
    if (Tag(tag, "smpl")) return size >= 32;
    if (Tag(tag, "cue ")) return size >= 4 && uint64_t(Le32(body)) * 24 <= size - 4;
    if (Tag(tag, "ds64")) return false;
    return true;
}

// Raw samples that start like DTS are handed to a DTS decoder: the parser looks for its sync
// words in the first buffer it sends (40 ms of sound or 4 KiB), so look a little further.
bool LooksLikeDts(const unsigned char* p, uint64_t size, uint32_t byteRate) {
    const uint64_t end = std::min<uint64_t>(size, std::max<uint64_t>(16384, byteRate / 10));
    for (uint64_t i = 0; i + 4 <= end; ++i) {
        const unsigned char* q = p + i;
        switch (q[0]) {
        case 0x7F: if (q[1] == 0xFE && q[2] == 0x80 && q[3] == 0x01) return true; break;
        case 0xFE: if (q[1] == 0x7F && q[2] == 0x01 && q[3] == 0x80) return true; break;
        case 0x1F: if (q[1] == 0xFF && q[2] == 0xE8 && q[3] == 0x00) return true; break;
        case 0xFF: if (q[1] == 0x1F && q[2] == 0x00 && q[3] == 0xE8) return true; break;
        default: break;
        }
    }
    return false;
}

}  // namespace

int WavLayout::LengthMs() const {
    if (byteRate == 0) return 0;
    // Nanoseconds rounded up, then whole milliseconds: what a duration query gives the device.
    const uint64_t seconds = dataBytes / byteRate;
    if (seconds >= uint64_t(INT32_MAX) / 1000) return INT32_MAX;
    const uint64_t rest = dataBytes % byteRate;
    const uint64_t ns = seconds * 1000000000ull + (rest * 1000000000ull + byteRate - 1) / byteRate;
    return int(std::min<uint64_t>(ns / 1000000, INT32_MAX));
}

std::optional<WavLayout> ScanWav(const unsigned char* data, size_t size) {
    if (size < 12 || !Tag(data, "RIFF") || !Tag(data + 8, "WAVE")) return std::nullopt;
    const uint64_t end = size;
    uint64_t pos = 12;
    WavLayout layout;

    // Up to "fmt " every chunk is read whole; one that runs past the end fails the parser.
    for (;;) {
        if (pos > end || end - pos < 8) return std::nullopt;
        const unsigned char* head = data + pos;
        const uint64_t chunk = Le32(head + 4);
        if (chunk == 0 || chunk > end - pos - 8) return std::nullopt;
        // A data chunk before the format, or RF64 sizes, are the engine's to sort out.
        if (Tag(head, "data") || Tag(head, "ds64")) return std::nullopt;
        pos += 8 + RoundUp2(chunk);
        if (Tag(head, "fmt ")) {
            if (!ParseFormat(head + 8, uint32_t(chunk), &layout)) return std::nullopt;
            break;
        }
    }

    // From here on sizes are clipped to the file; the data chunk is not word-aligned after it.
    bool gotData = false;
    while (pos < end && end - pos >= 8) {
        const unsigned char* head = data + pos;
        uint64_t chunk = Le32(head + 4);
        const bool isData = Tag(head, "data");
        if (!isData) chunk = std::min<uint64_t>(chunk, kMaxChunk);
        chunk = std::min(chunk, end - pos - 8);
        if (isData) {
            if (gotData) return std::nullopt;  // a second one would replace the first
            gotData = true;
            layout.dataOffset = pos + 8;
            // Size 0 means "up to the end of the file".
            layout.dataBytes = chunk != 0 ? chunk : end - pos - 8;
            pos = layout.dataOffset + layout.dataBytes;
            continue;
        }
        if (!ChunkIsSound(head + 8, head, chunk)) return std::nullopt;
        pos += 8 + RoundUp2(chunk);
    }
    // A few bytes left over at the end (a pad byte after odd data, say) make some versions of
    // the parser stop before the first sample and report no length at all.
    if (pos < end) return std::nullopt;
    if (!gotData || layout.dataBytes < uint64_t(layout.blockAlign)) return std::nullopt;
    if (LooksLikeDts(data + layout.dataOffset, layout.dataBytes, layout.byteRate)) return std::nullopt;
    return layout;
}

std::optional<WavLayout> ScanWavFile(const QByteArray& path) {
    return ScanMappedFile(path, [](const unsigned char* data, size_t size) { return ScanWav(data, size); });
}

}  // namespace ksr
