#pragma once
#include <QByteArray>
#include <QString>
#include <vector>

namespace ksr {

struct PlaylistEntry {
    QByteArray path;  // as the file holds it
    QByteArray name;  // the name the playlist shows
};

// The entries of a playlist file, read by the load command's rules. A file that cannot be read
// raises the load command's "Cannot open file" error.
std::vector<PlaylistEntry> ReadPlaylistEntries(const QString& file);

}  // namespace ksr
