#pragma once
#include <QByteArray>
#include <QString>
#include <vector>

namespace ksr {

// Lines of a text: a NUL byte ends the text; CR LF is one break, any other CR or
// LF a break of its own; a last line without a break is a line, a break at the
// very end adds none. Bytes pass through untouched (no BOM handling).
std::vector<QByteArray> SplitTextLines(const QByteArray& data);

// The whole file split by SplitTextLines. A file that cannot be read raises
// KsrError(CannotOpenFileMessage(path, <system reason>)).
std::vector<QByteArray> LoadTextLines(const QString& path);

// Writes every line followed by CR LF (0 bytes for no lines) by SaveFileContent, so a
// failed save leaves the old file whole and the user's links, owners and permissions
// stay. A failure raises KsrError(CannotCreateFileMessage(path, <system reason>)).
void SaveTextLines(const QString& path, const std::vector<QByteArray>& lines);

// Reads a whole file (paths are encoded with QFile::encodeName). Returns 0 and
// fills out, or the errno of the failure. Reads to end of file rather than trusting
// the size, so /proc files work; a FIFO never blocks the caller.
int ReadWholeFile(const QString& path, QByteArray& out);

}  // namespace ksr
