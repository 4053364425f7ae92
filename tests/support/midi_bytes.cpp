/*
 * Builds MIDI files as byte strings from the inside out. The event helpers put a variable-length
 * delta before their bytes through MidiEvent, MidiTrack wraps the joined events in a chunk, and
 * MidiFile puts the header before the tracks. Values are not range-checked.
 */
#include "support/midi_bytes.h"

namespace ksr::test {

namespace {
std::string Be32(uint32_t v) {
    return {char(v >> 24), char((v >> 16) & 0xFF), char((v >> 8) & 0xFF), char(v & 0xFF)};
}
}  // namespace

// Puts higher groups of seven bits in front, each marked with 0x80: 200 becomes 0x81 0x48, and 0
// is a single zero byte.
std::string MidiVarLen(uint32_t v) {
    std::string out(1, char(v & 0x7F));
    while (v >>= 7) out.insert(out.begin(), char(0x80 | (v & 0x7F)));
    return out;
}

std::string MidiEvent(uint32_t delta, const std::string& bytes) { return MidiVarLen(delta) + bytes; }

std::string MidiTempo(uint32_t delta, uint32_t us) {
    return MidiEvent(delta, std::string("\xFF\x51\x03", 3) + char(us >> 16) + char((us >> 8) & 0xFF) + char(us & 0xFF));
}

std::string MidiEndOfTrack(uint32_t delta) { return MidiEvent(delta, std::string("\xFF\x2F\x00", 3)); }

std::string MidiNote(uint32_t delta, int key, int velocity, int channel) {
    return MidiEvent(delta, std::string{char(0x90 | channel), char(key), char(velocity)});
}

std::string MidiNoteOff(uint32_t delta, int key, int channel) {
    return MidiEvent(delta, std::string{char(0x80 | channel), char(key), char(0)});
}

std::string MidiTrack(const std::string& events, int64_t declaredSize) {
    // A declared size changes the length field only; the events are still written in full.
    return "MTrk" + Be32(uint32_t(declaredSize < 0 ? int64_t(events.size()) : declaredSize)) + events;
}

std::string MidiFile(int format, int division, const std::vector<std::string>& tracks) {
    std::string out = "MThd" + Be32(6);
    out += char(format >> 8);
    out += char(format & 0xFF);
    out += char(tracks.size() >> 8);
    out += char(tracks.size() & 0xFF);
    out += char((division >> 8) & 0xFF);
    out += char(division & 0xFF);
    for (const std::string& t : tracks) out += t;
    return out;
}

}  // namespace ksr::test
