// M3U and M3U8: "#" lines are comments (#EXTM3U, #EXTINF), every other line an entry.
#include "playlist/formats/foreign_entries.h"

namespace ksr {

void ReadM3u(const QString& text, ForeignEntries& out) {
    for (const QString& line : TextLines(text)) {
        const QString entry = line.trimmed();
        if (entry.isEmpty() || entry.startsWith('#')) continue;
        out.AddLine(entry);
    }
}

}  // namespace ksr
