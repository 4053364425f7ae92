// The window state file: Left, Top and whether the playlist panel is shown, three CR LF lines.
#include <QDir>
#include <QFileInfo>

#include "platform/int_convert.h"
#include "platform/paths.h"
#include "platform/text_lines.h"
#include "ui/main_window/form1.h"

namespace ksr {

namespace {
QByteArray LineOf(const std::vector<QByteArray>& lines, size_t i) { return i < lines.size() ? lines[i] : QByteArray(); }
}  // namespace

void TForm1::LoadWindowState() {
    Memo1->Lines.clear();
    Memo1->Lines = {" ", " ", " "};
    Memo1->Lines = LoadTextLines(WindowStateFilePath());
    ApplySavedState();
}

void TForm1::ApplySavedState() {
    SetLeft(StrToInt(LineOf(Memo1->Lines, 0)));
    SetTop(StrToInt(LineOf(Memo1->Lines, 1)));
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
