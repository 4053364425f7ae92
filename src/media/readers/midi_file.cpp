#include "media/readers/midi_file.h"

#include "media/readers/byte_source.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace ksr {

namespace {

constexpr char kCannotRead[] = "Could not demultiplex stream.";
constexpr uint32_t kDefaultTempo = 500000;  // µs a quarter
constexpr int kMaxTracks = 4096;

uint32_t Be32(const unsigned char* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}
uint16_t Be16(const unsigned char* p) { return uint16_t(p[0] << 8 | p[1]); }
uint32_t Le32(const unsigned char* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// Kept small: a large song has millions of them. Events are kept in file order.
struct Event {
    uint64_t tick;      // within its track
    uint32_t data;      // where its data bytes are in the song
    uint32_t length;    // of the data bytes
    uint32_t tempo;     // µs a quarter, for a tempo change (status 0)
    int32_t track;
    unsigned char status;
};

struct Track {
    uint64_t endTick = 0;  // of its last event, end of track included
};

// Reads a variable-length number (at most four bytes); false when cut off or too long.
bool VarLen(const unsigned char* p, size_t size, size_t* at, uint32_t* out) {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) {
        if (*at >= size) return false;
        const unsigned char b = p[(*at)++];
        v = (v << 7) | (b & 0x7F);
        if (!(b & 0x80)) {
            *out = v;
            return true;
        }
    }
    return false;
}

// Walks one track; appends its events and tempo changes.
Track ReadTrack(const unsigned char* song, size_t start, size_t size, int index, std::vector<Event>* events,
                int64_t* stray) {
    const unsigned char* p = song + start;
    Track track;
    size_t at = 0;
    uint64_t tick = 0;
    unsigned char running = 0;
    while (at < size) {
        uint32_t delta = 0;
        if (!VarLen(p, size, &at, &delta)) {
            *stray += int64_t(size - at);
            break;
        }
        tick += delta;
        if (at >= size) break;
        unsigned char status = p[at];
        if (status < 0x80) {
            if (!running) {  // data with no status to belong to
                ++*stray;
                ++at;
                continue;
            }
            status = running;
        } else {
            ++at;
        }
        if (status < 0xF0) {
            const size_t n = (status & 0xE0) == 0xC0 ? 1 : 2;
            if (at + n > size) {
                *stray += int64_t(size - at);
                break;
            }
            bool clean = true;
            for (size_t i = 0; i < n; ++i) clean = clean && p[at + i] < 0x80;
            if (!clean) {  // a status byte where data belongs: drop the broken event
                ++*stray;
                continue;
            }
            running = status;
            events->push_back(Event{tick, uint32_t(start + at), uint32_t(n), 0, index, status});
            at += n;
            track.endTick = tick;
            continue;
        }
        if (status == 0xF0 || status == 0xF7) {
            uint32_t n = 0;
            if (!VarLen(p, size, &at, &n) || n > size - at) {
                *stray += int64_t(size - at);
                break;
            }
            events->push_back(Event{tick, uint32_t(start + at), n, 0, index, status});
            at += n;
            track.endTick = tick;
            continue;
        }
        if (status == 0xFF) {
            if (at >= size) break;
            const unsigned char type = p[at++];
            uint32_t n = 0;
            if (!VarLen(p, size, &at, &n) || n > size - at) {
                *stray += int64_t(size - at);
                break;
            }
            track.endTick = tick;
            if (type == 0x51 && n >= 3) {
                const uint32_t tempo = uint32_t(p[at]) << 16 | uint32_t(p[at + 1]) << 8 | p[at + 2];
                events->push_back(Event{tick, 0, 0, tempo ? tempo : kDefaultTempo, index, 0});
            }
            at += n;
            if (type == 0x2F) break;
            continue;
        }
        // System-common and real-time bytes do not belong in a file: leave them and their data out.
        const size_t n = (status == 0xF2) ? 2 : (status == 0xF1 || status == 0xF3) ? 1 : 0;
        size_t skipped = 1;
        for (size_t i = 0; i < n && at < size && p[at] < 0x80; ++i, ++at) ++skipped;
        *stray += int64_t(skipped);
    }
    return track;
}

void PutVarLen(std::vector<unsigned char>* out, uint32_t v) {
    unsigned char buf[4];
    int n = 0;
    buf[n++] = v & 0x7F;
    while ((v >>= 7) && n < 4) buf[n++] = 0x80 | (v & 0x7F);
    while (n) out->push_back(buf[--n]);
}

void Put32(std::vector<unsigned char>* out, uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) out->push_back(static_cast<unsigned char>(v >> s));
}

// Microseconds of a tick under the tempo changes of `tempi` (sorted by tick).
class TempoMap {
public:
    TempoMap(int division, std::vector<std::pair<uint64_t, uint32_t>> tempi) : division_(division) {
        if (division & 0x8000) {
            // SMPTE: frames a second and ticks a frame; tempo changes mean nothing.
            const int fps = -int(int8_t(division >> 8));
            const int perFrame = division & 0xFF;
            const double frameRate = fps == 29 ? 30000.0 / 1001.0 : double(fps);
            smpteUs_ = 1e6 / (frameRate * std::max(perFrame, 1));
            return;
        }
        std::stable_sort(tempi.begin(), tempi.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        uint64_t lastTick = 0;
        uint32_t tempo = kDefaultTempo;
        double us = 0;
        for (const auto& [tick, t] : tempi) {
            us += double(tick - lastTick) * tempo / division_;
            points_.push_back({tick, us, t});
            lastTick = tick;
            tempo = t;
        }
    }
    double Us(uint64_t tick) const {
        if (smpteUs_ > 0) return double(tick) * smpteUs_;
        // The last change at or before the tick.
        auto it = std::upper_bound(points_.begin(), points_.end(), tick,
                                   [](uint64_t t, const Point& p) { return t < p.tick; });
        if (it == points_.begin()) return double(tick) * kDefaultTempo / division_;
        --it;
        return it->us + double(tick - it->tick) * it->tempo / division_;
    }

private:
    struct Point {
        uint64_t tick;
        double us;
        uint32_t tempo;
    };
    int division_;
    double smpteUs_ = 0;
    std::vector<Point> points_;
};

}  // namespace

int MidiSong::LengthMs() const {
    return int(std::min<int64_t>((lengthUs + 500) / 1000, INT32_MAX));
}

std::optional<MidiSong> ReadMidi(ByteSource& bytes, std::string* why) {
    const uint64_t fileSize = bytes.Size();
    const unsigned char* head = bytes.At(0, 12);
    if (!head) head = bytes.At(0, 8);
    if (!head) return std::nullopt;
    uint64_t start = 0, size = fileSize;
    if (std::memcmp(head, "RIFF", 4) == 0) {
        // RMID: the song is the body of the "data" chunk.
        if (fileSize < 12 || std::memcmp(head + 8, "RMID", 4) != 0) return std::nullopt;
        uint64_t pos = 12;
        bool found = false;
        for (int i = 0; i < 64 && pos + 8 <= fileSize; ++i) {
            const unsigned char* c = bytes.At(pos, 8);
            if (!c) return std::nullopt;
            const uint64_t n = Le32(c + 4);
            if (std::memcmp(c, "data", 4) == 0) {
                start = pos + 8;
                size = std::min(n, fileSize - start);
                found = true;
                break;
            }
            pos += 8 + n + (n & 1);
        }
        if (!found) return std::nullopt;
    }
    const unsigned char* mthd = bytes.At(start, 14);
    if (!mthd || std::memcmp(mthd, "MThd", 4) != 0) return std::nullopt;
    auto refuse = [&]() -> std::optional<MidiSong> {
        if (why) *why = kCannotRead;
        return std::nullopt;
    };
    if (size > kMidiMaxBytes) return refuse();
    const uint32_t headerSize = Be32(mthd + 4);
    if (headerSize < 6 || headerSize > size - 8) return refuse();
    MidiSong song;
    song.format = Be16(mthd + 8);
    song.division = Be16(mthd + 12);
    if (song.format > 2 || song.division == 0 || (!(song.division & 0x8000) ? false : (song.division & 0xFF) == 0))
        return refuse();

    const unsigned char* all = bytes.At(start, size_t(size));
    if (!all) return refuse();  // the file got shorter while being read
    std::vector<unsigned char> copy(all, all + size);  // the window moves on other reads
    const unsigned char* p = copy.data();

    std::vector<Event> events;
    std::vector<Track> tracks;
    uint64_t pos = 8 + uint64_t(headerSize);
    while (pos + 8 <= size && int(tracks.size()) < kMaxTracks) {
        const uint64_t n = std::min<uint64_t>(Be32(p + pos + 4), size - pos - 8);
        if (std::memcmp(p + pos, "MTrk", 4) == 0)
            tracks.push_back(ReadTrack(p, size_t(pos + 8), size_t(n), int(tracks.size()), &events, &song.strayBytes));
        pos += 8 + n;
    }
    if (tracks.empty()) return refuse();
    song.tracks = int(tracks.size());

    // Times: types 0 and 1 share one tempo map across all tracks; type 2 plays its tracks one
    // after another, each with a tempo map of its own.
    std::vector<double> eventUs(events.size());
    double lengthUs = 0;
    if (song.format != 2) {
        std::vector<std::pair<uint64_t, uint32_t>> tempi;
        for (const Event& e : events)
            if (e.status == 0) tempi.push_back({e.tick, e.tempo});
        const TempoMap map(song.division, std::move(tempi));
        for (size_t i = 0; i < events.size(); ++i) eventUs[i] = map.Us(events[i].tick);
        for (const Track& t : tracks) lengthUs = std::max(lengthUs, map.Us(t.endTick));
    } else {
        std::vector<std::vector<size_t>> byTrack(tracks.size());
        for (size_t i = 0; i < events.size(); ++i) byTrack[size_t(events[i].track)].push_back(i);
        double offset = 0;
        for (size_t k = 0; k < tracks.size(); ++k) {
            std::vector<std::pair<uint64_t, uint32_t>> tempi;
            for (size_t i : byTrack[k])
                if (events[i].status == 0) tempi.push_back({events[i].tick, events[i].tempo});
            const TempoMap map(song.division, std::move(tempi));
            for (size_t i : byTrack[k]) eventUs[i] = offset + map.Us(events[i].tick);
            offset += map.Us(tracks[k].endTick);
        }
        lengthUs = offset;
    }
    // Beyond what a length in milliseconds can say, the tempo map is nonsense.
    if (!(lengthUs < double(INT32_MAX) * 1000.0)) return refuse();
    song.lengthUs = int64_t(std::llround(lengthUs));

    // The engine's copy: type 0, one tempo, events in time order with their status written out.
    std::vector<size_t> playing;
    for (size_t i = 0; i < events.size(); ++i)
        if (events[i].status != 0) playing.push_back(i);
    std::stable_sort(playing.begin(), playing.end(), [&](size_t a, size_t b) {
        if (eventUs[a] != eventUs[b]) return eventUs[a] < eventUs[b];
        return a < b;
    });
    song.events = int64_t(playing.size());
    std::vector<unsigned char> body;
    uint64_t lastTick = 0;
    auto advanceTo = [&](uint64_t tick) {
        uint64_t delta = tick - lastTick;
        // A delta wider than a variable-length number can hold is carried by empty text events.
        constexpr uint64_t kMaxDelta = 0x0FFFFFFF;
        while (delta > kMaxDelta) {
            PutVarLen(&body, uint32_t(kMaxDelta));
            body.insert(body.end(), {0xFF, 0x01, 0x00});
            delta -= kMaxDelta;
        }
        PutVarLen(&body, uint32_t(delta));
        lastTick = tick;
    };
    auto tickOf = [](double us) { return uint64_t(std::llround(std::max(0.0, us) / kMidiEngineTickUs)); };
    advanceTo(0);
    body.insert(body.end(), {0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20});  // 500000 µs a quarter
    for (size_t i : playing) {
        advanceTo(std::max(lastTick, tickOf(eventUs[i])));
        const Event& e = events[i];
        body.push_back(e.status);
        if (e.status == 0xF0 || e.status == 0xF7) PutVarLen(&body, e.length);
        body.insert(body.end(), p + e.data, p + e.data + e.length);
    }
    advanceTo(std::max(lastTick, tickOf(lengthUs)));
    body.insert(body.end(), {0xFF, 0x2F, 0x00});

    auto& out = song.engineFile;
    out = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1,
           static_cast<unsigned char>(kMidiEngineDivision >> 8), static_cast<unsigned char>(kMidiEngineDivision & 0xFF),
           'M', 'T', 'r', 'k'};
    Put32(&out, uint32_t(body.size()));
    out.insert(out.end(), body.begin(), body.end());
    return song;
}

std::optional<MidiSong> ReadMidi(const unsigned char* data, size_t size, std::string* why) {
    MemoryBytes bytes(data, size);
    return ReadMidi(bytes, why);
}

}  // namespace ksr
