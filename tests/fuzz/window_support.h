#pragma once
// The main window as the program makes it, for targets whose reader fills it: on a scripted
// device (no media is played), reports collected, its own configuration and program folders.
#include <QString>
#include <QStringList>

#include "ui/main_window/form1.h"

namespace ksr::fuzz {

// Made at the first call, kept for the whole run.
TForm1& Window();
// Reports since the last call (the messages the user would have seen), cleared.
QStringList TakeReports();
// The file the next open or save dialog answers with.
void AnswerDialogsWith(const QString& path);
// The program folder the window reads its skin catalogue from (Bin/skins/skins.txt under it),
// with a copy of the skins the build drew.
QString ProgramFolder();
// Their names.
QStringList ShippedSkins();

}  // namespace ksr::fuzz
