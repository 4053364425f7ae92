#pragma once
#include <QString>

namespace ksr::skin_art {

// Composes the skins written below root the way the main window lays them out, side by side,
// into one picture for a person to look at. Needs a QGuiApplication (it draws text).
bool RenderPreview(const QString& root, const QString& out, QString* error);

}  // namespace ksr::skin_art
