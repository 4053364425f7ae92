#pragma once
#include <QString>

namespace ksr::skin_art {

// The main window's own pictures, shown until a skin is applied and wherever applying one
// failed: the panel picture, bar, thumb and display plate, in a plain grey of their own.
// Writes them into folder with the resource list that builds them into the program.
bool WriteFormPictures(const QString& folder, QString* error);

}  // namespace ksr::skin_art
