#pragma once
#include <QByteArray>

namespace ksr {

// The part of a path after its last "/": empty when the path ends with one, the
// whole text when it has none.
QByteArray ExtractName(const QByteArray& path);

}  // namespace ksr
