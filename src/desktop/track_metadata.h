#pragma once
// How the player's state reads in MPRIS terms: its status, the track's id and metadata.
#include <QByteArray>
#include <QDBusObjectPath>
#include <QString>
#include <QVariantMap>

#include "desktop/player_commands.h"

namespace ksr {

QString StatusName(PlaybackStatus status);
// A file:// URL of the path's own bytes, percent-encoded, so a name in any encoding reads back
// as the file it is; a bare name is taken against the current folder.
QString FileUrl(const QByteArray& path);
QDBusObjectPath TrackId(const CurrentTrack& track);
// Everything the desktop is told of one entry: the tags' words where they have them, the shown
// name as the title where they have none.
QVariantMap TrackMetadata(const CurrentTrack& track);

}  // namespace ksr
