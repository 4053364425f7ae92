#include "media/readers/media_sniff.h"

#include <cstring>

#include "media/readers/asf_file.h"
#include "media/readers/byte_source.h"
#include "media/readers/mp3_frames.h"
#include "media/readers/stream_lengths.h"

namespace ksr {

namespace {

// How many frames in a row make a run of MPEG or ADTS frames believable.
constexpr int kChainedFrames = 3;

// A frame's length in bytes (0: no frame) and the bits every frame of its stream shares.
struct FrameKey {
    uint64_t bytes = 0;
    uint32_t key = 0;
};

// Frames chained from `at`, each where the one before says it ends and of the same stream (the
// end of the file ends the chain too), up to kChainedFrames.
template <class ReadFrame>
bool Chains(ByteSource& bytes, uint64_t at, ReadFrame readFrame) {
    const uint64_t size = bytes.Size();
    uint32_t key = 0;
    for (int k = 0; k < kChainedFrames; ++k) {
        if (at == size && k > 0) return true;
        const unsigned char* p = bytes.At(at, 7);
        if (!p) return false;
        const FrameKey f = readFrame(p);
        if (f.bytes == 0 || f.bytes > size - at || (k > 0 && f.key != key)) return false;
        key = f.key;
        at += f.bytes;
    }
    return true;
}

bool Is(const unsigned char* p, const char* magic) { return std::memcmp(p, magic, std::strlen(magic)) == 0; }

}  // namespace

SniffedMedia SniffMedia(ByteSource& bytes) {
    const unsigned char* h = bytes.At(0, 12);
    if (h) {
        if (Is(h, "RIFF") && Is(h + 8, "WAVE")) return SniffedMedia::Wav;
        if (Is(h, "RIFX") && Is(h + 8, "WAVE")) return SniffedMedia::Rifx;
        if (Is(h, "RIFF") && Is(h + 8, "RMID")) return SniffedMedia::Midi;
        if (Is(h, "RIFF") && Is(h + 8, "AVI ")) return SniffedMedia::Avi;
        if (Is(h, "FORM") && (Is(h + 8, "AIFF") || Is(h + 8, "AIFC"))) return SniffedMedia::Aiff;
        if (Is(h + 4, "ftyp")) return SniffedMedia::Mp4;
    }
    if (const unsigned char* m = bytes.At(0, 4)) {
        if (Is(m, "MThd")) return SniffedMedia::Midi;
        if (Is(m, "OggS")) return SniffedMedia::Ogg;
        if (Is(m, "\x1A\x45\xDF\xA3")) return SniffedMedia::Matroska;
    }
    if (const unsigned char* a = bytes.At(0, 16); a && StartsAsAsf(a, 16)) return SniffedMedia::Asf;
    // FLAC and the frame streams may have ID3 tags in front.
    const auto start = SkipId3v2(bytes);
    if (!start) return SniffedMedia::None;
    const unsigned char* p = bytes.At(*start, 4);
    if (!p) return SniffedMedia::None;
    if (Is(p, "fLaC")) return SniffedMedia::Flac;
    if (Chains(bytes, *start, [](const unsigned char* q) {
            const AdtsFrame f = ReadAdtsFrame(q, 7);
            return FrameKey{f.bytes, f.fixed};
        }))
        return SniffedMedia::Adts;
    // Version, layer and rate stay the same along one stream.
    if (Chains(bytes, *start, [](const unsigned char* q) {
            return FrameKey{uint64_t(Mp3FrameBytes(q)), uint32_t(q[1] & 0xFE) << 8 | (q[2] & 0x0C)};
        }))
        return SniffedMedia::Mp3;
    return SniffedMedia::None;
}

SniffedMedia SniffMediaFile(const QByteArray& path) {
    auto file = FileBytes::Open(path);
    return file ? SniffMedia(*file) : SniffedMedia::None;
}

const char* SniffedName(SniffedMedia kind) {
    switch (kind) {
    case SniffedMedia::None: return "";
    case SniffedMedia::Mp3: return "mp3";
    case SniffedMedia::Wav: return "wav";
    case SniffedMedia::Rifx: return "rifx";
    case SniffedMedia::Midi: return "midi";
    case SniffedMedia::Asf: return "asf";
    case SniffedMedia::Flac: return "flac";
    case SniffedMedia::Ogg: return "ogg";
    case SniffedMedia::Mp4: return "mp4";
    case SniffedMedia::Adts: return "adts";
    case SniffedMedia::Aiff: return "aiff";
    case SniffedMedia::Matroska: return "matroska";
    case SniffedMedia::Avi: return "avi";
    }
    return "";
}

}  // namespace ksr
