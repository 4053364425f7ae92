#include "playlist/display_name.h"

#include <algorithm>

namespace ksr {

QByteArray PlaylistDisplayName(const QByteArray& path) {
    const qsizetype cut = std::max(path.lastIndexOf('/'), path.lastIndexOf(':'));
    return path.mid(cut + 1);
}

}  // namespace ksr
