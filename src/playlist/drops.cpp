// Files dropped on the main window join the playlist as the open-file command names them, a
// folder with its media files; nothing is opened or played and the selection stays.
#include <sys/stat.h>

#include "playback/extract_name.h"
#include "ui/main_window/form1.h"

namespace ksr {

void TForm1::DropFiles(const QList<QByteArray>& paths) {
    std::vector<QByteArray> added;
    for (const QByteArray& path : paths) {
        struct stat st;
        if (path.isEmpty() || ::stat(path.constData(), &st) != 0) continue;
        if (S_ISDIR(st.st_mode)) {
            const QByteArray folder = path.endsWith('/') && path.size() > 1 ? path.left(path.size() - 1) : path;
            const QByteArray prefix = folder.endsWith('/') ? folder : folder + '/';
            for (const QByteArray& name : MatchingFiles(folder, FileListBox1->Mask)) added.push_back(prefix + name);
        } else if (S_ISREG(st.st_mode) && MatchesMask(ExtractName(path), FileListBox1->Mask)) {
            added.push_back(path);
        }
    }
    for (const QByteArray& path : added) {
        ListBox1->Add(ExtractName(path));
        ListBox2->Add(path);
    }
}

}  // namespace ksr
