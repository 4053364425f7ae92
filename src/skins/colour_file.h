#pragma once
#include <QByteArray>
#include <QString>
#include <cstdint>

namespace ksr {

struct SkinColours {
    int32_t background = 0;
    int32_t text = 0;
};

// The two numbers of a skin's colour file, read as a text file's integers are:
// skip bytes <= 32; the token runs to the next byte <= 32 (at most 32 bytes);
// then the rest of its line through the next LF is skipped (a CR alone ends no
// line). The end of the data before a number gives 0 without error; a token that
// is not an integer raises KsrError("Invalid numeric input").
SkinColours ParseSkinColours(const QByteArray& data);

// The same from a file. A file that cannot be opened raises its input/output
// error: "File not found", "Invalid filename" (no such folder, a name too long),
// "File access denied", "Too many open files", else "I/O error <errno>".
SkinColours ReadSkinColourFile(const QString& path);

}  // namespace ksr
