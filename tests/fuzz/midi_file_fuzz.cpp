// The MIDI reader: a song only from a MIDI file, its counts within the bytes; the clean copy made
// for the engine is itself a plain MIDI file (one track, one tempo, nothing stray) that reads back
// as the same song, and so is a copy cut anywhere in it; a refusal says why.
#include "fuzz/fuzz_target.h"

#include <QFile>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "media/readers/byte_source.h"
#include "media/readers/midi_file.h"
#include "support/media_maker.h"

namespace ksr::fuzz {

std::vector<QByteArray> Seeds() {
    test::TempDir dir;
    std::vector<QByteArray> seeds;
    const std::string notes = dir.file("notes.mid");
    test::MakeMidi(notes, {60, 64, 67, 72}, 250);
    seeds.push_back(ReadFileBytes(notes));
    const std::string organ = dir.file("organ.mid");
    test::MakeMidi(organ, {69}, 1000, 19);
    seeds.push_back(ReadFileBytes(organ));
    // In a RIFF RMID wrapper, and cut inside its track.
    const QByteArray smf = seeds[0];
    QByteArray rmid = "RIFF" + QByteArray(4, '\0') + "RMIDdata";
    for (int i = 0; i < 4; ++i) rmid += char((smf.size() >> (8 * i)) & 0xFF);
    rmid += smf;
    seeds.push_back(rmid);
    seeds.push_back(smf.left(smf.size() - 5));
    return seeds;
}

}  // namespace ksr::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace ksr;
    std::string why;
    const std::optional<MidiSong> song = ReadMidi(data, size, &why);

    const QString path = fuzz::WriteScratch(QStringLiteral("input.mid"), fuzz::Bytes(data, size));
    std::string whyFile;
    const std::unique_ptr<FileBytes> file = FileBytes::Open(QFile::encodeName(path));
    KSR_FUZZ_CHECK(file != nullptr);
    const std::optional<MidiSong> fromFile = ReadMidi(*file, &whyFile);
    KSR_FUZZ_CHECK(fromFile.has_value() == song.has_value() && whyFile == why);
    if (!song) return 0;
    KSR_FUZZ_CHECK(why.empty());
    KSR_FUZZ_CHECK(fromFile->engineFile == song->engineFile && fromFile->lengthUs == song->lengthUs);

    KSR_FUZZ_CHECK(song->format >= 0 && song->format <= 2 && song->tracks >= 1);
    KSR_FUZZ_CHECK(song->lengthUs >= 0 && song->LengthMs() >= 0);
    // Every event kept and every byte left out came from the file.
    KSR_FUZZ_CHECK(song->events >= 0 && song->strayBytes >= 0 && uint64_t(song->strayBytes) <= size);
    KSR_FUZZ_CHECK(uint64_t(song->events) <= size);

    std::string copyWhy;
    const std::optional<MidiSong> copy = ReadMidi(song->engineFile.data(), song->engineFile.size(), &copyWhy);
    KSR_FUZZ_CHECK(copy.has_value());
    KSR_FUZZ_CHECK(copy->format == 0 && copy->tracks == 1 && copy->division == kMidiEngineDivision);
    KSR_FUZZ_CHECK(copy->strayBytes == 0 && copy->events == song->events);
    // One tempo and ticks of 100 µs: the copy's length is the song's to within a tick.
    KSR_FUZZ_CHECK(std::abs(copy->lengthUs - song->lengthUs) < kMidiEngineTickUs);

    // Cut anywhere, the copy is still one clean track: the state chased to its start, then what
    // is left of the song, as long as what is left.
    for (const int64_t fromUs : {int64_t(0), song->lengthUs / 3, song->lengthUs - 1, song->lengthUs + 1000}) {
        const std::vector<unsigned char> cut = MidiCopyFrom(song->engineFile, fromUs);
        KSR_FUZZ_CHECK(!cut.empty());
        const std::optional<MidiSong> rest = ReadMidi(cut.data(), cut.size(), &copyWhy);
        KSR_FUZZ_CHECK(rest.has_value());
        KSR_FUZZ_CHECK(rest->format == 0 && rest->tracks == 1 && rest->strayBytes == 0);
        const int64_t left = std::max<int64_t>(0, song->lengthUs - fromUs);
        KSR_FUZZ_CHECK(std::abs(rest->lengthUs - left) <= kMidiEngineTickUs);
        if (fromUs == 0) KSR_FUZZ_CHECK(rest->events == song->events);
    }
    return 0;
}
