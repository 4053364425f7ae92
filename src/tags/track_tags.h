#pragma once
// What a file's tags say about its track, as read off the GUI thread. Plain values: once read,
// an entry's tags are shared read-only between the playlist and whoever shows them.
#include <QString>
#include <QStringList>

namespace ksr {

struct TrackTags {
    QString title;
    QStringList artists;
    QString album;
    QStringList albumArtists;
    int trackNumber = 0;  // 0 when the tag has none
    int discNumber = 0;
    QString date;         // ISO 8601: a year, or the date as far as the tag gives it
    QStringList genres;
    QString coverFile;    // absolute path of the cover's image file (the cache's copy, or the folder's)

    bool HasText() const { return !title.isEmpty() || !artists.isEmpty() || !album.isEmpty(); }
};

// "Artist — Title (Album)", leaving out what the tags lack; empty when they have no title or artist.
QString TagsLine(const TrackTags& tags);

}  // namespace ksr
