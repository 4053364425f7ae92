/*
 * Works out how long an ASF file really plays by looking at the packets it holds. ScanAsf walks
 * the header's objects for the packet size, the preroll, the stated duration and each audio
 * stream's byte rate, then hands up to the last 64 packets to PacketEnd. That needs the byte rates
 * to turn a payload's size into time, so the header has to be read first. The latest payload end
 * goes into AsfLayout, from which LengthMs derives the length without touching the bytes again.
 */
#include "media/readers/asf_file.h"

#include "media/readers/byte_source.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <vector>

namespace ksr {

namespace {

const unsigned char kHeader[16] = {0x30, 0x26, 0xB2, 0x75, 0x8E, 0x66, 0xCF, 0x11,
                                   0xA6, 0xD9, 0x00, 0xAA, 0x00, 0x62, 0xCE, 0x6C};
const unsigned char kData[16] = {0x36, 0x26, 0xB2, 0x75, 0x8E, 0x66, 0xCF, 0x11,
                                 0xA6, 0xD9, 0x00, 0xAA, 0x00, 0x62, 0xCE, 0x6C};
const unsigned char kFileProperties[16] = {0xA1, 0xDC, 0xAB, 0x8C, 0x47, 0xA9, 0xCF, 0x11,
                                           0x8E, 0xE4, 0x00, 0xC0, 0x0C, 0x20, 0x53, 0x65};
const unsigned char kStreamProperties[16] = {0x91, 0x07, 0xDC, 0xB7, 0xB7, 0xA9, 0xCF, 0x11,
                                             0x8E, 0xE6, 0x00, 0xC0, 0x0C, 0x20, 0x53, 0x65};
const unsigned char kAudioMedia[16] = {0x40, 0x9E, 0x69, 0xF8, 0x4D, 0x5B, 0xCF, 0x11,
                                       0xA8, 0xFD, 0x00, 0x80, 0x5F, 0x5C, 0x44, 0x2B};
const unsigned char kVideoMedia[16] = {0xC0, 0xEF, 0x19, 0xBC, 0x4D, 0x5B, 0xCF, 0x11,
                                       0xA8, 0xFD, 0x00, 0x80, 0x5F, 0x5C, 0x44, 0x2B};

// Reads n little-endian bytes, at most 8: 34 12 gives 0x1234. With n = 0 it gives 0, which is how
// an absent packet field gets its value.
uint64_t Le(const unsigned char* p, int n) {
    uint64_t v = 0;
    for (int i = n - 1; i >= 0; --i) v = v << 8 | p[i];
    return v;
}

// How many packets at the end are looked into: enough to reach past interleaving.
constexpr uint64_t kTailPackets = 64;

// Reads the payloads of one packet; returns the latest end of a payload in ms (or -1).
int64_t PacketEnd(const unsigned char* b, size_t size, const std::map<int, uint32_t>& bytesPerSecond) {
    size_t i = 0;
    auto need = [&](size_t n) { return i + n <= size; };
    // Reads a field whose two-bit type picks its width. Type 0 means the field is absent: it takes
    // no bytes, yields 0 and succeeds even at the packet's end.
    auto var = [&](int type, uint64_t* out) {
        static const int kWidth[4] = {0, 1, 2, 4};
        if (!need(size_t(kWidth[type]))) return false;
        *out = Le(b + i, kWidth[type]);
        i += size_t(kWidth[type]);
        return true;
    };
    if (!need(1)) return -1;
    // The low four bits count the bytes after this flag byte, so 0x82 moves i to 3. With the top
    // bit clear i stays 0, and the same byte is read below as the length flags.
    if (b[0] & 0x80) {  // error correction data
        i = 1 + (b[0] & 0x0F);
    }
    if (!need(2)) return -1;
    const unsigned char lengthFlags = b[i++];
    const unsigned char propertyFlags = b[i++];
    uint64_t packetLength = 0, sequence = 0, padding = 0;
    // The fields lie in the packet as length, sequence, padding, which is not the order of their
    // bits in the flags. Each read moves i, so these calls must keep this order.
    if (!var((lengthFlags >> 5) & 3, &packetLength) || !var((lengthFlags >> 1) & 3, &sequence) ||
        !var((lengthFlags >> 3) & 3, &padding))
        return -1;
    if (!need(6)) return -1;
    i += 6;  // send time, duration
    const size_t length = (packetLength && packetLength <= size) ? size_t(packetLength) : size;
    // Writers count the padding inside the packet length or after it, to fill the fixed size.
    size_t areaEnd = length;
    // With a size of 1000, a length of 900 and padding of 100 add up to the whole, so the payloads
    // end at 900. With no length given, the same padding is taken off 1000 and also leaves 900.
    if (packetLength && packetLength + padding == size)
        areaEnd = length;
    else if (padding <= length)
        areaEnd = length - size_t(padding);
    const bool multiple = lengthFlags & 1;
    int count = 1, payloadLengthType = 0;
    if (multiple) {
        if (!need(1)) return -1;
        // A byte of 0x83 means three payloads, each with a two-byte length (type 2).
        count = b[i] & 0x3F;
        payloadLengthType = (b[i] >> 6) & 3;
        ++i;
    }
    int64_t latest = -1;
    // A stream without a known byte rate, such as video, adds no duration, so its payloads count
    // only up to their start time. At 16000 bytes a second, 4000 bytes last 250 ms.
    auto duration = [&](int stream, uint64_t bytes) -> int64_t {
        auto it = bytesPerSecond.find(stream);
        if (it == bytesPerSecond.end() || it->second == 0) return 0;
        return int64_t(bytes * 1000 / it->second);
    };
    for (int k = 0; k < count; ++k) {
        // From here on a truncated payload ends the loop instead of returning -1, so the ends
        // already found in this packet still count.
        if (!need(1)) break;
        const int stream = b[i++] & 0x7F;
        uint64_t object = 0, offset = 0, replicated = 0;
        if (!var((propertyFlags >> 4) & 3, &object) || !var((propertyFlags >> 2) & 3, &offset) ||
            !var(propertyFlags & 3, &replicated))
            break;
        if (!need(size_t(replicated))) break;
        const unsigned char* rep = b + i;
        i += size_t(replicated);
        uint64_t payload = 0;
        if (multiple) {
            if (!var(payloadLengthType, &payload)) break;
        } else {
            // A single payload carries no length of its own and fills what is left before the
            // padding.
            payload = i <= areaEnd ? areaEnd - i : 0;
        }
        if (!need(size_t(payload))) break;
        // The replicated data starts with the object's full size and then its time in ms, four
        // bytes each. For an object of 3000 bytes, a piece of 1000 at offset 2000 completes it,
        // while one at offset 1000 does not. The duration covers the whole object because the time
        // is that of its first byte.
        if (replicated >= 8) {
            // Only the piece that completes its object counts: a cut-off object is not decoded.
            const uint64_t objectSize = Le(rep, 4);
            if (offset + payload >= objectSize)
                latest = std::max(latest, int64_t(Le(rep + 4, 4)) + duration(stream, objectSize));
        } else if (replicated == 1) {
            // Compressed payloads: sub-payloads one `delta` apart from the time in the offset field.
            const int64_t delta = rep[0];
            size_t j = i, end = i + size_t(payload);
            int64_t at = int64_t(offset);
            // Each sub-payload is a length byte and its data, so j moves on even when the length
            // is 0. From a time of 5000 with a delta of 20, the third one starts at 5040.
            while (j < end) {
                const size_t n = b[j];
                if (j + 1 + n > end) break;
                latest = std::max(latest, at + duration(stream, n));
                at += delta;
                j += 1 + n;
            }
        }
        i += size_t(payload);
    }
    return latest;
}

}  // namespace

bool StartsAsAsf(const unsigned char* p, size_t n) { return n >= 16 && std::memcmp(p, kHeader, 16) == 0; }

int AsfLayout::LengthMs() const {
    // The last payload's end overshoots a whole file by up to a packet's worth of audio; the
    // header's duration overshoots a file cut short. The shorter one is right for both.
    int64_t ms = dataEndMs - prerollMs;
    // With a preroll of 3000, data ending at 13100 gives 10100, and a header value of 10000 brings
    // it down to 10000. Data cut at 8000 gives 5000, which stands. A header value of 0 or less is
    // ignored.
    if (headerMs > 0) ms = std::min(ms, headerMs);
    return int(std::clamp<int64_t>(ms, 0, INT32_MAX));
}

std::optional<AsfLayout> ScanAsf(ByteSource& bytes) {
    const uint64_t size = bytes.Size();
    const unsigned char* h = bytes.At(0, 30);
    if (!h || !StartsAsAsf(h, 30)) return std::nullopt;
    const uint64_t headerSize = Le(h + 16, 8);
    if (headerSize < 30 || headerSize > size || headerSize > (16u << 20)) return std::nullopt;
    const unsigned char* header = bytes.At(0, size_t(headerSize));
    if (!header) return std::nullopt;
    // The pointer from At holds only until the next call, so the walk below uses a copy of its
    // own.
    std::vector<unsigned char> copy(header, header + headerSize);

    AsfLayout layout;
    uint32_t minPacket = 0, maxPacket = 0;
    bool properties = false;
    std::map<int, uint32_t> bytesPerSecond;
    for (uint64_t at = 30; at + 24 <= headerSize;) {
        const unsigned char* o = copy.data() + at;
        const uint64_t n = Le(o + 16, 8);
        // An object smaller than its own 24-byte head could keep the loop from advancing, and one
        // larger than the rest would lead past the copy. What was read before it is kept.
        if (n < 24 || n > headerSize - at) break;
        if (std::memcmp(o, kFileProperties, 16) == 0 && n >= 104) {
            layout.packetsDeclared = Le(o + 56, 8);
            layout.prerollMs = int64_t(std::min<uint64_t>(Le(o + 80, 8), 1u << 30));
            // The play duration is in units of 100 ns and includes the preroll: 130000000 is 13000
            // ms, less a preroll of 3000 leaves 10000.
            const uint64_t play = Le(o + 64, 8) / 10000;
            layout.headerMs = int64_t(std::min<uint64_t>(play, 1ull << 40)) - layout.prerollMs;
            minPacket = uint32_t(Le(o + 92, 4));
            maxPacket = uint32_t(Le(o + 96, 4));
            properties = true;
        } else if (std::memcmp(o, kStreamProperties, 16) == 0 && n >= 78) {
            const int stream = int(Le(o + 72, 2) & 0x7F);
            const uint64_t specific = Le(o + 64, 4);
            // Twelve bytes of format data reach just to the end of the byte rate read at offset 8.
            if (std::memcmp(o + 24, kAudioMedia, 16) == 0 && specific >= 12 && 78 + specific <= n) {
                bytesPerSecond[stream] = uint32_t(Le(o + 78 + 8, 4));
                if (layout.audioStreams++ == 0) {
                    layout.audioFormat = int(Le(o + 78, 2));
                    layout.audioRate = int(std::min<uint64_t>(Le(o + 78 + 4, 4), 1u << 24));
                }
            }
            if (std::memcmp(o + 24, kVideoMedia, 16) == 0) layout.hasVideo = true;
        }
        at += n;
    }
    // Packets of one fixed size are what every writer makes; anything else is the engine's.
    if (!properties || minPacket == 0 || minPacket != maxPacket || minPacket > (1u << 20)) return std::nullopt;
    layout.packetSize = minPacket;

    const unsigned char* d = bytes.At(headerSize, 50);
    if (!d || std::memcmp(d, kData, 16) != 0) return std::nullopt;
    const uint64_t dataSize = Le(d + 16, 8);
    const uint64_t first = headerSize + 50;
    uint64_t dataEnd = size;
    // A size that is too small or runs past the file, as after a cut, is ignored, and the data is
    // taken to reach the end of the file.
    if (dataSize >= 50 && dataSize <= size - headerSize) dataEnd = headerSize + dataSize;
    // The division drops a partial last packet: 9500 bytes in packets of 1000 count as 9.
    layout.packetsPresent = (dataEnd - first) / minPacket;
    if (layout.packetsDeclared && layout.packetsDeclared < layout.packetsPresent)
        layout.packetsPresent = layout.packetsDeclared;
    if (layout.packetsPresent == 0) return std::nullopt;

    int64_t latest = -1;
    const uint64_t from = layout.packetsPresent > kTailPackets ? layout.packetsPresent - kTailPackets : 0;
    for (uint64_t k = from; k < layout.packetsPresent; ++k) {
        const unsigned char* packet = bytes.At(first + k * minPacket, minPacket);
        if (!packet) break;  // cut while being read: what was read counts
        latest = std::max(latest, PacketEnd(packet, minPacket, bytesPerSecond));
    }
    // No payload in the tail gave a time, so there is no length to report.
    if (latest < 0) return std::nullopt;
    layout.dataEndMs = latest;
    return layout;
}

int AsfLayout::DecoderDelaySamples() const {
    // The frame length libavcodec's decoder picks for the rate (WMA 1 has the shorter one up to 32 kHz).
    const bool v1 = audioFormat == 0x0160;
    if (!v1 && audioFormat != 0x0161) return 0;
    if (audioRate <= 0) return 0;
    if (audioRate <= 16000) return 512;
    // At 32000 Hz, WMA 1 gets 1024 here while WMA 2 falls through to 2048.
    if (audioRate <= 22050 || (v1 && audioRate <= 32000)) return 1024;
    return 2048;
}

std::optional<AsfLayout> ScanAsf(const unsigned char* data, size_t size) {
    MemoryBytes bytes(data, size);
    return ScanAsf(bytes);
}

}  // namespace ksr
