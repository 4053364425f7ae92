#pragma once
// Reading a file's tags (TagLib for every container it knows, our own reader for MIDI) and
// finding its cover. Knows no window and no playlist; one reader belongs to one thread.
#include <QByteArray>
#include <QHash>
#include <QString>
#include <atomic>

#include "tags/cover_cache.h"
#include "tags/track_tags.h"

namespace ksr {

// A picture larger than this is left out (its tag's text is still read).
constexpr qint64 kMaxCoverBytes = 16 << 20;
// What the tag library may read of one file: past it, the file reads as ended. A tag holds far
// less; a file of no format would otherwise be scanned to its end for one.
constexpr qint64 kMaxTagReadBytes = 80 << 20;
// Nor longer than this: the library searches some files of no format byte by byte for a tag.
constexpr qint64 kMaxTagReadMs = 1500;

class TagReader {
public:
    // A set *stop ends the reading of the file at hand (as if it ended there) and every later one.
    explicit TagReader(QString coverFolder = {}, const std::atomic<bool>* stop = nullptr);
    // Never raises: a file that is missing, no regular file, or broken reads as what could be
    // read of it, often nothing.
    TrackTags Read(const QByteArray& path);
    CoverCache& Covers() { return covers_; }

private:
    QString FolderCover(const QString& folder);
    CoverCache covers_;
    const std::atomic<bool>* stop_;
    QHash<QString, QString> folderCovers_;  // folder -> its image file, or empty
};

}  // namespace ksr
