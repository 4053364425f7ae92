// The playlist's commands: play by double-click, move by dragging, delete, clear, load, save,
// drops, and the highlight of the command labels. Each acts on the playlist; the lists show it.
#include <QFile>

#include "platform/dispatcher.h"
#include "platform/errors.h"
#include "playlist/drops.h"
#include "playlist/playlist_files.h"
#include "ui/main_window/form1.h"

namespace ksr {

void TForm1::AppendEntry(const QByteArray& path, const QByteArray& name) { Entries.AppendEntry(path, name); }

void TForm1::SelectLastEntry() {
    const int last = Entries.Count() - 1;
    ListBox1->SetItemIndex(last);
    ListBox2->SetItemIndex(last);
}

void TForm1::ListBox1DblClick() {
    if (Entries.Count() == 0) return;
    // A double-click below the last item while nothing is selected names no entry: the playing
    // track is left alone.
    if (ListBox1->ItemIndex() < 0) return;
    OpenTrack();
}

void TForm1::ListBox1MouseDown(const MouseArgs& a) {
    State.ListMouseDownY = a.y;
    // The list has already handled the press, so a left press on an item has selected it.
    State.DragSourceIndex = ListBox1->ItemIndex();
}

void TForm1::ListBox1MouseUp(const MouseArgs& a) {
    const int d = a.y - State.ListMouseDownY;
    State.ListMouseDownY = 0;
    // No entry to move (an empty list, or nothing selected at the press): a drag does nothing.
    // The moved entry stays the current one where it landed.
    if (const std::optional<int> landed = Entries.Drag(State.DragSourceIndex, d)) ListBox1->SetItemIndex(*landed);
}

void TForm1::BitBtn16Click() {
    // Single selection: at most the selected entry goes. Playback is not touched.
    const int i = ListBox1->ItemIndex();
    if (i < 0) return;
    Entries.Remove(i);  // the list drops the selection with the item
}

void TForm1::BitBtn15Click() { Entries.Clear(); }

// The point is fixed relative to the window: at the "Загр" label in its design place, 6 pixels
// left of it and 1 below its top, and it does not follow the label.
constexpr int kLoadMenuLeft = 189;
constexpr int kLoadMenuTop = 463;

void TForm1::BitBtn8Click() { PopupMenu1->Popup(Left() + kLoadMenuLeft, Top() + kLoadMenuTop); }

void TForm1::N1Click() { BitBtn18->Click(); }
void TForm1::N2Click() { BitBtn12->Click(); }

void TForm1::Shape1MouseMove(const MouseArgs&) {
    for (TLabel* label : {Label9, Label10, Label12, Label13}) label->SetFont(Label6->Font());
}

void TForm1::Label9MouseMove(const MouseArgs&) { Label9->SetFont(Label7->Font()); }
void TForm1::Label10MouseMove(const MouseArgs&) { Label10->SetFont(Label7->Font()); }
void TForm1::Label12MouseMove(const MouseArgs&) { Label12->SetFont(Label7->Font()); }
void TForm1::Label13MouseMove(const MouseArgs&) { Label13->SetFont(Label7->Font()); }

void TForm1::BitBtn18Click() {
    if (!OpenDialog2->Execute()) return;
    const int selected = ListBox1->ItemIndex();
    const QStringList reports = LoadPlaylistFile(Entries, OpenDialog2->FileName);
    ListBox1->SetItemIndex(selected < Entries.Count() ? selected : -1);
    // The list is in; what was left out of it is said afterwards.
    for (const QString& report : reports) ReportError(report);
}

void TForm1::BitBtn19Click() {
    if (!SaveDialog1->Execute()) return;
    SavePlaylistFile(Entries, SaveDialog1->FileName);
}

// Files dropped on the main window join the playlist; nothing is opened or played and the
// selection stays. One list that cannot be read does not keep the rest of the drop out.
void TForm1::DropFiles(const QList<QByteArray>& paths) {
    std::vector<PlaylistEntry> added;
    QStringList reports;
    for (const QByteArray& path : paths) {
        try {
            const std::vector<PlaylistEntry> entries = EntriesNamedBy(path, FileListBox1->Mask, reports);
            added.insert(added.end(), entries.begin(), entries.end());
        } catch (const KsrError& e) {
            reports << e.message();
        }
    }
    Entries.Append(added);
    for (const QString& report : reports) ReportError(report);
}

}  // namespace ksr
