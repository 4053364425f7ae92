// The standard PLS list: "[playlist]", then FileN=, TitleN=, LengthN=, NumberOfEntries=, Version=.
#include <map>

#include "playlist/formats/foreign_entries.h"

namespace ksr {

void ReadPls(const QString& text, ForeignEntries& out) {
    // In the order of N, whatever the order of the lines; a repeated N keeps its last file, as
    // the common readers do. Titles and lengths are not needed: names come from the paths.
    std::map<qulonglong, QString> files;
    for (const QString& line : TextLines(text)) {
        const qsizetype eq = line.indexOf('=');
        if (eq < 0) continue;
        const QString key = line.left(eq).trimmed();
        if (!key.startsWith(QLatin1String("file"), Qt::CaseInsensitive)) continue;
        const QString number = key.mid(4);
        bool ok = false;
        const qulonglong n = number.toULongLong(&ok);
        if (!ok || number.isEmpty() || !number.front().isDigit()) continue;
        files[n] = line.mid(eq + 1);
    }
    for (const auto& [n, file] : files) out.AddLine(file);
}

}  // namespace ksr
