#pragma once
#include <QByteArray>

#include <cstddef>
#include <cstdint>

namespace ksr {

class ByteSource;

// What a file's first bytes say it is, by its signature alone (never by its name). Cheap: no
// more than the head of the file and a few frame headers are read, so the program can decide
// what a drop or an argument adds without the media engine.
enum class SniffedMedia { None, Mp3, Wav, Rifx, Midi, Asf, Flac, Ogg, Mp4, Adts, Aiff, Matroska, Avi };

SniffedMedia SniffMedia(ByteSource& bytes);
// The same for a file (path as bytes); None when it cannot be read or is not a regular file.
SniffedMedia SniffMediaFile(const QByteArray& path);

const char* SniffedName(SniffedMedia kind);  // "flac", "ogg", ...; "" for None

}  // namespace ksr
