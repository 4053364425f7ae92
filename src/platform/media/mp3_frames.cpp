#include "platform/media/mp3_frames.h"

#include "platform/media/mapped_file.h"

#include <cstring>

namespace ksr {

namespace {

struct FrameHeader {
    int version = 0;  // 3 MPEG-1, 2 MPEG-2, 0 MPEG-2.5
    int layer = 0;    // 1, 2 or 3
    int sampleRate = 0;
    int samples = 0;  // per channel in this frame
    int length = 0;   // bytes, header included
    bool mono = false;
};

// Frames after the first must keep its version, layer and rate; anything else is taken for junk.
bool SameStream(const FrameHeader& a, const FrameHeader& b) {
    return a.version == b.version && a.layer == b.layer && a.sampleRate == b.sampleRate;
}

std::optional<FrameHeader> ParseHeader(const unsigned char* p) {
    if (p[0] != 0xFF || (p[1] & 0xE0) != 0xE0) return std::nullopt;
    const int version = (p[1] >> 3) & 3;
    const int layerBits = (p[1] >> 1) & 3;
    const int bitrateIndex = p[2] >> 4;
    const int rateIndex = (p[2] >> 2) & 3;
    const int padding = (p[2] >> 1) & 1;
    // Free-format bit rates have no length in the header; leave those to the engine.
    if (version == 1 || layerBits == 0 || bitrateIndex == 0 || bitrateIndex == 15 || rateIndex == 3)
        return std::nullopt;
    if ((p[3] & 3) == 2) return std::nullopt;  // reserved emphasis

    static const int kBitrates[2][3][15] = {
        {{0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},
         {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},
         {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320}},
        {{0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},
         {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
         {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160}}};
    static const int kRates[3] = {44100, 48000, 32000};

    FrameHeader h;
    h.version = version;
    h.layer = 4 - layerBits;
    const bool mpeg1 = version == 3;
    h.sampleRate = kRates[rateIndex] >> (mpeg1 ? 0 : version == 2 ? 1 : 2);
    const int bitrate = kBitrates[mpeg1 ? 0 : 1][h.layer - 1][bitrateIndex] * 1000;
    h.mono = (p[3] >> 6) == 3;
    if (h.layer == 1) {
        h.samples = 384;
        h.length = (12 * bitrate / h.sampleRate + padding) * 4;
    } else if (h.layer == 2 || mpeg1) {
        h.samples = 1152;
        h.length = 144 * bitrate / h.sampleRate + padding;
    } else {
        h.samples = 576;
        h.length = 72 * bitrate / h.sampleRate + padding;
    }
    if (h.length < 4) return std::nullopt;
    return h;
}

// A frame at `pos` that is followed by `need` more frames of the same stream (or by the end).
bool ChainAt(const unsigned char* data, size_t pos, size_t end, int need, FrameHeader* first) {
    if (pos + 4 > end) return false;
    auto h = ParseHeader(data + pos);
    if (!h || pos + h->length > end) return false;
    *first = *h;
    size_t p = pos + h->length;
    for (int i = 0; i < need; ++i) {
        if (p == end) return true;
        if (p + 4 > end) return false;
        auto next = ParseHeader(data + p);
        if (!next || !SameStream(*h, *next) || p + next->length > end) return false;
        p += next->length;
    }
    return true;
}

bool HasLengthHeader(const unsigned char* data, size_t pos, size_t end, const FrameHeader& h) {
    const size_t sideInfo = h.version == 3 ? (h.mono ? 17 : 32) : (h.mono ? 9 : 17);
    auto tagAt = [&](size_t at, const char* tag) {
        return at + 4 <= end && at + 4 <= pos + h.length && std::memcmp(data + at, tag, 4) == 0;
    };
    const size_t xing = pos + 4 + sideInfo;
    return tagAt(xing, "Xing") || tagAt(xing, "Info") || tagAt(pos + 4 + 32, "VBRI");
}

uint32_t ReadLe32(const unsigned char* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// How many frames must chain before a position is believed to be audio, so that random bytes fail.
constexpr int kChain = 4;

}  // namespace

int Mp3Layout::LengthMs() const {
    if (sampleRate <= 0) return 0;
    return int((samples * 1000 + sampleRate / 2) / sampleRate);
}

std::optional<Mp3Layout> ScanMp3(const unsigned char* data, size_t size) {
    size_t start = 0;
    // ID3v2 tags (possibly more than one) in front.
    while (size - start >= 10 && std::memcmp(data + start, "ID3", 3) == 0) {
        const unsigned char* t = data + start;
        if ((t[6] | t[7] | t[8] | t[9]) & 0x80) break;
        const size_t body = size_t(t[6]) << 21 | size_t(t[7]) << 14 | size_t(t[8]) << 7 | t[9];
        const size_t total = 10 + body + ((t[5] & 0x10) ? 10 : 0);
        if (total > size - start) return std::nullopt;
        start += total;
    }
    size_t end = size;
    // ID3v1, Lyrics3 v2 and APE tags at the end, in the order they are written.
    if (end - start >= 128 && std::memcmp(data + end - 128, "TAG", 3) == 0) end -= 128;
    if (end - start >= 15 && std::memcmp(data + end - 9, "LYRICS200", 9) == 0) {
        size_t n = 0;
        bool digits = true;
        for (int i = 0; i < 6; ++i) {
            const unsigned char c = data[end - 15 + i];
            if (c < '0' || c > '9') digits = false;
            n = n * 10 + (c - '0');
        }
        if (digits && n + 15 <= end - start) end -= n + 15;
    }
    if (end - start >= 32 && std::memcmp(data + end - 32, "APETAGEX", 8) == 0) {
        const size_t tagSize = ReadLe32(data + end - 32 + 12);  // items and footer
        const bool header = ReadLe32(data + end - 32 + 20) & 0x80000000u;
        const size_t total = tagSize + (header ? 32 : 0);
        if (total >= 32 && total <= end - start) end -= total;
    }

    Mp3Layout layout;
    FrameHeader stream;
    size_t pos = start;
    // The first frame: the first position that starts a chain of frames.
    while (pos < end && !ChainAt(data, pos, end, kChain, &stream)) ++pos;
    if (pos >= end) return std::nullopt;
    layout.sampleRate = stream.sampleRate;
    if (HasLengthHeader(data, pos, end, stream)) {
        layout.lengthHeader = true;
        pos += stream.length;
    }
    while (pos + 4 <= end) {
        auto h = ParseHeader(data + pos);
        if (h && SameStream(stream, *h)) {
            if (pos + h->length > end) break;  // a cut-off last frame does not play
            layout.samples += h->samples;
            ++layout.frames;
            pos += h->length;
            continue;
        }
        // Junk inside the stream: go on at the next chain of frames, or stop at trailing junk.
        FrameHeader next;
        size_t p = pos + 1;
        while (p < end && !(ChainAt(data, p, end, kChain, &next) && SameStream(stream, next))) ++p;
        if (p >= end) break;
        pos = p;
    }
    if (layout.frames == 0) return std::nullopt;
    return layout;
}

std::optional<Mp3Layout> ScanMp3File(const QByteArray& path) {
    return ScanMappedFile(path, [](const unsigned char* data, size_t size) { return ScanMp3(data, size); });
}

}  // namespace ksr
