/*
 * Works out which kind of list a file holds and turns it into paths plus reports. ReadPlaylistFile
 * loads the whole file, FormOf judges its opening text, and the matching reader fills a
 * ForeignEntries; a list in none of the foreign forms is split into lines as raw bytes instead.
 */
#include "playlist/formats/playlist_reader.h"

#include <QFileInfo>

#include "platform/errors.h"
#include "platform/text_lines.h"
#include "playlist/formats/foreign_entries.h"

namespace ksr {
namespace {

enum class Form { Own, Pls, M3u, Xspf };

QString FirstNonBlankLine(const QString& text) {
    for (const QString& line : TextLines(text)) {
        if (!line.trimmed().isEmpty()) return line.trimmed();
    }
    return QString();
}

// Content is tested before the suffix: a file named x.m3u that opens with "[playlist]" is read as
// PLS. The suffix still matters for M3U, since its #EXTM3U line may be missing.
Form FormOf(const QString& path, const QByteArray& bytes, const QString& head) {
    const QString first = FirstNonBlankLine(head);
    if (first.compare(QLatin1String("[playlist]"), Qt::CaseInsensitive) == 0) return Form::Pls;
    if (first.startsWith('<') && LooksLikeXspf(bytes)) return Form::Xspf;
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("m3u") || suffix == QLatin1String("m3u8") ||
        first.startsWith(QLatin1String("#EXTM3U"), Qt::CaseInsensitive)) {
        return Form::M3u;
    }
    return Form::Own;
}

}  // namespace

PlaylistRead ReadPlaylistFile(const QString& path) {
    QByteArray bytes;
    if (const int err = ReadWholeFile(path, bytes); err != 0) {
        throw KsrError(CannotOpenFileMessage(path, SystemErrorText(err)));
    }
    PlaylistRead read;
    // The form shows in the first lines; the player's own long lists are not decoded at all.
    const Form form = FormOf(path, bytes, ForeignListText(bytes.left(4096)));
    if (form == Form::Own) {
        read.paths = SplitTextLines(bytes);
        return read;
    }
    ForeignEntries entries(path);
    switch (form) {
    case Form::Pls: ReadPls(ForeignListText(bytes), entries); break;
    case Form::M3u: ReadM3u(ForeignListText(bytes), entries); break;
    case Form::Xspf: ReadXspf(bytes, entries, read.reports); break;
    case Form::Own: break;
    }
    read.paths = std::move(entries.paths);
    // Put in front, so the summary of left-out entries precedes an XML fault ReadXspf may have
    // added.
    if (const QString report = entries.Report(); !report.isEmpty()) read.reports.prepend(report);
    return read;
}

}  // namespace ksr
