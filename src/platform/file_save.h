#pragma once
#include <QByteArray>

namespace ksr {

struct SaveResult {
    int error = 0;         // 0, or the errno that stopped the save
    QByteArray keptCopy;   // where the new content waits when the file itself could not take it
};

// Writes content as the whole of the file that path names, keeping the user's files as they are:
// - through symbolic links, dangling or not: the file linked to is written (created), the link
//   stays;
// - a new file, or an own file with one link, is replaced whole: the content goes to a temporary
//   file beside it, which is renamed over it, so a failure leaves the old file as it was;
// - a file with other hard links, of another owner, or in a folder where no new file may be
//   created is written in place, so it keeps its links, owner and permissions; the content is
//   first written safely elsewhere and the space reserved, so a full disk changes nothing;
// - a read-only file, a folder or a device is not written.
// A save killed half-way leaves its temporary file behind; the next save of that file removes
// it first.
SaveResult SaveFileContent(const QByteArray& path, const QByteArray& content);

// Removes what killed saves of path left behind, as a save does first: only temporary files of
// this program, of this user, that no running save holds.
void RemoveStaleSaves(const QByteArray& path);

}  // namespace ksr
