#pragma once
#include <QByteArray>
#include <QString>

namespace ksr {

// Text of unknown origin: UTF-8 when it is valid UTF-8, otherwise Windows-1251, the 8-bit code
// page of the Russian systems that old lists and file names come from.
QString DecodeUtf8OrWindows1251(const QByteArray& bytes);

bool IsValidUtf8(const QByteArray& bytes);

}  // namespace ksr
