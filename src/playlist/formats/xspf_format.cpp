// XSPF: <playlist><trackList><track><location>, through Qt's XML reader, which neither loads
// external entities nor expands entities without bound.
#include <QCoreApplication>
#include <QXmlStreamReader>

#include "playlist/formats/foreign_entries.h"

namespace ksr {

bool LooksLikeXspf(const QByteArray& bytes) {
    QXmlStreamReader xml(bytes);
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement) return xml.name() == QLatin1String("playlist");
    }
    return false;
}

bool ReadXspf(const QByteArray& bytes, ForeignEntries& out, QStringList& problems) {
    if (!LooksLikeXspf(bytes)) return false;
    QXmlStreamReader xml(bytes);
    // Element names along the way down from the root.
    QStringList open;
    bool trackHasLocation = false;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            const QString name = xml.name().toString();
            open << name;
            if (open == QStringList{"playlist", "trackList", "track"}) trackHasLocation = false;
            if (open == QStringList{"playlist", "trackList", "track", "location"}) {
                const QString location = xml.readElementText(QXmlStreamReader::SkipChildElements);
                open.removeLast();
                // Further locations of a track are other places of the same track.
                if (!trackHasLocation && !xml.hasError()) out.AddLocation(location);
                trackHasLocation = true;
            }
        } else if (token == QXmlStreamReader::EndElement) {
            if (!open.isEmpty()) open.removeLast();
        }
    }
    if (xml.hasError()) {
        problems << QCoreApplication::translate("Playlist", "Список \"%1\" (XSPF): ошибка в строке %2: %3; прочитано записей: %4.")
                        .arg(out.ListName())
                        .arg(xml.lineNumber())
                        .arg(xml.errorString())
                        .arg(out.paths.size());
    }
    return true;
}

}  // namespace ksr
