/*
 * Turns the state of the player and its playlist into the strings, object paths and maps read over
 * MPRIS. An entry's id becomes an object path through EntryTrackId and comes back through
 * EntryIdOfTrack, so both build on the same prefix. The current track and a playlist entry get
 * separate maps, which use the same forms for id and URL.
 */
#include "desktop/track_metadata.h"

#include <QDir>
#include <QFile>

#include "playlist/playlist.h"

namespace ksr {

QString StatusName(PlaybackStatus status) {
    switch (status) {
        case PlaybackStatus::Playing: return QStringLiteral("Playing");
        case PlaybackStatus::Paused: return QStringLiteral("Paused");
        case PlaybackStatus::Stopped: break;
    }
    return QStringLiteral("Stopped");
}

QString FileUrl(const QByteArray& path) {
    QByteArray absolute = path;
    if (!absolute.startsWith('/')) {
        const QByteArray folder = QFile::encodeName(QDir::currentPath());
        absolute.prepend(folder.endsWith('/') ? folder : folder + '/');
    }
    // Not through QString: a name that is not valid in the locale would lose its bytes there.
    return QStringLiteral("file://") + QString::fromLatin1(absolute.toPercentEncoding("/"));
}

namespace {
const QString kTrackPrefix = QStringLiteral("/org/ksr3_1/track/");
}

QDBusObjectPath EntryTrackId(quint64 id) { return QDBusObjectPath(kTrackPrefix + QString::number(id)); }

std::optional<quint64> EntryIdOfTrack(const QDBusObjectPath& track) {
    const QString path = track.path();
    if (!path.startsWith(kTrackPrefix)) return std::nullopt;
    bool ok = false;
    // For the bare prefix the view is empty and the parse fails, so ok stops the test below before
    // at() reaches past the end. A number too large for 64 bits fails the same way.
    const quint64 id = QStringView(path).mid(kTrackPrefix.size()).toULongLong(&ok);
    // Digits only: "+1" or " 1" would also read as 1.
    if (!ok || !path.back().isDigit() || !path.at(kTrackPrefix.size()).isDigit()) return std::nullopt;
    return id;
}

QDBusObjectPath TrackId(const CurrentTrack& track) {
    if (!track.loaded) return QDBusObjectPath(QString::fromLatin1(kNoTrack));
    // The entry's own id; a track whose entry was removed keeps one of its own, which names no entry.
    if (track.entry < 0) return QDBusObjectPath(kTrackPrefix + QStringLiteral("removed"));
    return EntryTrackId(track.id);
}

QVariantMap EntryMetadata(quint64 id, const PlaylistEntry& entry) {
    QVariantMap m;
    m.insert(QStringLiteral("mpris:trackid"), QVariant::fromValue(EntryTrackId(id)));
    m.insert(QStringLiteral("xesam:title"), QFile::decodeName(entry.name));
    m.insert(QStringLiteral("xesam:url"), FileUrl(entry.path));
    return m;
}

QVariantMap TrackMetadata(const CurrentTrack& track) {
    QVariantMap m;
    m.insert(QStringLiteral("mpris:trackid"), QVariant::fromValue(TrackId(track)));
    if (!track.loaded) return m;
    // MPRIS counts in microseconds: 1500 ms is sent as 1500000. The length is widened before
    // multiplying, as a 32-bit product would overflow past about 35 minutes.
    m.insert(QStringLiteral("mpris:length"), qlonglong(track.lengthMs) * 1000);
    m.insert(QStringLiteral("xesam:url"), FileUrl(track.path));
    const TrackTags* tags = track.tags.get();
    m.insert(QStringLiteral("xesam:title"), tags && !tags->title.isEmpty() ? tags->title : track.title);
    if (!tags) return m;
    const auto text = [&m](const char* key, const QString& value) {
        if (!value.isEmpty()) m.insert(QString::fromLatin1(key), value);
    };
    const auto list = [&m](const char* key, const QStringList& value) {
        if (!value.isEmpty()) m.insert(QString::fromLatin1(key), value);
    };
    // Zero or less counts as unknown, and the key is left out.
    const auto number = [&m](const char* key, int value) {
        if (value > 0) m.insert(QString::fromLatin1(key), value);
    };
    list("xesam:artist", tags->artists);
    text("xesam:album", tags->album);
    list("xesam:albumArtist", tags->albumArtists);
    number("xesam:trackNumber", tags->trackNumber);
    number("xesam:discNumber", tags->discNumber);
    list("xesam:genre", tags->genres);
    text("xesam:contentCreated", tags->date);
    // Tested first because FileUrl would turn an empty name into the URL of the current folder.
    if (!tags->coverFile.isEmpty()) text("mpris:artUrl", FileUrl(QFile::encodeName(tags->coverFile)));
    return m;
}

}  // namespace ksr
