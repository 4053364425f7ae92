#pragma once
// Folders and names as the file system holds them: bytes, never decoded on the way.
#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

namespace ksr {

// The process's current directory; empty when it is gone.
QByteArray CurrentDirectory();
// An absolute path without ".", ".." and repeated slashes, worked out on the text alone so the
// folder shown is the one the user walked to, symbolic links and all.
QByteArray CleanFolder(const QByteArray& folder);
QByteArray JoinPath(const QByteArray& folder, const QByteArray& name);
// The part of a path after its last "/": empty when the path ends with one, the whole text when
// it has none.
QByteArray ExtractName(const QByteArray& path);

// The drives: the mounted file systems that hold files, each named by its mount point, sorted.
std::vector<QByteArray> MountedDrives();
// Tests declare folders of their own as the mounted file systems (nullopt: the real ones again).
void SetDrivesForTesting(std::optional<std::vector<QByteArray>> drives);

// The drive of a folder: the innermost mount point that contains it ("/" at the least).
QByteArray DriveOfFolder(const QByteArray& folder);

// Makes folder the process's current directory, or raises "I/O error %d" with the errno.
void EnterFolder(const QByteArray& folder);

// Whether a bare file name matches a mask: patterns split at ';', "*" and "?" wildcards,
// without regard to case.
bool MatchesMask(const QByteArray& name, const QString& mask);

// The normal files of a folder (no folders, no hidden files) that match mask, as bare names
// sorted without regard to case. A folder that cannot be read gives none.
std::vector<QByteArray> MatchingFiles(const QByteArray& folder, const QString& mask);

// The folders in a folder (not hidden ones), sorted as MatchingFiles sorts.
std::vector<QByteArray> Subfolders(const QByteArray& folder);

}  // namespace ksr
