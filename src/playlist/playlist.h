#pragma once
// The playlist: the one list of entries every playlist command acts on. Lists on screen are views
// of it (one shows the names, another the paths), so they cannot disagree; which entry is chosen
// is the view's, not the playlist's. GUI thread only.
#include <QAbstractListModel>
#include <QByteArray>
#include <memory>
#include <optional>
#include <vector>

#include "tags/track_tags.h"

namespace ksr {

struct PlaylistEntry {
    // Made from what the commands know; what the entry learns later joins afterwards.
    PlaylistEntry(QByteArray path_ = {}, QByteArray name_ = {}) : path(std::move(path_)), name(std::move(name_)) {}
    QByteArray path;  // as the media device is handed it (a bare name resolves against the current folder)
    QByteArray name;  // what the list shows
    // What the file's tags say, once read (none until then); shared, never changed in place.
    std::shared_ptr<const TrackTags> tags;
    bool operator==(const PlaylistEntry&) const = default;
};

class Playlist : public QAbstractListModel {
    Q_OBJECT
public:
    // The bytes a view reads for each row; the display role is the decoded name.
    enum Role { NameRole = Qt::UserRole, PathRole };

    using QAbstractListModel::QAbstractListModel;

    int Count() const { return int(entries_.size()); }
    const std::vector<PlaylistEntry>& Entries() const { return entries_; }
    const PlaylistEntry& At(int index) const;  // raises the list index error
    std::vector<QByteArray> Paths() const;
    // Each entry's own id: given when it joins, kept while it stays (a drag keeps it too), never
    // given again, so an outside caller's id names one entry or none.
    quint64 IdAt(int index) const;  // raises the list index error
    int IndexOfId(quint64 id) const;  // -1 for none
    const std::vector<quint64>& Ids() const { return ids_; }

    // Every way into the playlist appends through here.
    void AppendEntry(const QByteArray& path, const QByteArray& name);
    void Append(const std::vector<PlaylistEntry>& entries);
    void Remove(int index);  // raises the list index error
    void Clear();
    // The whole list at once, as a loaded list file replaces it.
    void Replace(std::vector<PlaylistEntry> entries);
    // Moves entry index by a drag of d pixels; returns where it landed, or nothing when the drag
    // is under a row or index names no entry.
    std::optional<int> Drag(int index, int d);
    // Gives every entry of that path the tags read from its file.
    void SetTags(const QByteArray& path, const std::shared_ptr<const TrackTags>& tags);
    void SetTagsAt(int index, const std::shared_ptr<const TrackTags>& tags);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    void Insert(int index, const PlaylistEntry& entry, quint64 id);
    std::vector<PlaylistEntry> entries_;
    std::vector<quint64> ids_;  // beside entries_, one for each
    quint64 nextId_ = 0;
};

}  // namespace ksr
