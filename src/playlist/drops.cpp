// Files dropped on the main window join the playlist as the open-file command names them, a
// folder with its media files, a list file with its entries; nothing is opened or played and the
// selection stays.
#include <QFile>
#include <sys/stat.h>

#include "platform/dispatcher.h"
#include "platform/errors.h"
#include "platform/file_system.h"
#include "playlist/display_name.h"
#include "playlist/formats/playlist_reader.h"
#include "ui/main_window/form1.h"

namespace ksr {

void TForm1::DropFiles(const QList<QByteArray>& paths) {
    std::vector<QByteArray> added, names;
    QStringList reports;
    const auto add = [&](const QByteArray& path, const QByteArray& name) {
        added.push_back(path);
        names.push_back(name);
    };
    const QString listMask = QString::fromLatin1(kPlaylistFileMask);
    for (const QByteArray& path : paths) {
        struct stat st;
        if (path.isEmpty() || ::stat(path.constData(), &st) != 0) continue;
        if (S_ISDIR(st.st_mode)) {
            const QByteArray folder = path.endsWith('/') && path.size() > 1 ? path.left(path.size() - 1) : path;
            const QByteArray prefix = folder.endsWith('/') ? folder : folder + '/';
            for (const QByteArray& name : MatchingFiles(folder, FileListBox1->Mask)) add(prefix + name, name);
        } else if (S_ISREG(st.st_mode) && MatchesMask(ExtractName(path), FileListBox1->Mask)) {
            add(path, ExtractName(path));
        } else if (S_ISREG(st.st_mode) && MatchesMask(ExtractName(path), listMask)) {
            // One list that cannot be read does not keep the rest of the drop out.
            try {
                const PlaylistRead list = ReadPlaylistFile(QFile::decodeName(path));
                for (const QByteArray& entry : list.paths) add(entry, PlaylistDisplayName(entry));
                reports << list.reports;
            } catch (const KsrError& e) {
                reports << e.message();
            }
        }
    }
    for (size_t i = 0; i < added.size(); ++i) AppendEntry(added[i], names[i]);
    for (const QString& report : reports) ReportError(report);
}

}  // namespace ksr
