#pragma once
// Reading a file's tags (TagLib for every container it knows, our own reader for MIDI) and
// finding its cover. Knows no window and no playlist; one reader belongs to one thread.
#include <QByteArray>
#include <QHash>
#include <QString>

#include "tags/cover_cache.h"
#include "tags/track_tags.h"

namespace ksr {

// A picture larger than this is left out (its tag's text is still read).
constexpr qint64 kMaxCoverBytes = 16 << 20;

class TagReader {
public:
    explicit TagReader(QString coverFolder = {});
    // Never raises: a file that is missing, no regular file, or broken reads as what could be
    // read of it, often nothing.
    TrackTags Read(const QByteArray& path);
    CoverCache& Covers() { return covers_; }

private:
    QString FolderCover(const QString& folder);
    CoverCache covers_;
    QHash<QString, QString> folderCovers_;  // folder -> its image file, or empty
};

}  // namespace ksr
