#include "media/readers/wav_header.h"

#include "media/readers/byte_source.h"
#include "media/readers/mp3_frames.h"

#include <algorithm>
#include <bit>
#include <cstring>

// For PCM and float the walk follows the engine's wav parser step by step, so that whatever it
// accepts the engine opens the same way and reports the same length. Compressed formats get
// their length from `fact` or from their blocks. What follows the data is read as common
// readers read it: ignored, and the engine is then fed the file as a stream.

namespace ksr {

namespace {

uint16_t Le16(const unsigned char* p) { return uint16_t(p[0] | p[1] << 8); }
uint32_t Le32(const unsigned char* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
bool Tag(const unsigned char* p, const char* tag) { return std::memcmp(p, tag, 4) == 0; }
uint64_t RoundUp2(uint64_t n) { return n + (n & 1); }

constexpr uint32_t kMaxChunk = 0x7FFFFFFF;  // the parser clips other chunks to this
constexpr int kMaxChunks = 4096;            // a flood of tiny chunks is no sound file

enum Format : int {
    kPcm = 1, kMsAdpcm = 2, kFloat = 3, kAlaw = 6, kMulaw = 7, kImaAdpcm = 0x11, kGsm = 0x31,
    kMp3 = 0x55, kExtensible = 0xFFFE,
};

// Reads "fmt " into `out`; false for what the engine is left to decide on.
bool ParseFormat(const unsigned char* p, uint32_t size, WavLayout* out, int* samplesPerBlock) {
    if (size < 16) return false;
    int format = Le16(p);
    const int channels = Le16(p + 2);
    const uint32_t rate = Le32(p + 4);
    const uint32_t byteRate = Le32(p + 8);
    const int blockAlign = Le16(p + 12);
    const int bits = Le16(p + 14);
    const int extra = size >= 18 ? Le16(p + 16) : 0;
    if (format == kExtensible) {
        // cbSize, valid bits, channel mask, sub-format GUID.
        if (size < 40 || extra < 22) return false;
        const uint32_t mask = Le32(p + 20);
        if (Le32(p + 28) != 0x00100000u || Le32(p + 32) != 0xaa000080u || Le32(p + 36) != 0x719b3800u)
            return false;
        format = int(Le32(p + 24));
        // An odd mask gets a layout the engine makes up or refuses.
        if (mask != 0 && (mask >= (1u << 18) || std::popcount(mask) != channels)) return false;
        out->extensible = true;
    }
    if (channels < 1 || channels > 8) return false;
    if (rate < 1000 || rate > 384000) return false;
    if (blockAlign < 1) return false;
    switch (format) {
    case kPcm:
    case kFloat: {
        if (blockAlign % channels != 0) return false;
        const int container = blockAlign / channels;
        if (format == kPcm && (container < 1 || container > 4 || (bits + 7) / 8 != container)) return false;
        if (format == kFloat && ((container != 4 && container != 8) || bits != container * 8)) return false;
        // The engine times the stream by the declared byte rate; a wrong one means a wrong length.
        if (byteRate != uint64_t(blockAlign) * rate) return false;
        break;
    }
    case kAlaw:
    case kMulaw:
        // The engine's decoders take one or two channels of one byte each.
        if (channels > 2 || blockAlign != channels) return false;
        break;
    case kMsAdpcm:
    case kImaAdpcm:
    case kGsm: {
        if (out->extensible || extra < 2 || size < 20) return false;
        *samplesPerBlock = Le16(p + 18);
        const int header = format == kMsAdpcm ? 7 * channels : format == kImaAdpcm ? 4 * channels : 0;
        if (*samplesPerBlock < 1 || blockAlign <= header) return false;
        if (format == kGsm && (channels != 1 || blockAlign != 65 || *samplesPerBlock != 320)) return false;
        break;
    }
    case kMp3:
        if (out->extensible) return false;
        break;
    default:
        return false;
    }
    out->format = format;
    out->channels = channels;
    out->sampleRate = int(rate);
    out->blockAlign = blockAlign;
    out->bitsPerSample = bits;
    out->byteRate = byteRate;
    return true;
}

// Chunks that the parser reads and fails on when they are broken.
bool ChunkIsSound(const unsigned char* body, const unsigned char* tag, uint64_t size) {
    if (size >= kMaxChunk) return false;  // the parser asserts on this
    if (Tag(tag, "LIST")) return size >= 4;
    if (Tag(tag, "smpl")) return size >= 32;
    if (Tag(tag, "cue ")) return body && size >= 4 && uint64_t(Le32(body)) * 24 <= size - 4;
    if (Tag(tag, "ds64")) return false;
    return true;
}

// The bodies the checks above look into.
bool NeedsBody(const unsigned char* tag) { return Tag(tag, "cue "); }

// Raw samples that start like DTS are handed to a DTS decoder: the parser looks for its sync
// words in the first buffer it sends (40 ms of sound or 4 KiB), so look a little further.
bool LooksLikeDts(ByteSource& bytes, uint64_t at, uint64_t size, uint32_t byteRate) {
    const uint64_t n = std::min<uint64_t>(size, std::max<uint64_t>(16384, byteRate / 10));
    const unsigned char* p = bytes.At(at, size_t(n));
    if (!p) return true;  // cannot look: leave it to the engine
    for (uint64_t i = 0; i + 4 <= n; ++i) {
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

// Samples per channel that the blocks of the data chunk decode to, a cut-off last block included
// as far as it holds whole samples.
int64_t BlockSamples(const WavLayout& w, int perBlock) {
    const uint64_t blocks = w.dataBytes / uint64_t(w.blockAlign);
    const uint64_t rest = w.dataBytes % uint64_t(w.blockAlign);
    int64_t samples = int64_t(blocks) * perBlock;
    const uint64_t ch = uint64_t(w.channels);
    if (w.format == kMsAdpcm && rest >= 7 * ch)
        samples += int64_t(std::min<uint64_t>(2 + (rest - 7 * ch) * 2 / ch, uint64_t(perBlock)));
    else if (w.format == kImaAdpcm && rest >= 4 * ch)
        samples += int64_t(std::min<uint64_t>(1 + (rest - 4 * ch) / (4 * ch) * 8, uint64_t(perBlock)));
    return samples;
}

// A view of part of another source.
class PartBytes : public ByteSource {
public:
    PartBytes(ByteSource& whole, uint64_t at, uint64_t size) : whole_(whole), at_(at), size_(size) {}
    uint64_t Size() const override { return size_; }
    const unsigned char* At(uint64_t pos, size_t n) override {
        return (pos <= size_ && n <= size_ - pos) ? whole_.At(at_ + pos, n) : nullptr;
    }

private:
    ByteSource& whole_;
    uint64_t at_, size_;
};

}  // namespace

int WavLayout::LengthMs() const {
    if (streamNs >= 0) return int(std::min<int64_t>((streamNs + 500000) / 1000000, INT32_MAX));
    if (samples >= 0) {
        if (sampleRate <= 0) return 0;
        const int64_t ms = (samples * 1000 + sampleRate / 2) / sampleRate;
        return int(std::min<int64_t>(ms, INT32_MAX));
    }
    if (byteRate == 0) return 0;
    // Nanoseconds rounded up, then whole milliseconds: what a duration query gives the device.
    const uint64_t seconds = dataBytes / byteRate;
    if (seconds >= uint64_t(INT32_MAX) / 1000) return INT32_MAX;
    const uint64_t rest = dataBytes % byteRate;
    const uint64_t ns = seconds * 1000000000ull + (rest * 1000000000ull + byteRate - 1) / byteRate;
    return int(std::min<uint64_t>(ns / 1000000, INT32_MAX));
}

std::optional<WavLayout> ScanWav(ByteSource& bytes) {
    const uint64_t end = bytes.Size();
    const unsigned char* riff = bytes.At(0, 12);
    if (!riff || !Tag(riff, "RIFF") || !Tag(riff + 8, "WAVE")) return std::nullopt;
    uint64_t pos = 12;
    WavLayout layout;
    int perBlock = 0;
    int64_t factSamples = -1;
    int chunks = 0;

    // Up to "fmt " every chunk is read whole; one that runs past the end fails the parser.
    for (;;) {
        if (pos > end || end - pos < 8 || ++chunks > kMaxChunks) return std::nullopt;
        const unsigned char* head = bytes.At(pos, 8);
        if (!head) return std::nullopt;
        const uint64_t chunk = Le32(head + 4);
        if (chunk == 0 || chunk > end - pos - 8) return std::nullopt;
        // A data chunk before the format, or RF64 sizes, are the engine's to sort out.
        if (Tag(head, "data") || Tag(head, "ds64")) return std::nullopt;
        const bool isFormat = Tag(head, "fmt ");
        pos += 8 + RoundUp2(chunk);
        if (isFormat) {
            const unsigned char* body = bytes.At(pos - RoundUp2(chunk), size_t(std::min<uint64_t>(chunk, 64)));
            if (!body || !ParseFormat(body, uint32_t(std::min<uint64_t>(chunk, 64)), &layout, &perBlock))
                return std::nullopt;
            break;
        }
    }

    // From here on sizes are clipped to the file; the data chunk is not word-aligned after it.
    bool gotData = false;
    bool troubleAfterData = false;
    while (pos < end && end - pos >= 8) {
        if (++chunks > kMaxChunks) {
            if (!gotData) return std::nullopt;
            troubleAfterData = true;
            break;
        }
        const unsigned char* head = bytes.At(pos, 8);
        if (!head) return std::nullopt;
        char tag[4];
        std::memcpy(tag, head, 4);
        const auto* t = reinterpret_cast<const unsigned char*>(tag);
        uint64_t chunk = Le32(head + 4);
        const bool isData = Tag(t, "data");
        if (!isData) chunk = std::min<uint64_t>(chunk, kMaxChunk);
        chunk = std::min(chunk, end - pos - 8);
        if (isData) {
            if (gotData) {
                troubleAfterData = true;  // a second one: common readers play the first
                break;
            }
            gotData = true;
            layout.dataOffset = pos + 8;
            // Size 0 means "up to the end of the file".
            layout.dataBytes = chunk != 0 ? chunk : end - pos - 8;
            pos = layout.dataOffset + layout.dataBytes;
            continue;
        }
        const unsigned char* body = nullptr;
        if (NeedsBody(t) && chunk >= 4) body = bytes.At(pos + 8, 4);
        if (Tag(t, "fact") && chunk >= 4) {
            if (const unsigned char* f = bytes.At(pos + 8, 4)) factSamples = Le32(f);
        }
        if (!ChunkIsSound(body, t, chunk)) {
            if (!gotData) return std::nullopt;
            troubleAfterData = true;
            break;
        }
        pos += 8 + RoundUp2(chunk);
    }
    // A few bytes left over at the end (a pad byte after odd data, say) make the engine's
    // random-access reading stop before the first sample.
    if (pos < end) troubleAfterData = true;
    if (!gotData || layout.dataBytes < uint64_t(layout.blockAlign)) return std::nullopt;

    switch (layout.format) {
    case kPcm:
    case kFloat:
        if (LooksLikeDts(bytes, layout.dataOffset, layout.dataBytes, layout.byteRate)) return std::nullopt;
        break;
    case kAlaw:
    case kMulaw:
        layout.samples = int64_t(layout.dataBytes / uint64_t(layout.blockAlign));
        break;
    case kMp3: {
        PartBytes stream(bytes, layout.dataOffset, layout.dataBytes);
        const auto mp3 = ScanMp3(stream);
        if (!mp3) return std::nullopt;
        layout.streamNs = int64_t(mp3->LengthMs()) * 1000000;
        troubleAfterData = true;  // the engine's random access gives up on mp3 inside RIFF
        break;
    }
    default: {
        // `fact` is believed unless it claims more than the blocks hold (a cut file).
        const int64_t fromBlocks = BlockSamples(layout, perBlock);
        layout.samples = (factSamples > 0 && factSamples <= fromBlocks) ? factSamples : fromBlocks;
        break;
    }
    }
    if (layout.extensible && layout.format != kPcm && layout.format != kFloat)
        layout.feed = WavFeed::Rewritten;
    else if (troubleAfterData)
        layout.feed = WavFeed::Streamed;
    return layout;
}

std::optional<WavLayout> ScanRifx(ByteSource& bytes) {
    const uint64_t size = bytes.Size();
    const unsigned char* h = bytes.At(0, 12);
    if (!h || !Tag(h, "RIFX") || !Tag(h + 8, "WAVE")) return std::nullopt;
    auto be = [](const unsigned char* p, int n) {
        uint64_t v = 0;
        for (int i = 0; i < n; ++i) v = v << 8 | p[i];
        return v;
    };
    WavLayout w;
    bool format = false;
    int chunks = 0;
    for (uint64_t at = 12; at + 8 <= size && chunks++ < kMaxChunks;) {
        const unsigned char* c = bytes.At(at, 8);
        if (!c) return std::nullopt;
        const uint64_t n = be(c + 4, 4);
        if (Tag(c, "fmt ") && n >= 16) {
            const unsigned char* f = bytes.At(at + 8, 16);
            if (!f) return std::nullopt;
            w.format = int(be(f, 2));
            w.channels = int(be(f + 2, 2));
            w.sampleRate = int(be(f + 4, 4) & 0x7FFFFFFF);
            w.blockAlign = int(be(f + 12, 2));
            w.bitsPerSample = int(be(f + 14, 2));
            if (w.format == 0xFFFE) {
                // Extensible: the sub-format's tag leads its GUID, written as one 32-bit or
                // two 16-bit big-endian fields.
                const unsigned char* x = n >= 40 ? bytes.At(at + 8, 40) : nullptr;
                if (!x) return std::nullopt;
                const uint64_t lead = be(x + 24, 4);
                w.format = int((lead & 0xFFFF) ? lead & 0xFFFF : lead >> 16);
                w.extensible = true;
            }
            format = true;
        } else if (Tag(c, "data") && format) {
            const int width = w.bitsPerSample / 8;
            const bool pcm = w.format == kPcm && (w.bitsPerSample == 8 || w.bitsPerSample == 16 ||
                                                  w.bitsPerSample == 24 || w.bitsPerSample == 32);
            const bool real = w.format == kFloat && (w.bitsPerSample == 32 || w.bitsPerSample == 64);
            // The same bounds as a little-endian file's: the copy must read as one.
            if (!(pcm || real) || w.channels < 1 || w.channels > 8 || w.sampleRate < 1000 || w.sampleRate > 384000 ||
                w.blockAlign != w.channels * width)
                return std::nullopt;
            w.dataOffset = at + 8;
            // Only whole sample frames: they are turned around one sample at a time.
            const uint64_t present = std::min<uint64_t>(n, size - w.dataOffset);
            w.dataBytes = present - present % uint64_t(w.blockAlign);
            if (w.dataBytes == 0) return std::nullopt;
            w.byteRate = uint32_t(uint64_t(w.sampleRate) * uint64_t(w.blockAlign));
            w.feed = WavFeed::Rewritten;
            // The plain copy must read back as the wav it stands for, and a wav whose samples
            // look like DTS is left to the engine: the engine takes no RIFX, so such a file is
            // refused here.
            const uint64_t look = std::min<uint64_t>(w.dataBytes, std::max<uint64_t>(16384, w.byteRate / 10));
            const uint64_t whole = std::min<uint64_t>(w.dataBytes, (look + uint64_t(w.blockAlign) - 1) /
                                                                       uint64_t(w.blockAlign) * uint64_t(w.blockAlign));
            const unsigned char* samples = bytes.At(w.dataOffset, size_t(whole));
            if (!samples) return std::nullopt;
            std::vector<unsigned char> plain(samples, samples + whole);
            RifxToWav(plain.data(), plain.size(), w.bitsPerSample);
            MemoryBytes turned(plain.data(), plain.size());
            if (LooksLikeDts(turned, 0, w.dataBytes, w.byteRate)) return std::nullopt;
            return w;
        }
        if (n > size - at - 8) return std::nullopt;
        at += 8 + RoundUp2(n);
    }
    return std::nullopt;
}

void RifxToWav(unsigned char* samples, size_t n, int bitsPerSample) {
    const size_t width = size_t(bitsPerSample / 8);
    if (width < 2) return;
    for (size_t at = 0; at + width <= n; at += width) std::reverse(samples + at, samples + at + width);
}

std::optional<WavLayout> ScanWav(const unsigned char* data, size_t size) {
    MemoryBytes bytes(data, size);
    return ScanWav(bytes);
}

std::optional<WavLayout> ScanWavFile(const QByteArray& path) {
    auto file = FileBytes::Open(path);
    if (!file || file->Size() == 0) return std::nullopt;
    return ScanWav(*file);
}

std::vector<unsigned char> PlainWavHeader(const WavLayout& w) {
    std::vector<unsigned char> out;
    auto put = [&](uint64_t v, int n) {
        for (int i = 0; i < n; ++i) out.push_back(static_cast<unsigned char>((v >> (8 * i)) & 0xFF));
    };
    out.reserve(64);
    auto tag = [&](const char* t) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<unsigned char>(t[i]));
    };
    const uint64_t data = std::min<uint64_t>(w.dataBytes, 0xFFFFFFFFull - 64);
    tag("RIFF");
    put(4 + 26 + 12 + 8 + RoundUp2(data), 4);
    tag("WAVE");
    tag("fmt ");
    put(18, 4);
    put(uint64_t(w.format), 2);
    put(uint64_t(w.channels), 2);
    put(uint64_t(w.sampleRate), 4);
    put(uint64_t(w.sampleRate) * uint64_t(w.blockAlign), 4);
    put(uint64_t(w.blockAlign), 2);
    put(uint64_t(w.bitsPerSample), 2);
    put(0, 2);
    tag("fact");
    put(4, 4);
    put(uint64_t(std::max<int64_t>(w.samples, 0)), 4);
    tag("data");
    put(data, 4);
    return out;
}

}  // namespace ksr
