#pragma once
#include <QString>
#include <QStringList>

#include "playlist/playlist.h"

namespace ksr {

// Replaces the playlist with a list file's entries; returns what the list left out. A file that
// cannot be read raises KsrError and leaves the playlist as it was.
QStringList LoadPlaylistFile(Playlist& playlist, const QString& fileName);

// Writes the paths to fileName, with ".pls" added unless it ends so.
void SavePlaylistFile(const Playlist& playlist, QString fileName);

}  // namespace ksr
