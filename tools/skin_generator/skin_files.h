#pragma once
#include <QByteArray>
#include <QImage>
#include <QString>

namespace ksr::skin_art {

// A 24-bit bitmap, read back to make sure it is what was drawn; false with a reason otherwise.
bool SaveBitmap(const QImage& img, const QString& path, QString* error);
bool SaveText(const QByteArray& text, const QString& path, QString* error);

}  // namespace ksr::skin_art
