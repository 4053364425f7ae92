// What a dropped path, or one named on the command line, adds to the playlist: as the open-file
// command names them, a folder with its media files, a list file with its entries, and any
// other file whose content is media.
#include "playlist/drops.h"

#include <QFile>
#include <sys/stat.h>

#include "media/readers/media_sniff.h"
#include "platform/file_system.h"
#include "playlist/display_name.h"
#include "playlist/formats/playlist_reader.h"

namespace ksr {

std::vector<PlaylistEntry> EntriesOfList(std::vector<QByteArray> paths) {
    std::vector<PlaylistEntry> entries;
    entries.reserve(paths.size());
    for (QByteArray& path : paths) {
        QByteArray name = PlaylistDisplayName(path);
        entries.push_back({std::move(path), std::move(name)});
    }
    return entries;
}

std::vector<PlaylistEntry> EntriesNamedBy(const QByteArray& path, const QString& mediaMask, QStringList& reports) {
    struct stat st;
    if (path.isEmpty() || ::stat(path.constData(), &st) != 0) return {};
    std::vector<PlaylistEntry> entries;
    if (S_ISDIR(st.st_mode)) {
        const QByteArray folder = path.endsWith('/') && path.size() > 1 ? path.left(path.size() - 1) : path;
        const QByteArray prefix = folder.endsWith('/') ? folder : folder + '/';
        for (const QByteArray& name : MatchingFiles(folder, mediaMask)) entries.push_back({prefix + name, name});
    } else if (S_ISREG(st.st_mode) && MatchesMask(ExtractName(path), mediaMask)) {
        entries.push_back({path, ExtractName(path)});
    } else if (S_ISREG(st.st_mode) && MatchesMask(ExtractName(path), QString::fromLatin1(kPlaylistFileMask))) {
        PlaylistRead list = ReadPlaylistFile(QFile::decodeName(path));
        entries = EntriesOfList(std::move(list.paths));
        reports << list.reports;
    } else if (S_ISREG(st.st_mode) && SniffMediaFile(path) != SniffedMedia::None) {
        // Whatever its name, a file whose content is media plays.
        entries.push_back({path, ExtractName(path)});
    }
    return entries;
}

}  // namespace ksr
