#pragma once
// Reading a playlist file, whichever player wrote it: the player's own list of paths, the
// standard PLS ("[playlist]", FileN=), M3U and M3U8, and XSPF. Everything that reads a list file
// (the load command, drops, the command line) goes through ReadPlaylistFile.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

namespace ksr {

struct PlaylistRead {
    std::vector<QByteArray> paths;  // in list order, as the media device is handed them
    QStringList reports;            // what was left out and why; empty for the player's own lists
};

// A file that cannot be read raises KsrError(CannotOpenFileMessage(...)). A file in none of the
// foreign forms is the player's own list: its lines, byte for byte.
PlaylistRead ReadPlaylistFile(const QString& path);

// The list files a drop or a command line reads rather than plays: *.pls, *.m3u, *.m3u8, *.xspf.
inline constexpr const char* kPlaylistFileMask = "*.pls;*.m3u;*.m3u8;*.xspf";

}  // namespace ksr
