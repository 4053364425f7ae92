#pragma once
// The MPRIS 2 track list: the playlist's entries by their ids, what a caller may do with them, and
// the announcements of its changes.
#include <QDBusAbstractAdaptor>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QList>
#include <QVariantMap>

#include "desktop/mpris.h"

namespace ksr {

class Playlist;

class MprisTrackListAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2.TrackList")
    Q_PROPERTY(QList<QDBusObjectPath> Tracks READ Tracks)
    Q_PROPERTY(bool CanEditTracks READ CanEditTracks)
public:
    MprisTrackListAdaptor(Mpris* owner, const Playlist& entries);
    QList<QDBusObjectPath> Tracks() const;
    bool CanEditTracks() const { return true; }

public slots:
    // Ids that name no entry are left out of the answer.
    QList<QVariantMap> GetTracksMetadata(const QList<QDBusObjectPath>& trackIds) const;
    void AddTrack(const QString& uri, const QDBusObjectPath& afterTrack, bool setAsCurrent, const QDBusMessage& message);
    // An id that names no entry (any more) is ignored, by these two.
    void RemoveTrack(const QDBusObjectPath& trackId);
    void GoTo(const QDBusObjectPath& trackId);

signals:
    void TrackListReplaced(const QList<QDBusObjectPath>& tracks, const QDBusObjectPath& currentTrack);
    void TrackAdded(const QVariantMap& metadata, const QDBusObjectPath& afterTrack);
    void TrackRemoved(const QDBusObjectPath& trackId);
    void TrackMetadataChanged(const QDBusObjectPath& trackId, const QVariantMap& metadata);

private:
    int IndexOf(const QDBusObjectPath& trackId) const;
    bool Twice(quint64 id) const;
    void Inserted(int first, int last);
    void Removing(int first, int last);
    void Changed(int first, int last);
    void Replaced();
    void Send(const QString& member, const QVariantList& arguments);
    void TracksChanged();

    Mpris* owner_;
    const Playlist& entries_;
    bool moving_ = false;  // a drag is on its way: it ends as a replaced list
};

}  // namespace ksr
