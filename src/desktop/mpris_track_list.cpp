/*
 * Presents the playlist on the bus as a track list, with each entry named by an object path made
 * from its id, so a name stays good when rows shift. Calls from the bus turn paths back into ids
 * and act through the owner's player or TakeUri. In the other direction, the playlist's model
 * signals become track signals sent through the owner. A drag, which the model reports as an
 * insertion followed by a removal, is held back by moving_ and told as one replaced list.
 */
#include "desktop/mpris_track_list.h"

#include <QDBusMetaType>
#include <QHash>
#include <algorithm>

#include "desktop/mpris_adaptors.h"
#include "desktop/track_metadata.h"
#include "playlist/playlist.h"

namespace ksr {
namespace {

// Has to match the interface name in the adaptor's class info.
const char kTrackListInterface[] = "org.mpris.MediaPlayer2.TrackList";
// Past this many entries at once (a folder, a list file) a caller reads the list again rather
// than take a signal per entry.
constexpr int kAddedOneByOne = 64;

}  // namespace

MprisTrackListAdaptor::MprisTrackListAdaptor(Mpris* owner, const Playlist& entries)
    : QDBusAbstractAdaptor(owner), owner_(owner), entries_(entries) {
    setAutoRelaySignals(false);
    // QtDBus can only marshal this list type, the answer of GetTracksMetadata, once it is
    // registered.
    qDBusRegisterMetaType<QList<QVariantMap>>();
    connect(&entries, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex&, int first, int last) { Inserted(first, last); });
    // Taken before the removal, because Removing reads the ids of the rows that are about to go.
    connect(&entries, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [this](const QModelIndex&, int first, int last) { Removing(first, last); });
    // The second half of a drag ends here, when the list has its final order. Dragging C to the
    // front of A, B, C gives C, A, B, C on insertion and C, A, B now, which is what Replaced
    // sends.
    connect(&entries, &QAbstractItemModel::rowsRemoved, this, [this] {
        if (moving_) Replaced();
        moving_ = false;
    });
    connect(&entries, &QAbstractItemModel::modelReset, this, &MprisTrackListAdaptor::Replaced);
    connect(&entries, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& from, const QModelIndex& to) { Changed(from.row(), to.row()); });
}

QList<QDBusObjectPath> MprisTrackListAdaptor::Tracks() const {
    QList<QDBusObjectPath> tracks;
    tracks.reserve(entries_.Count());
    for (quint64 id : entries_.Ids()) tracks.append(EntryTrackId(id));
    return tracks;
}

int MprisTrackListAdaptor::IndexOf(const QDBusObjectPath& trackId) const {
    const std::optional<quint64> id = EntryIdOfTrack(trackId);
    return id ? entries_.IndexOfId(*id) : -1;
}

// Inserted takes a second row with the same id as the sign of a drag, so this relies on ids being
// unique otherwise.
bool MprisTrackListAdaptor::Twice(quint64 id) const { return std::count(entries_.Ids().begin(), entries_.Ids().end(), id) > 1; }

QList<QVariantMap> MprisTrackListAdaptor::GetTracksMetadata(const QList<QDBusObjectPath>& trackIds) const {
    // One pass over the playlist, then one lookup per requested id; searching the list for each id
    // would cost rows times ids.
    QHash<quint64, int> rows;
    rows.reserve(entries_.Count());
    for (int i = 0; i < entries_.Count(); ++i) rows.insert(entries_.IdAt(i), i);
    QList<QVariantMap> answer;
    for (const QDBusObjectPath& track : trackIds) {
        const std::optional<quint64> id = EntryIdOfTrack(track);
        // A path that is no entry's and an id no longer listed both end at constEnd and are
        // skipped, so the answer keeps the order asked for but may be shorter.
        const auto row = id ? rows.constFind(*id) : rows.constEnd();
        if (row != rows.constEnd()) answer.append(EntryMetadata(*id, entries_.At(*row)));
    }
    return answer;
}

// The flag is turned round for TakeUri: setAsCurrent true means enqueue false, so the entry is
// started. The place asked for is not used.
void MprisTrackListAdaptor::AddTrack(const QString& uri, const QDBusObjectPath&, bool setAsCurrent,
                                     const QDBusMessage& message) {
    // Joins at the end, as every request does; TrackAdded names the entry it follows.
    TakeUri(owner_, uri, message, !setAsCurrent);
}

void MprisTrackListAdaptor::RemoveTrack(const QDBusObjectPath& trackId) {
    const std::optional<quint64> id = EntryIdOfTrack(trackId);
    if (!id) return;
    // Found again when it runs: the entry may have moved or gone by then.
    owner_->Later([this, id = *id] { owner_->player()->RemoveEntry(entries_.IndexOfId(id)); });
}

void MprisTrackListAdaptor::GoTo(const QDBusObjectPath& trackId) {
    const std::optional<quint64> id = EntryIdOfTrack(trackId);
    if (!id) return;
    // The id is carried rather than a row, since rows can shift before the action runs.
    owner_->Later([this, id = *id] { owner_->player()->StartEntry(entries_.IndexOfId(id)); });
}

void MprisTrackListAdaptor::Inserted(int first, int last) {
    // A dragged entry is briefly listed at both its new and its old row. Nothing is sent until the
    // old one is removed.
    if (first == last && Twice(entries_.IdAt(first))) {
        moving_ = true;
        return;
    }
    // Rows 10 to 73 are 64 entries and still go one by one; rows 10 to 74 are 65 and go as a
    // replaced list.
    if (last - first + 1 > kAddedOneByOne) {
        Replaced();
        return;
    }
    for (int i = first; i <= last; ++i) {
        // Going upwards, each entry follows one the caller already knows: of new rows 3 and 4, the
        // first names row 2 and the second row 3. Row 0 has nothing before it and names kNoTrack.
        const QDBusObjectPath after = i > 0 ? EntryTrackId(entries_.IdAt(i - 1)) : QDBusObjectPath(QString::fromLatin1(kNoTrack));
        Send(QStringLiteral("TrackAdded"), {EntryMetadata(entries_.IdAt(i), entries_.At(i)), QVariant::fromValue(after)});
    }
    TracksChanged();
}

void MprisTrackListAdaptor::Removing(int first, int last) {
    // The entry lives on at its new row, so a removal sent here would be false. The flag stays set
    // until rowsRemoved has sent the new list.
    if (moving_) return;
    for (int i = first; i <= last; ++i) Send(QStringLiteral("TrackRemoved"), {QVariant::fromValue(EntryTrackId(entries_.IdAt(i)))});
    TracksChanged();
}

void MprisTrackListAdaptor::Changed(int first, int last) {
    // An invalid model index has row -1; such a range, or one reaching past the end, is dropped
    // whole.
    if (first < 0 || last >= entries_.Count()) return;
    for (int i = first; i <= last; ++i) {
        Send(QStringLiteral("TrackMetadataChanged"),
             {QVariant::fromValue(EntryTrackId(entries_.IdAt(i))), EntryMetadata(entries_.IdAt(i), entries_.At(i))});
    }
}

void MprisTrackListAdaptor::Replaced() {
    // Taken from the owner's metadata, so the current track carries the same name here as in the
    // Metadata property.
    const QVariant current = owner_->Metadata().value(QStringLiteral("mpris:trackid"));
    Send(QStringLiteral("TrackListReplaced"), {QVariant::fromValue(Tracks()), current});
    TracksChanged();
}

void MprisTrackListAdaptor::TracksChanged() {
    // The list itself is not sent: a caller that wants it reads it.
    owner_->Send(QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("PropertiesChanged"),
                 {QString::fromLatin1(kTrackListInterface), QVariantMap(), QStringList{QStringLiteral("Tracks")}});
}

// For this interface's own signals; TracksChanged goes to the owner directly because its signal
// belongs to the Properties interface.
void MprisTrackListAdaptor::Send(const QString& member, const QVariantList& arguments) {
    owner_->Send(QString::fromLatin1(kTrackListInterface), member, arguments);
}

}  // namespace ksr
