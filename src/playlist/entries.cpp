// An entry of the playlist is a shown name in ListBox1 and the path it plays in ListBox2, at the
// same index: every way into the playlist appends through here so the two never drift apart.
#include "ui/main_window/form1.h"

namespace ksr {

void TForm1::AppendEntry(const QByteArray& path, const QByteArray& name) {
    ListBox1->Add(name);
    ListBox2->Add(path);
}

void TForm1::SelectLastEntry() {
    const int last = ListBox1->Count() - 1;
    ListBox1->SetItemIndex(last);
    ListBox2->SetItemIndex(last);
}

}  // namespace ksr
