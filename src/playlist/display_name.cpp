#include "playlist/display_name.h"

#include <algorithm>

#include "platform/text_encoding.h"

namespace ksr {

QByteArray PlaylistDisplayName(const QByteArray& path) {
    // A list written on Windows separates folders with backslashes.
    const qsizetype cut = std::max({path.lastIndexOf('/'), path.lastIndexOf('\\'), path.lastIndexOf(':')});
    const QByteArray name = path.mid(cut + 1);
    if (IsValidUtf8(name)) return name;
    return DecodeUtf8OrWindows1251(name).toUtf8();
}

}  // namespace ksr
