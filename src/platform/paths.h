#pragma once
#include <QString>

namespace ksr {

// The folder of the running executable, with a trailing "/"; for an installed program without
// Bin/skins beside it, <prefix>/share/ksr3.1/ when that holds them.
QString ProgramDirectory();
// Tests point the program at a folder of their own (a missing or broken skin catalogue).
void SetProgramDirectoryForTesting(const QString& directory);

// $XDG_CONFIG_HOME/ksr3.1/load_ksr.dll, ~/.config when the variable is unset or empty.
QString WindowStateFilePath();

}  // namespace ksr
