#include "playback/extract_name.h"

namespace ksr {

QByteArray ExtractName(const QByteArray& path) {
    // No "/" gives -1 + 1 = 0: a bare file name (the folder browser stores those)
    // comes back whole.
    return path.mid(path.lastIndexOf('/') + 1);
}

}  // namespace ksr
