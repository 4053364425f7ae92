// The playlist's editing commands: play by double-click, move by dragging, delete, clear, the load
// menu and the highlight of the command labels.
#include "playlist/row_move.h"
#include "ui/main_window/form1.h"

namespace ksr {

void TForm1::ListBox1DblClick() {
    if (ListBox2->Count() == 0) return;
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

namespace {
void MoveItem(TListBox* list, const MoveSteps& s) {
    const QByteArray text = list->Item(s.readAt);
    list->Insert(s.insertAt, text);
    list->Delete(s.deleteAt);
}
}  // namespace

void TForm1::ListBox1MouseUp(const MouseArgs& a) {
    const int d = a.y - State.ListMouseDownY;
    const int i = State.DragSourceIndex;
    const int n = ListBox1->Count();
    State.ListMouseDownY = 0;
    // No entry to move (an empty list, or nothing selected at the press): a drag does nothing.
    if (i < 0 || i >= n || i >= ListBox2->Count()) return;
    const std::optional<MoveSteps> steps = PlanRowMove(i, n, d);
    if (!steps) return;
    MoveItem(ListBox1, *steps);
    MoveItem(ListBox2, *steps);
    // The moved entry stays the current one where it landed.
    const int landed = steps->insertAt > steps->deleteAt ? steps->insertAt - 1 : steps->insertAt;
    ListBox1->SetItemIndex(landed);
}

void TForm1::BitBtn16Click() {
    // Single selection: at most the selected entry goes. Playback is not touched.
    const int i = ListBox1->ItemIndex();
    if (i < 0) return;
    ListBox2->Delete(i);
    ListBox1->Delete(i);  // drops the selection with the item
}

void TForm1::BitBtn15Click() {
    ListBox2->Clear();
    ListBox1->Clear();
}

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

}  // namespace ksr
