#include "media/readers/mp3_frames.h"

#include "media/readers/byte_source.h"
#include "media/readers/stream_lengths.h"

#include <algorithm>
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

}  // namespace

int Mp3FrameBytes(const unsigned char* p) {
    const auto h = ParseHeader(p);
    return h ? h->length : 0;
}

namespace {

// A frame at `pos` that is followed by `need` more frames of the same stream (or by the end).
bool ChainAt(ByteSource& bytes, uint64_t pos, uint64_t end, int need, FrameHeader* first) {
    if (pos + 4 > end) return false;
    const unsigned char* p = bytes.At(pos, 4);
    if (!p) return false;
    auto h = ParseHeader(p);
    if (!h || pos + h->length > end) return false;
    *first = *h;
    uint64_t at = pos + h->length;
    for (int i = 0; i < need; ++i) {
        if (at == end) return true;
        if (at + 4 > end) return false;
        const unsigned char* q = bytes.At(at, 4);
        if (!q) return false;
        auto next = ParseHeader(q);
        if (!next || !SameStream(*h, *next) || at + next->length > end) return false;
        at += next->length;
    }
    return true;
}

uint32_t ReadLe32(const unsigned char* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint32_t ReadBe32(const unsigned char* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

// The Xing/Info/VBRI frame, and the LAME tag's delay and padding inside it, read as the engine's
// parser reads them: the decoder starts `delay + 529` samples in and ends 529 - `padding` samples
// after the frames the Xing header counts.
void ReadLengthHeader(const unsigned char* f, const FrameHeader& h, uint64_t fileSize, Mp3Layout* out) {
    const size_t sideInfo = h.version == 3 ? (h.mono ? 17 : 32) : (h.mono ? 9 : 17);
    const size_t len = size_t(h.length);
    const size_t xing = 4 + sideInfo;
    auto tagAt = [&](size_t at, const char* tag) { return at + 4 <= len && std::memcmp(f + at, tag, 4) == 0; };
    if (tagAt(4 + 32, "VBRI")) {
        out->lengthHeader = true;
        return;
    }
    if (!tagAt(xing, "Xing") && !tagAt(xing, "Info")) return;
    out->lengthHeader = true;
    if (xing + 8 > len) return;
    const uint32_t flags = ReadBe32(f + xing + 4);
    size_t at = xing + 8;
    uint32_t frames = 0, bytes = 0;
    if (flags & 1) {
        if (at + 4 > len) return;
        frames = ReadBe32(f + at);
        at += 4;
    }
    if (flags & 2) {
        if (at + 4 > len) return;
        bytes = ReadBe32(f + at);
        at += 4;
    }
    if (flags & 4) at += 100;
    if (flags & 8) at += 4;
    if (at + 36 > len || std::memcmp(f + at, "LAME", 4) != 0) return;
    const unsigned char* d = f + at + 21;
    const int delay = (d[0] << 4) | (d[1] >> 4);
    const int padding = ((d[1] & 0x0F) << 8) | d[2];
    constexpr int kDecoderDelay = 529;
    out->trimStart = delay + kDecoderDelay;
    // A header that promises far more bytes than the file holds is taken for a cut file.
    const bool truncated = bytes != 0 && double(bytes) * 0.8 > double(fileSize);
    if (frames != 0 && !truncated)
        out->playEnd = int64_t(frames) * h.samples + kDecoderDelay - padding;
}

// How many frames must chain before a position is believed to be audio, so that random bytes fail.
constexpr int kChain = 4;

}  // namespace

int Mp3Layout::LengthMs() const {
    if (sampleRate <= 0) return 0;
    int64_t ns = frameNs;
    if (trimStart > 0 || playEnd >= 0) {
        const int64_t end = playEnd >= 0 ? std::min(samples, playEnd) : samples;
        const int64_t cut = (samples - std::max<int64_t>(end, 0)) + trimStart;
        ns = std::max<int64_t>(0, frameNs - cut * 1000000000 / sampleRate);
    }
    return int(std::min<int64_t>((ns + 500000) / 1000000, INT32_MAX));
}

namespace {

// Adds a point for the frame at `offset` when its time has come; halves the table when full.
void NotePoint(Mp3SeekTable* table, uint64_t offset, int64_t ns, int64_t* due) {
    if (ns < *due) return;
    if (table->points.size() >= kMp3SeekPoints) {
        size_t kept = 0;
        for (size_t i = 0; i < table->points.size(); i += 2) table->points[kept++] = table->points[i];
        table->points.resize(kept);
        table->stepNs *= 2;
        *due = table->points.back().ns + table->stepNs;
        if (ns < *due) return;
    }
    table->points.push_back({offset, ns});
    *due = ns + table->stepNs;
}

}  // namespace

std::optional<Mp3Layout> ScanMp3(ByteSource& bytes, Mp3SeekTable* table) {
    if (table) *table = Mp3SeekTable{};
    const uint64_t size = bytes.Size();
    // ID3v2 tags (possibly more than one) in front.
    const auto tagged = SkipId3v2(bytes);
    if (!tagged) return std::nullopt;
    uint64_t start = *tagged;
    uint64_t end = size;
    auto endsWith = [&](uint64_t n, const char* tag, size_t len) -> const unsigned char* {
        if (end - start < n) return nullptr;
        const unsigned char* p = bytes.At(end - n, n);
        return (p && std::memcmp(p, tag, len) == 0) ? p : nullptr;
    };
    // ID3v1, Lyrics3 v2 and APE tags at the end, in the order they are written.
    if (endsWith(128, "TAG", 3)) end -= 128;
    if (const unsigned char* l = endsWith(15, "", 0)) {
        if (std::memcmp(l + 6, "LYRICS200", 9) == 0) {
            size_t n = 0;
            bool digits = true;
            for (int i = 0; i < 6; ++i) {
                const unsigned char c = l[i];
                if (c < '0' || c > '9') digits = false;
                n = n * 10 + (c - '0');
            }
            if (digits && n + 15 <= end - start) end -= n + 15;
        }
    }
    if (const unsigned char* a = endsWith(32, "APETAGEX", 8)) {
        const uint64_t tagSize = ReadLe32(a + 12);  // items and footer
        const bool header = ReadLe32(a + 20) & 0x80000000u;
        const uint64_t total = tagSize + (header ? 32 : 0);
        if (total >= 32 && total <= end - start) end -= total;
    }

    Mp3Layout layout;
    FrameHeader stream;
    uint64_t pos = start;
    // The first frame: the first position that starts a chain of frames, not far in.
    const uint64_t searchEnd = std::min(end, start + kMp3JunkLimit);
    while (pos < searchEnd && !ChainAt(bytes, pos, end, kChain, &stream)) ++pos;
    if (pos >= searchEnd) return std::nullopt;
    layout.sampleRate = stream.sampleRate;
    if (const unsigned char* f = bytes.At(pos, size_t(stream.length))) {
        ReadLengthHeader(f, stream, size, &layout);
        if (layout.lengthHeader) pos += stream.length;
    } else {
        return std::nullopt;
    }
    // A table is kept only while the frames run clean: junk or a change of stream ends it.
    bool tabling = table && !layout.lengthHeader;
    int64_t due = 0;
    if (tabling) {
        const unsigned char* p = bytes.At(pos, 4);
        if (p) std::memcpy(table->firstHeader, p, 4);
        table->stepNs = 1000000000;
        tabling = p != nullptr;
    }
    while (pos + 4 <= end) {
        const unsigned char* p = bytes.At(pos, 4);
        if (!p) break;  // the file got shorter while being read: what is there counts
        auto h = ParseHeader(p);
        FrameHeader next;
        // A change of rate or version is believed only where a new chain of frames starts.
        if (h && (SameStream(stream, *h) || (h->layer == stream.layer && ChainAt(bytes, pos, end, kChain, &next)))) {
            if (pos + h->length > end) break;  // a cut-off last frame does not play
            if (tabling && !SameStream(stream, *h)) tabling = false;
            if (tabling) NotePoint(table, pos - start, layout.frameNs, &due);
            stream = *h;
            layout.samples += h->samples;
            layout.frameNs += int64_t(h->samples) * 1000000000 / h->sampleRate;
            ++layout.frames;
            pos += h->length;
            continue;
        }
        // Junk inside the stream: go on at the next chain of frames, or stop at trailing junk.
        uint64_t at = pos + 1;
        const uint64_t limit = std::min(end, pos + kMp3JunkLimit);
        while (at < limit && !(ChainAt(bytes, at, end, kChain, &next) && next.layer == stream.layer)) ++at;
        if (at >= limit) break;
        tabling = false;
        pos = at;
    }
    if (layout.frames == 0) return std::nullopt;
    if (table && !tabling) *table = Mp3SeekTable{};
    return layout;
}

std::optional<Mp3Layout> ScanMp3(const unsigned char* data, size_t size) {
    MemoryBytes bytes(data, size);
    return ScanMp3(bytes);
}

std::optional<Mp3Layout> ScanMp3File(const QByteArray& path) {
    auto file = FileBytes::Open(path);
    if (!file || file->Size() == 0) return std::nullopt;
    return ScanMp3(*file);
}

}  // namespace ksr
