#include "tags/midi_text.h"

#include <cstdint>
#include <cstring>

namespace ksr {
namespace {

uint32_t Be32(const unsigned char* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }

// A variable-length quantity of at most four bytes; false when it runs past end.
bool ReadVarLen(const unsigned char*& p, const unsigned char* end, uint32_t& value) {
    value = 0;
    for (int i = 0; i < 4; ++i) {
        if (p >= end) return false;
        const unsigned char c = *p++;
        // Seven bits a byte, highest first: 0x81 0x48 gives (1 << 7) | 0x48 = 200.
        value = (value << 7) | (c & 0x7F);
        if (!(c & 0x80)) return true;
    }
    return false;
}

// Data bytes after a channel status byte.
int ChannelDataBytes(unsigned char status) {
    // Program change (0xC0) and channel pressure (0xD0) carry one data byte, the other channel
    // messages two.
    const unsigned char kind = status & 0xF0;
    return (kind == 0xC0 || kind == 0xD0) ? 1 : 2;
}

}  // namespace

MidiText ReadMidiText(const unsigned char* data, size_t size) {
    MidiText out;
    if (size > kMidiTextMaxBytes) size = kMidiTextMaxBytes;
    const unsigned char* p = data;
    const unsigned char* end = data + size;
    // A RIFF RMID wrapper holds the file in its "data" chunk.
    if (size >= 20 && std::memcmp(p, "RIFF", 4) == 0 && std::memcmp(p + 8, "RMID", 4) == 0) p += 20;
    if (end - p < 14 || std::memcmp(p, "MThd", 4) != 0) return out;
    const uint32_t headerLength = Be32(p + 4);
    // At least 14 bytes are left here, so end - p - 8 cannot be negative before the cast.
    if (headerLength < 6 || headerLength > uint32_t(end - p - 8)) return out;
    p += 8 + headerLength;
    // Chunks other than MTrk before the first track are skipped, as readers do.
    while (end - p >= 8 && std::memcmp(p, "MTrk", 4) != 0) {
        const uint32_t length = Be32(p + 4);
        if (length > uint32_t(end - p - 8)) return out;
        p += 8 + length;
    }
    if (end - p < 8) return out;
    const uint32_t trackLength = Be32(p + 4);
    p += 8;
    // A track that claims more than the buffer holds, as when only the head of the file was read,
    // is walked to the buffer's end.
    const unsigned char* trackEnd = trackLength < uint32_t(end - p) ? p + trackLength : end;
    unsigned char running = 0;
    while (p < trackEnd) {
        uint32_t delta = 0;
        if (!ReadVarLen(p, trackEnd, delta) || p >= trackEnd) break;
        unsigned char status = *p;
        if (status & 0x80) {
            ++p;
        } else if (running) {
            // Running status: p stays put, since this byte is already the event's first data byte.
            status = running;
        } else {
            break;
        }
        if (status == 0xFF) {
            if (p >= trackEnd) break;
            const unsigned char type = *p++;
            uint32_t length = 0;
            if (!ReadVarLen(p, trackEnd, length) || length > uint32_t(trackEnd - p)) break;
            const QByteArray bytes(reinterpret_cast<const char*>(p), int(length));
            // The first text of each type that is not blank wins; a blank one leaves the place
            // open for a later event.
            if (type == 0x03 && out.trackName.isEmpty()) out.trackName = bytes.trimmed();
            if (type == 0x01 && out.text.isEmpty()) out.text = bytes.trimmed();
            if (type == 0x02 && out.copyright.isEmpty()) out.copyright = bytes.trimmed();
            if (type == 0x2F) break;
            p += length;
            // Meta and system-exclusive events cancel running status, so a data byte straight
            // after one ends the walk.
            running = 0;
        } else if (status == 0xF0 || status == 0xF7) {
            uint32_t length = 0;
            if (!ReadVarLen(p, trackEnd, length) || length > uint32_t(trackEnd - p)) break;
            p += length;
            running = 0;
        } else if (status >= 0xF0) {
            break;  // system-common bytes have no place in a file's track
        } else {
            const int n = ChannelDataBytes(status);
            if (trackEnd - p < n) break;
            p += n;
            running = status;
        }
    }
    return out;
}

}  // namespace ksr
