/*
 * Asks the tag worker once for a path that joins the playlist and hands the answer to the entries
 * holding that path. A path waits in asked_ until Arrived moves it to known_, so a second entry of
 * the same path is filled at once or shares the pending answer.
 */
#include "playlist/playlist_tags.h"

#include "playlist/playlist.h"

namespace ksr {

PlaylistTags::PlaylistTags(Playlist* playlist, QString coverFolder, QObject* parent)
    : QObject(parent), playlist_(playlist), worker_(std::move(coverFolder)) {
    connect(playlist_, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex&, int first, int last) { AskFor(first, last); });
    // An emptied list gives last = -1, so the loop in AskFor does not run.
    connect(playlist_, &QAbstractItemModel::modelReset, this, [this] { AskFor(0, playlist_->Count() - 1); });
    connect(&worker_, &TagWorker::Read, this, &PlaylistTags::Arrived);
}

void PlaylistTags::AskFor(int first, int last) {
    for (int i = first; i <= last && i < playlist_->Count(); ++i) {
        const PlaylistEntry& e = playlist_->At(i);
        // A dragged entry is inserted again with its tags already on it.
        if (e.tags) continue;
        if (const auto known = known_.constFind(e.path); known != known_.constEnd()) {
            playlist_->SetTagsAt(i, *known);
            continue;
        }
        if (asked_.contains(e.path)) continue;
        asked_.insert(e.path, true);
        worker_.Request(e.path);
    }
}

void PlaylistTags::Hurry(const QByteArray& path) {
    if (known_.contains(path)) return;
    asked_.insert(path, true);
    worker_.Request(path, true);
}

void PlaylistTags::Arrived(const QByteArray& path, std::shared_ptr<const TrackTags> tags) {
    asked_.remove(path);
    known_.insert(path, tags);
    playlist_->SetTags(path, std::move(tags));
}

}  // namespace ksr
