// The window state file: Left, Top and whether the playlist panel is shown, three CR LF lines.
#include <QDir>
#include <QFileInfo>
#include <QWidget>

#include <algorithm>

#include "platform/file_save.h"
#include "platform/int_convert.h"
#include "platform/paths.h"
#include "platform/text_lines.h"
#include "ui/main_window/form1.h"

namespace ksr {

namespace {
QByteArray LineOf(const std::vector<QByteArray>& lines, size_t i) { return i < lines.size() ? lines[i] : QByteArray(); }

// A saved position far beyond any screen is brought this near before the window takes it: its
// edges (position + size, a size being at most QWIDGETSIZE_MAX) must stay within int. The limits
// of the screen then bring it the rest of the way on the next tick.
int32_t OnTheDesktop(int32_t position) { return std::clamp<int32_t>(position, -QWIDGETSIZE_MAX, QWIDGETSIZE_MAX); }
}  // namespace

void TForm1::LoadWindowState() {
    Memo1->Lines.clear();
    Memo1->Lines = {" ", " ", " "};
    // What a save killed at the last close left beside the file goes first.
    RemoveStaleSaves(QFile::encodeName(WindowStateFilePath()));
    Memo1->Lines = LoadTextLines(WindowStateFilePath());
    ApplySavedState();
}

void TForm1::ApplySavedState() {
    SetLeft(OnTheDesktop(StrToInt(LineOf(Memo1->Lines, 0))));
    SetTop(OnTheDesktop(StrToInt(LineOf(Memo1->Lines, 1))));
    const QByteArray third = LineOf(Memo1->Lines, 2);
    // The caption of the playlist toggle is left as it is.
    if (third == "1") Panel1->show();
    if (third == "0") Panel1->hide();
}

void TForm1::SaveWindowState() {
    Memo1->Lines = {" ", " ", " "};
    Memo1->Lines[0] = QByteArray::number(Left());
    Memo1->Lines[1] = QByteArray::number(Top());
    Memo1->Lines[2] = Panel1->isHidden() ? "0" : "1";
    const QString path = WindowStateFilePath();
    QDir().mkpath(QFileInfo(path).absolutePath());
    SaveTextLines(path, Memo1->Lines);
}

}  // namespace ksr
