#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

#include "playlist/playlist.h"

namespace ksr {

// The entries a path names, as a drop or the command line hands it: a folder's files that match
// mediaMask (by bare name within the folder), a media file (by its name or, failing that, by
// its content), a list file's entries. Anything else names none. A list file that cannot be read raises KsrError; what a list left out goes to
// reports.
std::vector<PlaylistEntry> EntriesNamedBy(const QByteArray& path, const QString& mediaMask, QStringList& reports);

// A list file's entries, each named from its path.
std::vector<PlaylistEntry> EntriesOfList(std::vector<QByteArray> paths);

}  // namespace ksr
