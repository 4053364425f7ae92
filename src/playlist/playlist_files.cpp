// Saving the playlist's paths to a .pls file and loading them back; names are made again from
// the paths.
#include "playlist/playlist_files.h"

#include "platform/text_lines.h"
#include "playlist/display_name.h"
#include "ui/main_window/form1.h"

namespace ksr {

std::vector<PlaylistEntry> ReadPlaylistEntries(const QString& file) {
    std::vector<PlaylistEntry> entries;
    for (QByteArray& path : LoadTextLines(file)) {
        QByteArray name = PlaylistDisplayName(path);
        entries.push_back({std::move(path), std::move(name)});
    }
    return entries;
}

void TForm1::BitBtn18Click() {
    if (!OpenDialog2->Execute()) return;
    // Read first: a file that cannot be read leaves both lists as they were.
    std::vector<QByteArray> paths, names;
    for (PlaylistEntry& e : ReadPlaylistEntries(OpenDialog2->FileName)) {
        paths.push_back(std::move(e.path));
        names.push_back(std::move(e.name));
    }

    const int selected = ListBox1->ItemIndex();
    const int n = int(paths.size());
    ListBox2->SetItems(std::move(paths));
    ListBox1->SetItems(std::move(names));
    ListBox1->SetItemIndex(selected < n ? selected : -1);
}

void TForm1::BitBtn19Click() {
    if (!SaveDialog1->Execute()) return;
    QString name = SaveDialog1->FileName;
    // Case-sensitive: "LIST.PLS" becomes "LIST.PLS.pls".
    if (name.right(4) != QLatin1String(".pls")) name += QStringLiteral(".pls");
    // Through a temporary file beside the target: a failed save leaves the old file whole.
    SaveTextLines(name, ListBox2->Items());
}

}  // namespace ksr
