#pragma once
#include <QByteArray>

namespace ksr {

// The name a playlist file's path shows under: the text after its last "/" or
// ":", or the whole text when it holds neither ("C:song.mp3" shows as "song.mp3").
QByteArray PlaylistDisplayName(const QByteArray& path);

}  // namespace ksr
