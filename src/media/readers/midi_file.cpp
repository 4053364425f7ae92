#include "media/readers/midi_file.h"

#include "media/readers/byte_source.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <map>
#include <cmath>
#include <cstring>

namespace ksr {

namespace {

constexpr const char* kCannotRead = kMidiCannotRead;
constexpr uint32_t kDefaultTempo = 500000;  // µs a quarter
constexpr int kMaxTracks = 4096;
constexpr const char* kTooLarge = kMidiTooLarge;
constexpr const char* kTooLong = kMidiTooLong;

uint32_t Be32(const unsigned char* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}
uint16_t Be16(const unsigned char* p) { return uint16_t(p[0] << 8 | p[1]); }
uint32_t Le32(const unsigned char* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// Kept small: a large song has millions of them. Events are kept in file order.
struct Event {
    uint64_t tick;      // within its track; once timed, the tick of the engine copy
    uint32_t data;      // where its data bytes are in the song; a tempo change's µs a quarter
    uint32_t length;    // of the data bytes
    uint16_t track;
    unsigned char status;  // 0: a tempo change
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
            events->push_back(Event{tick, uint32_t(start + at), uint32_t(n), uint16_t(index), status});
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
            events->push_back(Event{tick, uint32_t(start + at), n, uint16_t(index), status});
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
                events->push_back(Event{tick, tempo ? tempo : kDefaultTempo, 0, uint16_t(index), 0});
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

// Writes the delta from *lastTick to tick; a delta wider than a variable-length number can hold
// is carried by empty text events.
void AdvanceTo(std::vector<unsigned char>* body, uint64_t* lastTick, uint64_t tick) {
    uint64_t delta = tick - *lastTick;
    constexpr uint64_t kMaxDelta = 0x0FFFFFFF;
    while (delta > kMaxDelta) {
        PutVarLen(body, uint32_t(kMaxDelta));
        body->insert(body->end(), {0xFF, 0x01, 0x00});
        delta -= kMaxDelta;
    }
    PutVarLen(body, uint32_t(delta));
    *lastTick = tick;
}

// The engine copy around a track body: type 0, one track, 500000 µs a quarter.
std::vector<unsigned char> EngineFile(const std::vector<unsigned char>& body) {
    std::vector<unsigned char> out = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1,
                                      static_cast<unsigned char>(kMidiEngineDivision >> 8),
                                      static_cast<unsigned char>(kMidiEngineDivision & 0xFF), 'M', 'T', 'r', 'k'};
    Put32(&out, uint32_t(body.size() + 7));
    out.insert(out.end(), {0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20});
    out.insert(out.end(), body.begin(), body.end());
    return out;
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
    auto refuse = [&](const char* reason = kCannotRead) -> std::optional<MidiSong> {
        if (why) *why = reason;
        return std::nullopt;
    };
    if (size > kMidiMaxBytes) return refuse(kTooLarge);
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
    // after another, each with a tempo map of its own. Each event's tick becomes the copy's.
    auto tickOf = [](double us) { return uint64_t(std::llround(std::max(0.0, us) / kMidiEngineTickUs)); };
    constexpr double kLongestUs = double(INT32_MAX) * 1000.0;
    double lengthUs = 0;
    if (song.format != 2) {
        std::vector<std::pair<uint64_t, uint32_t>> tempi;
        for (const Event& e : events)
            if (e.status == 0) tempi.push_back({e.tick, e.data});
        const TempoMap map(song.division, std::move(tempi));
        for (const Track& t : tracks) lengthUs = std::max(lengthUs, map.Us(t.endTick));
        if (!(lengthUs < kLongestUs)) return refuse(kTooLong);
        for (Event& e : events) e.tick = tickOf(map.Us(e.tick));
    } else {
        std::vector<std::vector<uint32_t>> byTrack(tracks.size());
        for (size_t i = 0; i < events.size(); ++i) byTrack[events[i].track].push_back(uint32_t(i));
        double offset = 0;
        for (size_t k = 0; k < tracks.size(); ++k) {
            std::vector<std::pair<uint64_t, uint32_t>> tempi;
            for (uint32_t i : byTrack[k])
                if (events[i].status == 0) tempi.push_back({events[i].tick, events[i].data});
            const TempoMap map(song.division, std::move(tempi));
            const double trackUs = map.Us(tracks[k].endTick);
            if (!(offset + trackUs < kLongestUs)) return refuse(kTooLong);
            for (uint32_t i : byTrack[k]) events[i].tick = tickOf(offset + map.Us(events[i].tick));
            offset += trackUs;
        }
        lengthUs = offset;
    }
    song.lengthUs = int64_t(std::llround(lengthUs));

    // The engine's copy: type 0, one tempo, events in time order with their status written out.
    std::vector<uint32_t> playing;
    for (size_t i = 0; i < events.size(); ++i)
        if (events[i].status != 0) playing.push_back(uint32_t(i));
    std::stable_sort(playing.begin(), playing.end(),
                     [&](uint32_t a, uint32_t b) { return events[a].tick < events[b].tick; });
    song.events = int64_t(playing.size());
    std::vector<unsigned char> body;
    uint64_t lastTick = 0;
    for (uint32_t i : playing) {
        const Event& e = events[i];
        AdvanceTo(&body, &lastTick, e.tick);
        body.push_back(e.status);
        if (e.status == 0xF0 || e.status == 0xF7) PutVarLen(&body, e.length);
        body.insert(body.end(), p + e.data, p + e.data + e.length);
    }
    AdvanceTo(&body, &lastTick, std::max(lastTick, tickOf(lengthUs)));
    body.insert(body.end(), {0xFF, 0x2F, 0x00});
    song.engineFile = EngineFile(body);
    return song;
}

std::optional<MidiSong> ReadMidi(const unsigned char* data, size_t size, std::string* why) {
    MemoryBytes bytes(data, size);
    return ReadMidi(bytes, why);
}

namespace {

// What a channel has been told up to a moment, as far as it outlasts the moment: -1 is never.
struct ChannelState {
    bool touched = false;
    int16_t cc[128];
    int16_t program = -1, bankMsbAtProgram = -1, bankLsbAtProgram = -1;
    int32_t bend = -1;
    int16_t pressure = -1;
    // The parameter that data entry goes to (registered or not), and what each one was set to.
    int16_t selected[4] = {-1, -1, -1, -1};  // RPN MSB, LSB, NRPN MSB, LSB
    bool nrpnSelected = false;
    std::map<uint32_t, std::array<int16_t, 2>> parameters;
    unsigned char held[128] = {};  // velocity of each note still held, 0 for none

    ChannelState() { std::fill(std::begin(cc), std::end(cc), int16_t(-1)); }

    // The parameter data entry goes to now; nothing while none (or the null one) is selected.
    std::optional<uint32_t> Selected() const {
        const int k = nrpnSelected ? 2 : 0;
        if (selected[k] < 0 || selected[k + 1] < 0 || (selected[k] == 127 && selected[k + 1] == 127))
            return std::nullopt;
        return uint32_t(nrpnSelected) << 14 | uint32_t(selected[k]) << 7 | uint32_t(selected[k + 1]);
    }

    void Take(unsigned char status, const unsigned char* d) {
        touched = true;
        switch (status & 0xF0) {
            case 0x80: held[d[0]] = 0; break;
            case 0x90: held[d[0]] = d[1]; break;
            case 0xC0:
                program = d[0];
                bankMsbAtProgram = cc[0];
                bankLsbAtProgram = cc[32];
                break;
            case 0xD0: pressure = d[0]; break;
            case 0xE0: bend = d[0] | d[1] << 7; break;
            case 0xB0: Controller(d[0], d[1]); break;
            default: break;  // polyphonic pressure lasts no longer than its note
        }
    }

    void Controller(int n, int v) {
        switch (n) {
            case 101: selected[0] = int16_t(v), nrpnSelected = false; return;
            case 100: selected[1] = int16_t(v), nrpnSelected = false; return;
            case 99: selected[2] = int16_t(v), nrpnSelected = true; return;
            case 98: selected[3] = int16_t(v), nrpnSelected = true; return;
            case 6:
            case 38:
                if (const auto p = Selected()) {
                    auto it = parameters.try_emplace(*p, std::array<int16_t, 2>{-1, -1}).first;
                    it->second[n == 6 ? 0 : 1] = int16_t(v);
                }
                return;
            case 96:
            case 97:
                if (const auto p = Selected()) {
                    auto it = parameters.try_emplace(*p, std::array<int16_t, 2>{0, -1}).first;
                    it->second[0] = int16_t(std::clamp(std::max<int>(it->second[0], 0) + (n == 96 ? 1 : -1), 0, 127));
                }
                return;
            case 121:  // reset all controllers: not the volume, pan, bank nor effect depths
                for (int i = 0; i < 120; ++i)
                    if (i != 0 && i != 32 && i != 7 && i != 10 && !(i >= 91 && i <= 95)) cc[i] = -1;
                bend = -1;
                pressure = -1;
                std::fill(std::begin(selected), std::end(selected), int16_t(-1));
                return;
            case 120:
            case 123:
            case 124:
            case 125:
            case 126:
            case 127: std::fill(std::begin(held), std::end(held), 0); return;
            default:
                if (n < 120) cc[n] = int16_t(v);
                return;
        }
    }

    // The state as events at one moment, for a synth that has been told nothing yet.
    void Emit(int channel, std::vector<unsigned char>* out) const {
        auto put = [&](std::initializer_list<int> bytes) {
            out->push_back(0);  // no delta: all of it at the start
            for (int b : bytes) out->push_back(static_cast<unsigned char>(b));
        };
        const int b = 0xB0 | channel;
        if (program >= 0) {
            if (bankMsbAtProgram >= 0) put({b, 0, bankMsbAtProgram});
            if (bankLsbAtProgram >= 0) put({b, 32, bankLsbAtProgram});
            put({0xC0 | channel, program});
        }
        for (int n = 0; n < 120; ++n)
            if (cc[n] >= 0) put({b, n, cc[n]});
        for (const auto& [key, value] : parameters) {
            const bool nrpn = key >> 14;
            put({b, nrpn ? 99 : 101, int(key >> 7 & 0x7F)});
            put({b, nrpn ? 98 : 100, int(key & 0x7F)});
            if (value[0] >= 0) put({b, 6, value[0]});
            if (value[1] >= 0) put({b, 38, value[1]});
        }
        const int k = nrpnSelected ? 2 : 0;
        if (selected[k] >= 0) put({b, nrpnSelected ? 99 : 101, selected[k]});
        if (selected[k + 1] >= 0) put({b, nrpnSelected ? 98 : 100, selected[k + 1]});
        if (bend >= 0) put({0xE0 | channel, bend & 0x7F, bend >> 7});
        if (pressure >= 0) put({0xD0 | channel, pressure});
        // Notes held across the moment sound again from it: a seek is heard where it lands.
        for (int key = 0; key < 128; ++key)
            if (held[key]) put({0x90 | channel, key, held[key]});
    }
};

}  // namespace

std::vector<unsigned char> MidiCopyFrom(const std::vector<unsigned char>& engineFile, int64_t fromUs) {
    const unsigned char* f = engineFile.data();
    if (engineFile.size() < 22 || std::memcmp(f, "MThd", 4) != 0 || std::memcmp(f + 14, "MTrk", 4) != 0 ||
        Be16(f + 12) != kMidiEngineDivision)
        return {};
    const size_t end = size_t(std::min<uint64_t>(engineFile.size(), 22 + uint64_t(Be32(f + 18))));
    const uint64_t from = fromUs <= 0 ? 0 : (uint64_t(fromUs) + kMidiEngineTickUs / 2) / kMidiEngineTickUs;
    std::array<ChannelState, 16> channels;
    std::vector<unsigned char> before;  // SysEx messages before the moment, as they stand
    std::vector<unsigned char> body;
    uint64_t tick = 0, lastTick = from, endTick = 0;
    size_t at = 22;
    while (at < end) {
        uint32_t delta = 0;
        if (!VarLen(f, end, &at, &delta) || at >= end) return {};
        tick += delta;
        const size_t eventAt = at;
        const unsigned char status = f[at++];
        if (status == 0xFF) {
            uint32_t n = 0;
            if (at >= end) return {};
            const unsigned char type = f[at++];
            if (!VarLen(f, end, &at, &n) || n > end - at) return {};
            at += n;
            if (type == 0x2F) {
                endTick = tick;
                break;
            }
            continue;  // the tempo is the copy's own; empty texts only carry time
        }
        if (status == 0xF0 || status == 0xF7) {
            uint32_t n = 0;
            if (!VarLen(f, end, &at, &n) || n > end - at) return {};
            at += n;
        } else if (status >= 0x80 && status < 0xF0) {
            const size_t n = (status & 0xE0) == 0xC0 ? 1 : 2;
            if (n > end - at) return {};
            for (size_t i = 0; i < n; ++i)
                if (f[at + i] >= 0x80) return {};
            if (tick < from) channels[status & 0x0F].Take(status, f + at);
            at += n;
        } else {
            return {};
        }
        if (tick < from) {
            if (status >= 0xF0) {
                before.push_back(0);
                before.insert(before.end(), f + eventAt, f + at);
            }
            continue;
        }
        AdvanceTo(&body, &lastTick, tick);
        body.insert(body.end(), f + eventAt, f + at);
    }
    std::vector<unsigned char> out = std::move(before);
    for (int c = 0; c < 16; ++c)
        if (channels[size_t(c)].touched) channels[size_t(c)].Emit(c, &out);
    // The first event from the moment on comes its distance from the moment after the state.
    out.insert(out.end(), body.begin(), body.end());
    AdvanceTo(&out, &lastTick, std::max(lastTick, endTick));
    out.insert(out.end(), {0xFF, 0x2F, 0x00});
    return EngineFile(out);
}

}  // namespace ksr
