#pragma once
#include <QByteArray>
#include <cstddef>

namespace ksr {

// The words a Standard MIDI File carries about itself: the first track's name (the song's title
// in a type 1 file) and its first text event. Raw bytes: their encoding is the caller's to decide.
struct MidiText {
    QByteArray trackName;
    QByteArray text;
    QByteArray copyright;
};

// Walks the header and the first track only, within size; a broken or cut event ends the walk
// with what was found before it.
MidiText ReadMidiText(const unsigned char* data, size_t size);

// Only the head of a file is read for its text.
constexpr size_t kMidiTextMaxBytes = 1u << 20;

}  // namespace ksr
