// A MIDI file that would make the engine's own parser spin, in a playlist: the window goes on
// answering, the file plays, and the playlist moves on to the next entry.
#include <QElapsedTimer>
#include <QTimer>

#include <fstream>

#include "engine_fixture.h"
#include "support/midi_bytes.h"

namespace ksr::test {
namespace {

using MidiPlayTest = EnginePlayerTest;

TEST_F(MidiPlayTest, AStallingMidiFileLeavesTheWindowAnsweringAndTheNextEntryPlays) {
    // Real-time and system-common status bytes inside the track.
    const std::string midi = dir.file("stall.mid"), next = dir.file("next.wav");
    {
        const std::string bytes = MidiFile(
            1, 480, {MidiTrack(MidiTempo(0, 500000) + MidiEndOfTrack()),
                     MidiTrack(MidiEvent(0, std::string("\xC0\x00", 2)) + MidiNote(0, 72) + MidiEvent(0, "\xF8") +
                               MidiEvent(0, "\xF2\x10\x20") + MidiEvent(0, "\xFE") + MidiNoteOff(480, 72) +
                               MidiEndOfTrack(240))});
        std::ofstream out(midi, std::ios::binary);
        out.write(bytes.data(), std::streamsize(bytes.size()));
    }
    MakeTone(next, AudioFormat::Wav, 784, 1.0);
    StartPlayer(true);
    AddEntries({midi, next});

    // How long the window's event loop goes without turning, the whole time.
    QElapsedTimer sinceTick;
    qint64 longestGap = 0;
    QTimer probe;
    probe.setInterval(10);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        longestGap = std::max(longestGap, sinceTick.restart());
    });
    sinceTick.start();
    probe.start();

    Recorder recorder(pulse());
    ASSERT_TRUE(recorder.start());
    DoubleClickEntry(0);
    ASSERT_EQ(Selected(), 0);
    EXPECT_TRUE(reports.isEmpty()) << Reports();
    EXPECT_EQ(form().TrackBar1->Max(), 750);
    ASSERT_TRUE(WaitUntil([&] { return Selected() == 1; }, 10)) << "stalled on the MIDI entry; " << Reports();
    EXPECT_TRUE(WaitUntil([&] { return engine->Mode() == ModePlaying && engine->Position() > 600; }, 5));
    const Recording r = StopOnceHeard(recorder, {784}, 1, 0.3);
    probe.stop();
    std::cout << "longest pause of the event loop: " << longestGap << " ms\n";

    EXPECT_TRUE(reports.isEmpty()) << Reports();
    const double start = SoundStart(r);
    ASSERT_GE(start, 0) << "nothing was heard";
    const std::vector<ToneRun> runs = ToneRuns(r, {784});
    ASSERT_GE(runs.size(), 1u) << Describe(runs);
    // The MIDI entry sounded before the tone of the next entry.
    EXPECT_LT(start + 0.3, runs.back().from) << Describe(runs);
    EXPECT_GT(Rms(r, start, start + 0.3), 0.005);
    // Generous for a loaded machine: the engine's own parser held it for ever.
    EXPECT_LT(longestGap, 2000);
}

}  // namespace
}  // namespace ksr::test
