#pragma once
// Standard MIDI Files written byte by byte, for tests of the MIDI reader.
#include <cstdint>
#include <string>
#include <vector>

namespace ksr::test {

// A variable-length number.
std::string MidiVarLen(uint32_t v);
// One event: delta time and the bytes as they stand (status written out or left to run on).
std::string MidiEvent(uint32_t delta, const std::string& bytes);
std::string MidiTempo(uint32_t delta, uint32_t usPerQuarter);
std::string MidiEndOfTrack(uint32_t delta = 0);
std::string MidiNote(uint32_t delta, int key, int velocity = 100, int channel = 0);  // 0x9n
std::string MidiNoteOff(uint32_t delta, int key, int channel = 0);                   // 0x8n
// An MTrk chunk around the events; declaredSize < 0: their true size.
std::string MidiTrack(const std::string& events, int64_t declaredSize = -1);
// MThd and the tracks.
std::string MidiFile(int format, int division, const std::vector<std::string>& tracks);

}  // namespace ksr::test
