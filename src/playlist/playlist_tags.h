#pragma once
// Keeps the playlist's entries supplied with their tags: every entry that joins is read on the
// tag worker, and what it reads is kept with every entry of that path. GUI thread only.
#include <QHash>
#include <QObject>
#include <memory>

#include "tags/tag_worker.h"

namespace ksr {

class Playlist;

class PlaylistTags : public QObject {
    Q_OBJECT
public:
    // coverFolder empty: the user's cache folder.
    explicit PlaylistTags(Playlist* playlist, QString coverFolder = {}, QObject* parent = nullptr);
    // The entry about to play goes to the front of the queue.
    void Hurry(const QByteArray& path);
    // Read, or being read: nothing left waiting.
    bool Settled() const { return asked_.isEmpty(); }

private:
    void AskFor(int first, int last);
    void Arrived(const QByteArray& path, std::shared_ptr<const TrackTags> tags);

    Playlist* playlist_;
    TagWorker worker_;
    QHash<QByteArray, std::shared_ptr<const TrackTags>> known_;  // path -> what its file said
    QHash<QByteArray, bool> asked_;                              // paths on the worker's queue
};

}  // namespace ksr
