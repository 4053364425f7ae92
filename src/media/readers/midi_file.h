#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ksr {

class ByteSource;

// A Standard MIDI File (types 0, 1 and 2, plain or in a RIFF RMID wrapper) as read here: its
// true length by the tempo map, and a clean copy for the engine. The engine's MIDI parser spins
// for ever on bytes it does not expect (system-common and real-time status bytes inside a track,
// an event cut off at the end of a track), refuses type 2 and type 0 files with several tracks,
// reads running status after a SysEx wrongly, and times every event by the last tempo of the file.
// The copy has none of that: one track, every status byte written out, one tempo.
struct MidiSong {
    int format = 0;
    int tracks = 0;          // MTrk chunks read
    int division = 0;        // as in the header (SMPTE when the high bit is set)
    int64_t lengthUs = 0;    // time of the last event (end of track included)
    int64_t events = 0;      // channel and SysEx events kept
    int64_t strayBytes = 0;  // bytes left out: stray status and data bytes, broken events
    std::vector<unsigned char> engineFile;

    int LengthMs() const;
};

// The reasons ReadMidi gives: the engine's words for a file it cannot read, and the two bounds.
inline constexpr char kMidiCannotRead[] = "Could not demultiplex stream.";
inline constexpr char kMidiTooLarge[] = "MIDI file over 16 MB: not read";
inline constexpr char kMidiTooLong[] =
    "MIDI song longer than a length in milliseconds holds (about 596 hours): not played";

// Nothing when the bytes are no MIDI file at all; otherwise the song, or one of the reasons
// above in *why when it cannot be played.
std::optional<MidiSong> ReadMidi(ByteSource& bytes, std::string* why);
std::optional<MidiSong> ReadMidi(const unsigned char* data, size_t size, std::string* why);

// The engine copy of a song (as ReadMidi makes it) heard from `fromUs` on: at its time 0 what
// every channel has been told before there (the last program with its bank, controllers,
// registered parameters, pitch bend, pressure, the SysEx messages, the notes still held), then
// the events from there on, their times less fromUs. A synth that starts on it sounds as one that
// played the song up to there. Empty when `engineFile` is no such copy.
std::vector<unsigned char> MidiCopyFrom(const std::vector<unsigned char>& engineFile, int64_t fromUs);

// Larger files are refused rather than read whole into memory: the bound is on the bytes, so a
// song may last as long as its events say, up to what a length in milliseconds holds.
constexpr uint64_t kMidiMaxBytes = 16u << 20;
// Ticks of the engine copy: 5000 a quarter at the default 120 beats a minute, 100 µs each.
constexpr int kMidiEngineDivision = 5000;
constexpr int kMidiEngineTickUs = 100;

}  // namespace ksr
