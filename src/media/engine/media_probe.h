#pragma once
#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

#include "media/readers/mp3_frames.h"

namespace ksr {

enum class MediaKind { Unknown, Mp3, Wav, Midi, Asf, Flac, Ogg, Adts, Aiff };

// What the readers make of a file before the engine sees it. The reader is chosen by the
// file's content (RIFF/WAVE, MThd, ASF, FLAC, Ogg, AIFF, MPEG and ADTS frames), not by its name.
struct MediaProbe {
    MediaKind kind = MediaKind::Unknown;
    // The length the readers found, when they found one; it wins over the engine's.
    std::optional<int> lengthMs;
    // False when the file can be opened from the readers alone (sound only, and the engine takes
    // it as given here); the engine then gets it only to play.
    bool needsEngine = true;
    // What the engine is given: the file itself, the file as a stream, or a private clean copy.
    QByteArray uri;
    // Holds the private copy for as long as the engine may read it.
    std::shared_ptr<void> keepAlive;
    // Where an mp3 without a length header has its frames, for the engine's parser to seek by.
    std::shared_ptr<const Mp3SeekTable> seekTable;
    // Non-empty: the file is refused with this text.
    QString refusal;
    // A MIDI song's clean copy, from which the copy for a start anywhere in it is cut.
    std::shared_ptr<const std::vector<unsigned char>> midiCopy;
};

// path: as the user gave it (bytes, relative to the current directory). Never blocks on a FIFO
// or device, reads through bounded buffers and gives up quickly on content that is not media.
MediaProbe ProbeMedia(const QByteArray& path);

// A private copy of a MIDI song that starts `fromMs` into it, with the state of every channel
// there (see MidiCopyFrom); false when none could be made.
bool MidiCopyAt(const std::vector<unsigned char>& midiCopy, int fromMs, QByteArray* uri,
                std::shared_ptr<void>* keepAlive);

// Private copies larger than this are not made; the engine is then given the file as it is.
constexpr qint64 kMaxEngineCopy = 64ll << 20;

}  // namespace ksr
