#include "desktop/track_metadata.h"

#include <QDir>
#include <QFile>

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

QDBusObjectPath TrackId(const CurrentTrack& track) {
    if (!track.loaded) return QDBusObjectPath(QStringLiteral("/org/mpris/MediaPlayer2/TrackList/NoTrack"));
    // One id per playlist entry; a track whose entry was removed keeps one of its own.
    const QString tail = track.entry >= 0 ? QString::number(track.entry) : QStringLiteral("removed");
    return QDBusObjectPath(QStringLiteral("/org/ksr3_1/ksr/entry/") + tail);
}

QVariantMap TrackMetadata(const CurrentTrack& track) {
    QVariantMap m;
    m.insert(QStringLiteral("mpris:trackid"), QVariant::fromValue(TrackId(track)));
    if (!track.loaded) return m;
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
    if (!tags->coverFile.isEmpty()) text("mpris:artUrl", FileUrl(QFile::encodeName(tags->coverFile)));
    return m;
}

}  // namespace ksr
