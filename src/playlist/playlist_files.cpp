// Saving the playlist's paths to a .pls file and loading a list back, whichever player wrote it;
// names are made again from the paths.
#include "playlist/playlist_files.h"

#include "platform/text_lines.h"
#include "playlist/drops.h"
#include "playlist/formats/playlist_reader.h"

namespace ksr {

QStringList LoadPlaylistFile(Playlist& playlist, const QString& fileName) {
    // Read first: a file that cannot be read leaves the playlist as it was.
    PlaylistRead list = ReadPlaylistFile(fileName);
    playlist.Replace(EntriesOfList(std::move(list.paths)));
    return list.reports;
}

void SavePlaylistFile(const Playlist& playlist, QString fileName) {
    // Case-sensitive: "LIST.PLS" becomes "LIST.PLS.pls".
    if (fileName.right(4) != QLatin1String(".pls")) fileName += QStringLiteral(".pls");
    SaveTextLines(fileName, playlist.Paths());
}

}  // namespace ksr
