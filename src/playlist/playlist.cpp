#include "playlist/playlist.h"

#include <QFile>
#include <algorithm>

#include "platform/errors.h"
#include "playlist/row_move.h"

namespace ksr {

const PlaylistEntry& Playlist::At(int index) const {
    if (index < 0 || index >= Count()) ThrowListIndex(index);
    return entries_[size_t(index)];
}

std::vector<QByteArray> Playlist::Paths() const {
    std::vector<QByteArray> paths;
    paths.reserve(entries_.size());
    for (const PlaylistEntry& e : entries_) paths.push_back(e.path);
    return paths;
}

quint64 Playlist::IdAt(int index) const {
    if (index < 0 || index >= Count()) ThrowListIndex(index);
    return ids_[size_t(index)];
}

int Playlist::IndexOfId(quint64 id) const {
    const auto it = std::find(ids_.begin(), ids_.end(), id);
    return it == ids_.end() ? -1 : int(it - ids_.begin());
}

void Playlist::AppendEntry(const QByteArray& path, const QByteArray& name) { Insert(Count(), {path, name}, nextId_++); }

void Playlist::Append(const std::vector<PlaylistEntry>& entries) {
    if (entries.empty()) return;
    // One insertion for the lot: a view lays itself out once, not once per entry.
    beginInsertRows({}, Count(), Count() + int(entries.size()) - 1);
    entries_.insert(entries_.end(), entries.begin(), entries.end());
    for (size_t i = 0; i < entries.size(); ++i) ids_.push_back(nextId_++);
    endInsertRows();
}

void Playlist::Insert(int index, const PlaylistEntry& entry, quint64 id) {
    if (index < 0 || index > Count()) ThrowListIndex(index);
    beginInsertRows({}, index, index);
    entries_.insert(entries_.begin() + index, entry);
    ids_.insert(ids_.begin() + index, id);
    endInsertRows();
}

void Playlist::Remove(int index) {
    if (index < 0 || index >= Count()) ThrowListIndex(index);
    beginRemoveRows({}, index, index);
    entries_.erase(entries_.begin() + index);
    ids_.erase(ids_.begin() + index);
    endRemoveRows();
}

void Playlist::Clear() { Replace({}); }

void Playlist::Replace(std::vector<PlaylistEntry> entries) {
    beginResetModel();
    entries_ = std::move(entries);
    ids_.clear();
    for (size_t i = 0; i < entries_.size(); ++i) ids_.push_back(nextId_++);
    endResetModel();
}

std::optional<int> Playlist::Drag(int index, int d) {
    if (index < 0 || index >= Count()) return std::nullopt;
    const std::optional<MoveSteps> steps = PlanRowMove(index, Count(), d);
    if (!steps) return std::nullopt;
    // An insert and then a removal, as the views have always seen a move.
    const PlaylistEntry moved = At(steps->readAt);
    Insert(steps->insertAt, moved, IdAt(steps->readAt));
    Remove(steps->deleteAt);
    return steps->insertAt > steps->deleteAt ? steps->insertAt - 1 : steps->insertAt;
}

void Playlist::SetTags(const QByteArray& path, const std::shared_ptr<const TrackTags>& tags) {
    for (int i = 0; i < Count(); ++i)
        if (entries_[size_t(i)].path == path) SetTagsAt(i, tags);
}

// Row by row, and only where they change: a view or a listener on the bus then hears of the rows
// that did, never of a whole range between two of them.
void Playlist::SetTagsAt(int i, const std::shared_ptr<const TrackTags>& tags) {
    if (i < 0 || i >= Count() || entries_[size_t(i)].tags == tags) return;
    entries_[size_t(i)].tags = tags;
    emit dataChanged(index(i), index(i), {Qt::ToolTipRole});
}

int Playlist::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : Count(); }

QVariant Playlist::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= Count()) return {};
    const PlaylistEntry& e = entries_[size_t(index.row())];
    switch (role) {
    case Qt::DisplayRole: return QFile::decodeName(e.name);
    case NameRole: return e.name;
    case PathRole: return e.path;
    // The list shows file names; what the tags say is one hover away.
    case Qt::ToolTipRole: return e.tags ? QVariant(TagsLine(*e.tags)) : QVariant();
    default: return {};
    }
}

}  // namespace ksr
