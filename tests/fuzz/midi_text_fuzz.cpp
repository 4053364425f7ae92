// The MIDI text reader: any bytes give, at most, texts that lie within them; nothing is read past
// the end or past the bound.
#include "fuzz/fuzz_target.h"

#include "support/midi_bytes.h"
#include "tags/midi_text.h"

namespace ksr::fuzz {

std::vector<QByteArray> Seeds() {
    using namespace ksr::test;
    const auto meta = [](int type, const std::string& text) {
        return MidiEvent(0, std::string{'\xFF', char(type)} + MidiVarLen(uint32_t(text.size())) + text);
    };
    std::vector<QByteArray> seeds;
    seeds.push_back(QByteArray::fromStdString(MidiFile(1, 96, {MidiTrack(meta(3, "Song") + meta(1, "Text") + MidiEndOfTrack()), MidiTrack(meta(3, "Piano"))})));
    seeds.push_back(QByteArray::fromStdString(MidiFile(0, 96, {MidiTrack(MidiNote(0, 60) + MidiEvent(10, std::string("\x40\x00", 2)) + meta(3, "Late"))})));
    seeds.push_back(QByteArray::fromStdString(MidiFile(0, 96, {MidiTrack(meta(3, "Name"), 1000)})));
    return seeds;
}

}  // namespace ksr::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const ksr::MidiText t = ksr::ReadMidiText(data, size);
    const QByteArray all = ksr::fuzz::Bytes(data, size);
    for (const QByteArray* text : {&t.trackName, &t.text, &t.copyright}) {
        KSR_FUZZ_CHECK(size_t(text->size()) <= std::min(size, ksr::kMidiTextMaxBytes));
        // Trimmed, so only its core need be found in the input.
        KSR_FUZZ_CHECK(text->isEmpty() || all.contains(*text));
    }
    return 0;
}
