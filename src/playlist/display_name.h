#pragma once
#include <QByteArray>

namespace ksr {

// The name a playlist file's path shows under: the text after its last "/", "\" or ":", or the
// whole text when it holds none ("C:song.mp3" and "C:\Music\song.mp3" show as "song.mp3"). A name
// that is not UTF-8 is shown as Windows-1251 text; the path itself stays as it is.
QByteArray PlaylistDisplayName(const QByteArray& path);

}  // namespace ksr
