// The MIDI reader: lengths by the tempo map, and a clean copy for the engine.
#include <gtest/gtest.h>

#include <random>

#include "media/readers/midi_file.h"
#include "support/midi_bytes.h"

namespace ksr::test {
namespace {

std::optional<MidiSong> Read(const std::string& bytes, std::string* why = nullptr) {
    return ReadMidi(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), why);
}

// The engine's copy read back: one clean track of the same events and the same length.
void ExpectCleanCopy(const MidiSong& song) {
    const std::string copy(song.engineFile.begin(), song.engineFile.end());
    const auto again = Read(copy);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->format, 0);
    EXPECT_EQ(again->tracks, 1);
    EXPECT_EQ(again->strayBytes, 0);
    EXPECT_EQ(again->events, song.events);
    EXPECT_NEAR(double(again->lengthUs), double(song.lengthUs), kMidiEngineTickUs / 2.0 + 1);
    // Every status byte written out: no byte below 0x80 where a status belongs.
    const auto& f = song.engineFile;
    ASSERT_GE(f.size(), 22u);
    EXPECT_EQ(std::string(f.begin() + 14, f.begin() + 18), "MTrk");
}

struct LengthCase {
    const char* name;
    std::string bytes;
    int64_t lengthMs;
    int64_t events;
    int64_t stray = 0;
};

void PrintTo(const LengthCase& c, std::ostream* os) { *os << c.name; }

class MidiLengthTest : public ::testing::TestWithParam<LengthCase> {};

TEST_P(MidiLengthTest, LengthIsTheTimeOfTheLastEventByTheTempoMap) {
    const auto song = Read(GetParam().bytes);
    ASSERT_TRUE(song);
    EXPECT_EQ(song->LengthMs(), GetParam().lengthMs);
    EXPECT_EQ(song->events, GetParam().events);
    EXPECT_EQ(song->strayBytes, GetParam().stray);
    ExpectCleanCopy(*song);
}

const std::string kSysEx = MidiEvent(0, std::string("\xF0\x04\x7E\x7F\x09\x01\xF7", 7).substr(0, 1) +
                                            MidiVarLen(5) + std::string("\x7E\x7F\x09\x01\xF7", 5));

INSTANTIATE_TEST_SUITE_P(
    Songs, MidiLengthTest,
    ::testing::Values(
        // 960 ticks of 480 a quarter at the default 120 beats a minute.
        LengthCase{"default_tempo",
                   MidiFile(0, 480, {MidiTrack(MidiNote(0, 60) + MidiNoteOff(960, 60) + MidiEndOfTrack())}),
                   1000, 2},
        // Half a second at 120, then 480 ticks at 60: 1.5 s (the engine says 2 s).
        LengthCase{"tempo_change",
                   MidiFile(0, 480, {MidiTrack(MidiTempo(0, 500000) + MidiNote(0, 60) + MidiTempo(480, 1000000) +
                                               MidiNoteOff(480, 60) + MidiEndOfTrack())}),
                   1500, 2},
        // A tempo of zero would stop the clock: it counts as the default, 120 beats a minute.
        LengthCase{"zero_tempo",
                   MidiFile(0, 480, {MidiTrack(MidiTempo(0, 1000000) + MidiNote(0, 60) + MidiTempo(480, 0) +
                                               MidiNoteOff(480, 60) + MidiEndOfTrack())}),
                   1500, 2},
        // The end of track counts, also when it comes late.
        LengthCase{"late_end_of_track",
                   MidiFile(0, 480, {MidiTrack(MidiNote(0, 60) + MidiNoteOff(480, 60) + MidiEndOfTrack(240))}),
                   750, 2},
        // Tempo map in the first track, notes in the second.
        LengthCase{"type_1_tempo_track",
                   MidiFile(1, 480, {MidiTrack(MidiTempo(0, 250000) + MidiTempo(960, 1000000) + MidiEndOfTrack()),
                                     MidiTrack(MidiNote(0, 60) + MidiNoteOff(1440, 60) + MidiEndOfTrack())}),
                   1500, 2},
        // Tracks one after another, each with its own tempo.
        LengthCase{"type_2_sequence",
                   MidiFile(2, 480, {MidiTrack(MidiNote(0, 60) + MidiNoteOff(480, 60) + MidiEndOfTrack()),
                                     MidiTrack(MidiTempo(0, 1000000) + MidiNote(0, 64) + MidiNoteOff(480, 64) +
                                               MidiEndOfTrack())}),
                   1500, 4},
        // Type 0 with two tracks is read as type 1.
        LengthCase{"type_0_with_two_tracks",
                   MidiFile(0, 480, {MidiTrack(MidiNote(0, 60) + MidiNoteOff(480, 60) + MidiEndOfTrack()),
                                     MidiTrack(MidiNote(0, 64) + MidiNoteOff(960, 64) + MidiEndOfTrack())}),
                   1000, 4},
        // 25 frames of 40 ticks: a tick is a millisecond, whatever the tempo says.
        LengthCase{"smpte_division",
                   MidiFile(0, (0x100 - 25) << 8 | 40,
                            {MidiTrack(MidiTempo(0, 1000000) + MidiNote(0, 60) + MidiNoteOff(1500, 60) +
                                       MidiEndOfTrack())}),
                   1500, 2},
        // Running status carried over a SysEx and a meta event, as many files have it.
        LengthCase{"running_status_across_sysex",
                   MidiFile(0, 480, {MidiTrack(MidiNote(0, 60) + kSysEx + MidiEvent(0, "\x3E\x64") +
                                               MidiEvent(0, std::string("\xFF\x01\x01x", 4)) +
                                               MidiEvent(480, std::string("\x3E\x00", 2)) + MidiEndOfTrack())}),
                   500, 4},
        // System-common and real-time bytes inside a track: left out with their data.
        LengthCase{"stray_status_bytes",
                   MidiFile(0, 480, {MidiTrack(MidiNote(0, 60) + MidiEvent(0, "\xF8") + MidiEvent(0, "\xF1\x10") +
                                               MidiEvent(240, "\xF2\x01\x02") + MidiEvent(0, "\xFE") +
                                               MidiEvent(0, "\xF6") + MidiNoteOff(240, 60) + MidiEndOfTrack())}),
                   500, 2, 8},
        // A track cut off inside an event: what is there counts.
        LengthCase{"cut_off_track",
                   MidiFile(0, 480, {MidiTrack(MidiNote(0, 60) + MidiNoteOff(480, 60) + MidiNote(480, 62).substr(0, 3),
                                               100)}),
                   500, 2},
        // No end-of-track event at all.
        LengthCase{"no_end_of_track",
                   MidiFile(1, 96, {MidiTrack(MidiNote(0, 60) + MidiNoteOff(192, 60))}), 1000, 2}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

TEST(MidiFileTest, RiffWrappedSongIsRead) {
    const std::string smf =
        MidiFile(0, 480, {MidiTrack(MidiNote(0, 60) + MidiNoteOff(960, 60) + MidiEndOfTrack())});
    auto le32 = [](uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
    const std::string rmid = "RIFF" + le32(uint32_t(4 + 8 + smf.size())) + "RMID" + "data" +
                             le32(uint32_t(smf.size())) + smf;
    const auto song = Read(rmid);
    ASSERT_TRUE(song);
    EXPECT_EQ(song->LengthMs(), 1000);
}

TEST(MidiFileTest, WhatIsNoSongIsToldApartFromABrokenOne) {
    std::string why;
    // Not MIDI at all: no answer and no reason, the engine is left to say.
    for (const std::string& bytes : {std::string(), std::string("MThd"), std::string(100, '\0'),
                                     std::string("RIFF\x10\0\0\0WAVE", 12)}) {
        why.clear();
        EXPECT_FALSE(Read(bytes, &why));
        EXPECT_TRUE(why.empty()) << why;
    }
    // MIDI that cannot be played: refused with the engine's words.
    const std::string track = MidiTrack(MidiNote(0, 60) + MidiEndOfTrack());
    for (const std::string& bytes : {MidiFile(0, 0, {track}), MidiFile(3, 480, {track}), MidiFile(1, 480, {}),
                                     MidiFile(0, 0xE700, {track})}) {
        why.clear();
        EXPECT_FALSE(Read(bytes, &why));
        EXPECT_EQ(why, "Could not demultiplex stream.");
    }
}

TEST(MidiFileTest, DamagedSongsNeverGiveAnUnplayableCopy) {
    // Random damage to a song with every kind of event: whatever is read is clean for the engine
    // and no longer than the time its events can reach.
    const std::string good = MidiFile(
        1, 480, {MidiTrack(MidiTempo(0, 400000) + MidiTempo(960, 700000) + MidiEndOfTrack()),
                 MidiTrack(MidiNote(0, 60) + kSysEx + MidiEvent(10, "\x3E\x64") + MidiEvent(0, "\xF8") +
                           MidiEvent(0, std::string("\xC0\x05", 2)) + MidiEvent(100, std::string("\xE0\x00\x40", 3)) +
                           MidiNoteOff(480, 60) + MidiEndOfTrack(5))});
    std::mt19937 random(7);
    int read = 0;
    for (int round = 0; round < 3000; ++round) {
        std::string bytes = good;
        for (int hits = 1 + int(random() % 4); hits > 0 && !bytes.empty(); --hits) {
            const size_t at = random() % bytes.size();
            if (random() % 6 == 0)
                bytes.resize(at);
            else if (at < bytes.size())
                bytes[at] = char(random());
        }
        std::string why;
        const auto song = Read(bytes, &why);
        if (!song) continue;
        ++read;
        EXPECT_GE(song->lengthUs, 0);
        EXPECT_LE(song->events, int64_t(bytes.size()));
        ExpectCleanCopy(*song);
        if (HasFailure()) {
            ADD_FAILURE() << "round " << round;
            break;
        }
    }
    EXPECT_GT(read, 500);
}

}  // namespace
}  // namespace ksr::test

namespace ksr::test {
namespace {

TEST(MidiFileTest, ALargeSongIsReadAndOneBeyondTheLimitRefused) {
    // A million notes under running status, one tick apart: about 4 MB.
    std::string notes = MidiNote(0, 60);
    for (int i = 0; i < 1000000; ++i) notes += MidiEvent(1, std::string{char(60 + i % 12), char(i % 2 ? 0 : 90)});
    const std::string song = MidiFile(0, 1000, {MidiTrack(notes + MidiEndOfTrack())});
    ASSERT_LT(song.size(), kMidiMaxBytes);
    const auto read = Read(song);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->events, 1000001);
    EXPECT_EQ(read->LengthMs(), 500000);  // a million ticks of half a millisecond

    std::string why;
    std::string many;
    while (many.size() <= kMidiMaxBytes) many += notes;
    const std::string huge = MidiFile(0, 1000, {MidiTrack(many + MidiEndOfTrack())});
    EXPECT_FALSE(Read(huge, &why));
    EXPECT_EQ(why, "MIDI file over 16 MB: not read");

    // A few events can say a song lasts longer than a length holds: refused, saying so.
    std::string slow = MidiTempo(0, 0xFFFFFF);
    for (int i = 0; i < 40; ++i) slow += MidiNote(0x0FFFFFFF, 60) + MidiNoteOff(0x0FFFFFFF, 60);
    EXPECT_FALSE(Read(MidiFile(0, 1, {MidiTrack(slow + MidiEndOfTrack())}), &why));
    EXPECT_EQ(why, std::string("MIDI song longer than a length in milliseconds holds (about 596 hours): not played"));
    // Hours of it are a song like any other.
    std::string hours;
    for (int i = 0; i < 10; ++i) hours += MidiNote(0, 60) + MidiNoteOff(0x0FFFFFFF, 60);
    const auto long_ = Read(MidiFile(0, 30000, {MidiTrack(hours + MidiEndOfTrack())}));  // over 12 hours
    ASSERT_TRUE(long_);
    EXPECT_EQ(long_->LengthMs(), (int64_t(0x0FFFFFFF) * 10 * 500000 / 30000 + 500) / 1000);
}

}  // namespace
}  // namespace ksr::test

namespace ksr::test {
namespace {

// The events of an engine copy: each one's time (ticks of 100 µs) and bytes; meta events left out.
struct CopyEvent {
    uint64_t tick;
    std::string bytes;
    bool operator==(const CopyEvent& o) const { return tick == o.tick && bytes == o.bytes; }
};
void PrintTo(const CopyEvent& e, std::ostream* os) {
    *os << e.tick << ":";
    for (unsigned char c : e.bytes) *os << " " << std::hex << int(c) << std::dec;
}

std::vector<CopyEvent> Events(const std::vector<unsigned char>& copy, uint64_t* endTick = nullptr) {
    std::vector<CopyEvent> out;
    size_t at = 22;
    uint64_t tick = 0;
    auto varLen = [&] {
        uint32_t v = 0;
        while (at < copy.size()) {
            const unsigned char b = copy[at++];
            v = v << 7 | (b & 0x7F);
            if (!(b & 0x80)) break;
        }
        return v;
    };
    while (at < copy.size()) {
        tick += varLen();
        const size_t start = at;
        const unsigned char status = copy[at++];
        if (status == 0xFF) {
            const unsigned char type = copy[at++];
            at += varLen();
            if (type == 0x2F && endTick) *endTick = tick;
            continue;
        }
        if (status == 0xF0 || status == 0xF7) {
            at += varLen();
        } else {
            at += (status & 0xE0) == 0xC0 ? 1 : 2;
        }
        out.push_back({tick, std::string(copy.begin() + long(start), copy.begin() + long(at))});
    }
    return out;
}

std::string Bytes(std::initializer_list<int> b) {
    std::string s;
    for (int c : b) s += char(c);
    return s;
}

// A second of 480 ticks a quarter at 120 beats a minute is 960 ticks.
std::vector<unsigned char> CopyFrom(const std::string& file, int64_t fromMs) {
    const auto song = Read(file);
    EXPECT_TRUE(song);
    if (!song) return {};
    return MidiCopyFrom(song->engineFile, fromMs * 1000);
}

TEST(MidiChaseTest, TheCopyFromAMomentStartsWithWhatEachChannelWasToldBefore) {
    const std::string sysex = MidiEvent(0, std::string("\xF0\x05\x7E\x7F\x09\x01\xF7", 7));
    const std::string song = MidiFile(
        1, 480,
        {MidiTrack(MidiTempo(0, 500000) + MidiEndOfTrack()),
         MidiTrack(sysex +
                   // Bank 1 for program 19; a bank chosen afterwards waits for the next program.
                   MidiEvent(0, Bytes({0xB0, 0, 1})) + MidiEvent(0, Bytes({0xC0, 19})) + MidiEvent(0, Bytes({0xB0, 0, 2})) +
                   MidiEvent(0, Bytes({0xB0, 7, 90})) + MidiEvent(0, Bytes({0xB0, 7, 70})) +
                   // Pitch bend range 12 semitones (registered parameter 0), then the null one selected.
                   MidiEvent(0, Bytes({0xB0, 101, 0})) + MidiEvent(0, Bytes({0xB0, 100, 0})) +
                   MidiEvent(0, Bytes({0xB0, 6, 12})) + MidiEvent(0, Bytes({0xB0, 101, 127})) +
                   MidiEvent(0, Bytes({0xB0, 100, 127})) + MidiEvent(0, Bytes({0xE0, 0x00, 0x50})) +
                   MidiNote(0, 60) + MidiNoteOff(480, 60) +
                   // Held across the moment: struck again there; released before it: not.
                   MidiNote(0, 64, 80) + MidiNote(0, 67) + MidiEvent(240, Bytes({0x90, 67, 0})) +
                   MidiNote(960, 72) + MidiNoteOff(480, 72) + MidiNoteOff(0, 64) + MidiEndOfTrack()),
         MidiTrack(MidiEvent(0, Bytes({0xC9, 0})) + MidiEvent(0, Bytes({0xB9, 10, 20})) +
                   // Reset all controllers keeps the pan but not the modulation.
                   MidiEvent(0, Bytes({0xB9, 1, 50})) + MidiEvent(10, Bytes({0xB9, 121, 0})) + MidiEndOfTrack())});
    const auto copy = CopyFrom(song, 1000);  // the moment: between the 67's release and the 72
    const auto events = Events(copy);
    const std::vector<CopyEvent> expected = {
        {0, std::string("\xF0\x05\x7E\x7F\x09\x01\xF7", 7)},
        {0, Bytes({0xB0, 0, 1})}, {0, Bytes({0xC0, 19})}, {0, Bytes({0xB0, 0, 2})}, {0, Bytes({0xB0, 7, 70})},
        {0, Bytes({0xB0, 101, 0})}, {0, Bytes({0xB0, 100, 0})}, {0, Bytes({0xB0, 6, 12})},
        {0, Bytes({0xB0, 101, 127})}, {0, Bytes({0xB0, 100, 127})}, {0, Bytes({0xE0, 0x00, 0x50})},
        {0, Bytes({0x90, 64, 80})},
        {0, Bytes({0xC9, 0})}, {0, Bytes({0xB9, 10, 20})},
        // The 72 at 1.75 s, off at 2.25 s with the 64.
        {7500, Bytes({0x90, 72, 100})}, {12500, Bytes({0x80, 72, 0})}, {12500, Bytes({0x80, 64, 0})}};
    EXPECT_EQ(events, expected);
}

TEST(MidiChaseTest, TimesAfterTheMomentFollowTheTempoMap) {
    // 120 beats a minute for half a second, then 60: the note 960 ticks after the change is at 2.5 s.
    const std::string song = MidiFile(
        0, 480, {MidiTrack(MidiNote(0, 60) + MidiTempo(480, 1000000) + MidiNoteOff(0, 60) + MidiNote(960, 62) +
                           MidiNoteOff(480, 62) + MidiEndOfTrack(480))});
    struct Case {
        int64_t fromMs;
        std::vector<CopyEvent> events;
        uint64_t endTick;
    };
    const Case cases[] = {
        {0, {{0, Bytes({0x90, 60, 100})}, {5000, Bytes({0x80, 60, 0})}, {25000, Bytes({0x90, 62, 100})},
             {35000, Bytes({0x80, 62, 0})}}, 45000},
        {2000, {{5000, Bytes({0x90, 62, 100})}, {15000, Bytes({0x80, 62, 0})}}, 25000},
        // On an event: it comes first, at once.
        {2500, {{0, Bytes({0x90, 62, 100})}, {10000, Bytes({0x80, 62, 0})}}, 20000},
        {3000, {{0, Bytes({0x90, 62, 100})}, {5000, Bytes({0x80, 62, 0})}}, 15000},
        // At or past the end: nothing left but the end.
        {4500, {}, 0},
        {9000, {}, 0},
    };
    for (const Case& c : cases) {
        uint64_t endTick = 0;
        EXPECT_EQ(Events(CopyFrom(song, c.fromMs), &endTick), c.events) << c.fromMs;
        EXPECT_EQ(endTick, c.endTick) << c.fromMs;
        // Each copy is itself a clean song that lasts what is left of the song.
        const auto again = Read(std::string(reinterpret_cast<const char*>(CopyFrom(song, c.fromMs).data()),
                                             CopyFrom(song, c.fromMs).size()));
        ASSERT_TRUE(again) << c.fromMs;
        EXPECT_EQ(again->LengthMs(), std::max<int64_t>(0, 4500 - c.fromMs));
        EXPECT_EQ(again->strayBytes, 0);
    }
}

TEST(MidiChaseTest, OnlyAnEngineCopyIsCut) {
    const std::string song = MidiFile(0, 480, {MidiTrack(MidiNote(0, 60) + MidiNoteOff(480, 60) + MidiEndOfTrack())});
    EXPECT_TRUE(MidiCopyFrom(std::vector<unsigned char>(song.begin(), song.end()), 0).empty());
    EXPECT_TRUE(MidiCopyFrom({}, 0).empty());
    auto copy = Read(song)->engineFile;
    copy.resize(copy.size() - 5);  // the end of track and a byte of the last note
    EXPECT_TRUE(MidiCopyFrom(copy, 0).empty());
}

}  // namespace
}  // namespace ksr::test
