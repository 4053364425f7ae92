#pragma once
// How the player's state reads in MPRIS terms: its status, the track's id and metadata.
#include <QByteArray>
#include <QDBusObjectPath>
#include <QString>
#include <QVariantMap>
#include <optional>

#include "desktop/player_commands.h"

namespace ksr {

struct PlaylistEntry;

QString StatusName(PlaybackStatus status);
// A file:// URL of the path's own bytes, percent-encoded, so a name in any encoding reads back
// as the file it is; a bare name is taken against the current folder.
QString FileUrl(const QByteArray& path);
QDBusObjectPath TrackId(const CurrentTrack& track);
// Everything the desktop is told of one entry: the tags' words where they have them, the shown
// name as the title where they have none.
QVariantMap TrackMetadata(const CurrentTrack& track);
// The id a playlist entry goes by on the bus, and back (nothing for a path that names none).
QDBusObjectPath EntryTrackId(quint64 id);
std::optional<quint64> EntryIdOfTrack(const QDBusObjectPath& track);
inline constexpr char kNoTrack[] = "/org/mpris/MediaPlayer2/TrackList/NoTrack";
// What is known of an entry that need not be open: its id, name and file.
QVariantMap EntryMetadata(quint64 id, const PlaylistEntry& entry);

}  // namespace ksr
