// Saving the playlist's paths to a .pls file and loading a list back, whichever player wrote it;
// names are made again from the paths.
#include "platform/dispatcher.h"
#include "platform/text_lines.h"
#include "playlist/display_name.h"
#include "playlist/formats/playlist_reader.h"
#include "ui/main_window/form1.h"

namespace ksr {

void TForm1::BitBtn18Click() {
    if (!OpenDialog2->Execute()) return;
    // Read first: a file that cannot be read leaves both lists as they were.
    PlaylistRead list = ReadPlaylistFile(OpenDialog2->FileName);
    std::vector<QByteArray> names;
    names.reserve(list.paths.size());
    for (const QByteArray& path : list.paths) names.push_back(PlaylistDisplayName(path));

    const int selected = ListBox1->ItemIndex();
    const int n = int(list.paths.size());
    ListBox2->SetItems(std::move(list.paths));
    ListBox1->SetItems(std::move(names));
    ListBox1->SetItemIndex(selected < n ? selected : -1);
    // The list is in; what was left out of it is said afterwards.
    for (const QString& report : list.reports) ReportError(report);
}

void TForm1::BitBtn19Click() {
    if (!SaveDialog1->Execute()) return;
    QString name = SaveDialog1->FileName;
    // Case-sensitive: "LIST.PLS" becomes "LIST.PLS.pls".
    if (name.right(4) != QLatin1String(".pls")) name += QStringLiteral(".pls");
    SaveTextLines(name, ListBox2->Items());
}

}  // namespace ksr
