#pragma once
// The main window as the program makes it, for targets whose reader fills it: on a scripted
// device (no media is played), reports collected, its own configuration and program folders.
#include <QString>
#include <QStringList>

#include "ui/main_window/form1.h"

#include <cstdint>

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
// Lets the event loop do what the input made the window post (repaints, moves, deferred
// deletions), as the program's loop would before the next event: left undone, posted events pile
// up from one input to the next and hide what they would have run into.
void LetTheLoopRun();

// What the window state file keeps of the window.
struct Placement {
    int left, top;
    bool panelShown;
    bool operator==(const Placement&) const = default;
};
Placement PlacementOf(TForm1& w);
// Where a saved position puts the window: beyond QWIDGETSIZE_MAX either way, at that bound.
int32_t PlacedAt(int32_t saved);
// Writes bytes as the whole window state file; its folder.
QString WriteStateFile(const QByteArray& bytes);

}  // namespace ksr::fuzz
