/*
 * Works out how long ADTS, FLAC, Ogg and AIFF audio lasts from headers, frames and pages, without
 * decoding a sample. Each scanner takes a ByteSource, checks the format's marks and returns a
 * StreamLength, or nothing when the bytes give no usable length; LengthMs then turns that into
 * milliseconds. ADTS and FLAC first step over ID3v2 tags. ADTS has to be walked frame by frame and
 * AIFF chunk by chunk, while FLAC and Ogg read the front and then search backwards from the end.
 * ReadFlacInfo serves both native FLAC and FLAC in Ogg. The scanners keep no state between calls.
 */
#include "media/readers/stream_lengths.h"

#include <algorithm>
#include <cstring>

#include "media/readers/byte_source.h"

namespace ksr {

namespace {

uint64_t Be(const unsigned char* p, int n) {
    uint64_t v = 0;
    for (int i = 0; i < n; ++i) v = v << 8 | p[i];
    return v;
}

uint64_t Le(const unsigned char* p, int n) {
    uint64_t v = 0;
    for (int i = n - 1; i >= 0; --i) v = v << 8 | p[i];
    return v;
}

const int kAdtsRates[13] = {96000, 88200, 64000, 48000, 44100, 32000, 24000, 22050, 16000, 12000, 11025, 8000, 7350};

// Junk between frames (a tag at the end, a cut) ends the walk; junk before the first frame is
// looked over this far only.
constexpr uint64_t kAdtsLeadLimit = 64 * 1024;

// Pages are at most 64 KiB; the last one is looked for this far from the end.
constexpr uint64_t kOggTail = 256 * 1024;

// Needs 18 readable bytes at info. The fields are filled even when the result is false, and
// ScanOgg relies on that. Example: bits starting 0x0AC442F give 0x0AC44 = 44100 Hz, then channel
// bits 001, so 2 channels.
bool ReadFlacInfo(const unsigned char* info, StreamLength* out) {
    // STREAMINFO: 20 bits rate, 3 bits channels - 1, 5 bits depth - 1, 36 bits total samples.
    const uint64_t bits = Be(info + 10, 8);
    out->sampleRate = int(bits >> 44);
    out->channels = int((bits >> 41) & 7) + 1;
    out->samples = int64_t(bits & 0xFFFFFFFFFull);
    return out->sampleRate > 0 && out->samples > 0;
}

// The 80-bit extended float of AIFF's sample rate, as a whole number of Hz.
int ExtendedRate(const unsigned char* p) {
    const int exponent = int(Be(p, 2) & 0x7FFF) - 16383;
    const uint64_t mantissa = Be(p + 2, 8);
    // Negative rates and rates below 1 Hz give 0, and an exponent above 30 would not fit an int.
    // Example: 44100 is stored as exponent 0x400E, so 15 here, and its mantissa 0xAC44... shifted
    // right by 48 leaves 0xAC44.
    if ((p[0] & 0x80) || exponent < 0 || exponent > 30) return 0;
    return int(mantissa >> (63 - exponent));
}

uint8_t Crc8(const unsigned char* p, size_t n) {
    uint8_t crc = 0;
    for (size_t i = 0; i < n; ++i) {
        crc ^= p[i];
        for (int b = 0; b < 8; ++b) crc = uint8_t((crc & 0x80) ? (crc << 1) ^ 0x07 : crc << 1);
    }
    return crc;
}

// The FLAC frame header at p (n bytes there): the first sample it holds and how many, or false.
bool FlacFrameAt(const unsigned char* p, size_t n, int fixedBlock, int64_t* first, int* count) {
    // Sync bits plus the reserved codes of the header. Two bytes of sync turn up in compressed
    // data by chance, so each test here, and the CRC below, weeds out false headers.
    if (n < 6 || p[0] != 0xFF || (p[1] & 0xFE) != 0xF8 || (p[3] & 1) || (p[2] & 0x0F) == 15 || (p[3] >> 4) >= 11 ||
        ((p[3] >> 1) & 7) == 3)
        return false;
    const int sizeCode = p[2] >> 4;
    if (sizeCode == 0) return false;
    // The frame or sample number, UTF-8 coded.
    size_t i = 4;
    // The lead byte says how many continuation bytes follow and gives the top bits of the number.
    // Example: C8 80 has one extra byte, and 8 << 6 | 0 is 512. A lead byte of 0x80 to 0xBF is a
    // continuation byte and is refused.
    int extra = 0;
    uint64_t number = p[i];
    if (number >= 0x80) {
        if ((number & 0xE0) == 0xC0) extra = 1, number &= 0x1F;
        else if ((number & 0xF0) == 0xE0) extra = 2, number &= 0x0F;
        else if ((number & 0xF8) == 0xF0) extra = 3, number &= 0x07;
        else if ((number & 0xFC) == 0xF8) extra = 4, number &= 0x03;
        else if ((number & 0xFE) == 0xFC) extra = 5, number &= 0x01;
        else if (number == 0xFE) extra = 6, number = 0;
        else return false;
    }
    ++i;
    for (int k = 0; k < extra; ++k, ++i) {
        if (i >= n || (p[i] & 0xC0) != 0x80) return false;
        number = number << 6 | (p[i] & 0x3F);
    }
    // Codes 1 to 5 and 8 to 15 name a size directly: 12 gives 256 << 4 = 4096. Codes 6 and 7 stay
    // 0 here and take the size less one from the one or two bytes after the number.
    int block = sizeCode == 1 ? 192 : sizeCode <= 5 ? 576 << (sizeCode - 2) : sizeCode >= 8 ? 256 << (sizeCode - 8) : 0;
    if (sizeCode == 6 || sizeCode == 7) {
        const size_t w = size_t(sizeCode - 5);
        if (i + w > n) return false;
        block = int(Be(p + i, int(w))) + 1;
        i += w;
    }
    const int rateCode = p[2] & 0x0F;
    // Rates not in the code table follow in one or two bytes. Their value is not needed, but they
    // must be stepped over because the CRC covers them and sits right behind.
    i += rateCode == 12 ? 1 : (rateCode == 13 || rateCode == 14) ? 2 : 0;
    if (i >= n || Crc8(p, i) != p[i]) return false;
    const bool variable = p[1] & 1;
    // With fixed blocks the header holds a frame number, which becomes a sample position only
    // through the stream's block size; with variable blocks it is the sample number already.
    if (!variable && fixedBlock <= 0) return false;
    *first = variable ? int64_t(number) : int64_t(number) * fixedBlock;
    *count = block;
    return true;
}

}  // namespace

int StreamLength::LengthMs() const {
    if (sampleRate <= 0 || samples <= 0) return 0;
    const int64_t seconds = samples / sampleRate;
    if (seconds >= INT32_MAX / 1000) return INT32_MAX;
    // Whole seconds and the remainder are scaled apart so that a huge sample count cannot
    // overflow; only the remainder is rounded. Example: 66150 samples at 44100 Hz are 1 s and
    // 22050 samples, so 1500 ms.
    return int(seconds * 1000 + ((samples % sampleRate) * 1000 + sampleRate / 2) / sampleRate);
}

std::optional<uint64_t> SkipId3v2(ByteSource& bytes) {
    const uint64_t size = bytes.Size();
    uint64_t start = 0;
    // Several tags may stand in a row. start never passes size, because a tag longer than what is
    // left returns first, so the subtraction cannot wrap.
    while (size - start >= 10) {
        const unsigned char* t = bytes.At(start, 10);
        if (!t || std::memcmp(t, "ID3", 3) != 0) break;
        if ((t[6] | t[7] | t[8] | t[9]) & 0x80) break;
        // Seven bits count in each size byte, which is why a set top bit ends the search above.
        // Example: 00 00 02 01 is 2 * 128 + 1 = 257, so the tag takes 267 bytes, or 277 with a
        // footer.
        const uint64_t body = uint64_t(t[6]) << 21 | uint64_t(t[7]) << 14 | uint64_t(t[8]) << 7 | t[9];
        const uint64_t total = 10 + body + ((t[5] & 0x10) ? 10 : 0);
        if (total > size - start) return std::nullopt;
        start += total;
    }
    return start;
}

AdtsFrame ReadAdtsFrame(const unsigned char* p, size_t n) {
    AdtsFrame f;
    if (n < 7 || p[0] != 0xFF || (p[1] & 0xF6) != 0xF0) return f;  // sync, layer 0
    const int rateIndex = (p[2] >> 2) & 0x0F;
    if (rateIndex >= 13) return f;
    const int channels = (p[2] & 1) << 2 | p[3] >> 6;
    const uint32_t length = uint32_t(p[3] & 3) << 11 | uint32_t(p[4]) << 3 | p[5] >> 5;
    const size_t head = (p[1] & 1) ? 7 : 9;  // no CRC, CRC
    // The length counts the header too, so a frame no longer than its header has no sound.
    // Refusing it also keeps a walk over frames moving forward.
    if (length <= head) return f;
    f.bytes = length;
    f.samples = 1024 * ((p[6] & 3) + 1);
    f.sampleRate = kAdtsRates[rateIndex];
    f.channels = channels;
    // Leaves out the private bit and whatever changes from frame to frame, such as the length. A
    // valid header never gives 0 here, since its first part is at least 0xF0, so a failed read
    // cannot match a real frame.
    f.fixed = uint32_t(p[1]) << 16 | uint32_t(p[2] & 0xFD) << 8 | (p[3] & 0xC0);
    return f;
}

std::optional<StreamLength> ScanAdts(ByteSource& bytes) {
    const auto start = SkipId3v2(bytes);
    if (!start) return std::nullopt;
    const uint64_t size = bytes.Size();
    uint64_t at = *start;
    // The first frame is believed only with the next one in its place (or the end of the file).
    const uint64_t leadEnd = std::min(size, at + kAdtsLeadLimit);
    AdtsFrame first;
    for (; at < leadEnd; ++at) {
        const unsigned char* p = bytes.At(at, 7);
        if (!p) return std::nullopt;
        first = ReadAdtsFrame(p, 7);
        // A length reaching past the end is no frame: the search goes on one byte later, not one
        // frame later, because the false header may overlap the real one.
        if (!first.bytes || first.bytes > size - at) continue;
        if (at + first.bytes == size) break;
        const unsigned char* q = bytes.At(at + first.bytes, 7);
        if (q && ReadAdtsFrame(q, 7).fixed == first.fixed) break;
    }
    // The loop ran out without a match; first may still hold a rejected header, so the position
    // decides, not its contents.
    if (at >= leadEnd) return std::nullopt;
    StreamLength length;
    length.sampleRate = first.sampleRate;
    length.channels = first.channels;
    // Starts again on the first frame, so that one is counted as well.
    while (at < size) {
        const unsigned char* p = bytes.At(at, 7);
        if (!p) break;
        const AdtsFrame f = ReadAdtsFrame(p, 7);
        // A frame cut at the end is not decoded.
        if (!f.bytes || f.fixed != first.fixed || f.bytes > size - at) break;
        length.samples += f.samples;
        at += f.bytes;
    }
    if (length.samples == 0) return std::nullopt;
    return length;
}

std::optional<StreamLength> ScanFlac(ByteSource& bytes) {
    const auto start = SkipId3v2(bytes);
    if (!start) return std::nullopt;
    const unsigned char* p = bytes.At(*start, 4 + 4 + 34);
    // The top bit of the block header only marks the last metadata block, so it is masked off;
    // type 0 is STREAMINFO, which must come first.
    if (!p || std::memcmp(p, "fLaC", 4) != 0 || (p[4] & 0x7F) != 0 || Be(p + 5, 3) < 34) return std::nullopt;
    StreamLength length;
    if (!ReadFlacInfo(p + 8, &length)) return std::nullopt;
    const int minBlock = int(Be(p + 8, 2)), maxBlock = int(Be(p + 10, 2));
    // A file cut short still declares the whole: its last frame header says where it really
    // ends. The frame the cut goes through is not decoded.
    const uint64_t size = bytes.Size(), from = size > kOggTail ? size - kOggTail : *start;
    const unsigned char* tail = bytes.At(from, size_t(size - from));
    // Without a view of the tail the declared total stands.
    if (!tail) return length;
    const size_t n = size_t(size - from);
    // Starts at the last offset with six bytes left and runs down to 0; with fewer than six bytes
    // it does not run at all.
    for (size_t i = n >= 6 ? n - 6 + 1 : 0; i-- > 0;) {
        int64_t first = 0;
        int count = 0;
        if (tail[i] != 0xFF || !FlacFrameAt(tail + i, n - i, minBlock == maxBlock ? minBlock : 0, &first, &count))
            continue;
        if (first >= length.samples) continue;  // no frame of this stream
        // Example: 441000 samples declared, last header at 409600 with 4096 samples. That ends at
        // 413696, short of the total, so 409600 is kept. A frame that reaches the total leaves the
        // length alone. At least 1 keeps the length above zero.
        if (first + count < length.samples) length.samples = std::max<int64_t>(first, 1);
        break;
    }
    return length;
}

std::optional<StreamLength> ScanOgg(ByteSource& bytes) {
    const uint64_t size = bytes.Size();
    const unsigned char* page = bytes.At(0, 27);
    if (!page || std::memcmp(page, "OggS", 4) != 0 || page[4] != 0 || !(page[5] & 2)) return std::nullopt;
    const uint32_t serial = uint32_t(Le(page + 14, 4));
    const int segments = page[26];
    const unsigned char* table = bytes.At(27, size_t(segments));
    if (!table) return std::nullopt;
    uint64_t body = 0;
    // The segment table's entries add up to the size of the page body, which also tells where the
    // next page starts.
    for (int i = 0; i < segments; ++i) body += table[i];
    const uint64_t bodyAt = 27 + uint64_t(segments);
    const unsigned char* packet = bytes.At(bodyAt, size_t(std::min<uint64_t>(body, 64)));
    if (!packet) return std::nullopt;
    StreamLength length;
    int64_t skip = 0;
    if (body >= 30 && std::memcmp(packet, "\x01vorbis", 7) == 0) {
        length.channels = packet[11];
        length.sampleRate = int(Le(packet + 12, 4) & 0x7FFFFFFF);
    } else if (body >= 19 && std::memcmp(packet, "OpusHead", 8) == 0) {
        length.channels = packet[9];
        // Opus granule positions include these leading samples, which a decoder drops, so they
        // come off the total at the end.
        skip = int64_t(Le(packet + 10, 2));
        length.sampleRate = 48000;
    } else if (body >= 13 + 38 && std::memcmp(packet, "\x7F" "FLAC", 5) == 0 && std::memcmp(packet + 9, "fLaC", 4) == 0) {
        StreamLength info;
        // The result is ignored on purpose: the total may be 0 here, as the length comes from the
        // last page. A rate of 0 is caught below.
        ReadFlacInfo(packet + 13 + 4, &info);
        length.sampleRate = info.sampleRate;
        length.channels = info.channels;
    } else {
        return std::nullopt;
    }
    if (length.sampleRate <= 0) return std::nullopt;
    // A second stream begins on the page that follows the first.
    const unsigned char* next = bytes.At(bodyAt + body, 27);
    if (next && std::memcmp(next, "OggS", 4) == 0 && (next[5] & 2)) return std::nullopt;

    // The last page of the stream, found from the end.
    const uint64_t from = size > kOggTail ? size - kOggTail : 0;
    const unsigned char* tail = bytes.At(from, size_t(size - from));
    if (!tail) return std::nullopt;
    const size_t n = size_t(size - from);
    int64_t granule = -1;
    for (size_t i = n >= 27 ? n - 27 + 1 : 0; i-- > 0;) {
        const unsigned char* q = tail + i;
        if (q[0] != 'O' || std::memcmp(q, "OggS", 4) != 0 || q[4] != 0) continue;
        if (uint32_t(Le(q + 14, 4)) != serial) return std::nullopt;  // chained or interleaved
        // A page cut at the end is not decoded.
        const size_t left = n - i;
        // The segment table must lie within the tail before its entries are added up.
        if (size_t(27) + q[26] > left) continue;
        size_t pageBytes = size_t(27) + q[26];
        for (int k = 0; k < q[26]; ++k) pageBytes += q[27 + k];
        if (pageBytes > left) continue;
        const uint64_t g = Le(q + 6, 8);
        // All ones means that no packet ends on this page, so the search moves on to an earlier
        // one.
        if (g == ~0ull || g > (1ull << 62)) continue;
        granule = int64_t(g);
        break;
    }
    // Also catches the case where no page was found, as granule is then -1 and skip is at least 0.
    // Example: granule 480312 less skip 312 is 480000 samples, 10 s at 48 kHz.
    if (granule <= skip) return std::nullopt;
    length.samples = granule - skip;
    return length;
}

std::optional<StreamLength> ScanAiff(ByteSource& bytes, AiffSound* sound) {
    const uint64_t size = bytes.Size();
    const unsigned char* h = bytes.At(0, 12);
    if (!h || std::memcmp(h, "FORM", 4) != 0) return std::nullopt;
    const bool aifc = std::memcmp(h + 8, "AIFC", 4) == 0;
    if (!aifc && std::memcmp(h + 8, "AIFF", 4) != 0) return std::nullopt;
    StreamLength length;
    bool plain = !aifc;
    int depth = 0;
    uint64_t soundBytes = 0;
    bool comm = false, found = false, littleEndian = false;
    uint64_t soundAt = 0;
    // COMM and SSND may come in either order, so both are only collected here and are combined
    // after the walk.
    for (uint64_t at = 12; at + 8 <= size;) {
        const unsigned char* c = bytes.At(at, 8);
        if (!c) break;
        const uint64_t n = Be(c + 4, 4);
        const uint64_t bodyAt = at + 8;
        if (std::memcmp(c, "COMM", 4) == 0 && n >= 18) {
            const unsigned char* b = bytes.At(bodyAt, size_t(std::min<uint64_t>(n, 22)));
            if (!b) return std::nullopt;
            length.channels = int(Be(b, 2));
            length.samples = int64_t(Be(b + 2, 4));
            depth = int(Be(b + 6, 2));
            length.sampleRate = ExtendedRate(b + 8);
            if (aifc && n >= 22) {
                littleEndian = std::memcmp(b + 18, "sowt", 4) == 0;
                // An AIFC too short to name its compression stays not plain, and its COMM length
                // is then taken as declared.
                plain = littleEndian || std::memcmp(b + 18, "NONE", 4) == 0 || std::memcmp(b + 18, "twos", 4) == 0;
            }
            comm = true;
        } else if (std::memcmp(c, "SSND", 4) == 0 && n >= 8) {
            const unsigned char* b = bytes.At(bodyAt, 8);
            if (!b) break;
            const uint64_t offset = Be(b, 4);
            const uint64_t present = std::min(n, size - bodyAt);
            // A cut file or a large offset may leave no sound; the test keeps the unsigned
            // subtraction from wrapping.
            soundBytes = present > 8 + offset ? present - 8 - offset : 0;
            soundAt = bodyAt + 8 + offset;
            found = true;
        }
        if (n > size - bodyAt) break;
        // Chunks are padded to an even length, and the pad byte is not counted in n.
        at = bodyAt + n + (n & 1);
    }
    if (!comm || !found || length.sampleRate <= 0 || length.channels <= 0) return std::nullopt;
    if (plain && depth > 0 && depth <= 32) {
        const uint64_t frame = uint64_t(length.channels) * uint64_t((depth + 7) / 8);
        // Example: 16-bit stereo takes 4 bytes a frame, so 3000 bytes present hold 750 frames even
        // if COMM declares 1000. Depths between whole bytes round up: 20 bits take 3 bytes.
        length.samples = std::min<int64_t>(length.samples, int64_t(soundBytes / frame));
        // sound is written only for plain samples with something to play; otherwise it keeps what
        // the caller passed in.
        if (sound && length.samples > 0) {
            sound->plain = true;
            sound->littleEndian = littleEndian;
            sound->bytesPerSample = (depth + 7) / 8;
            sound->dataOffset = soundAt;
            sound->dataBytes = uint64_t(length.samples) * frame;
        }
    }
    if (length.samples <= 0) return std::nullopt;
    return length;
}

}  // namespace ksr
