#include "skins/colour_file.h"

#include "platform/errors.h"
#include "platform/int_convert.h"
#include "platform/text_lines.h"

#include <QFile>

#include <cerrno>
#include <sys/stat.h>

namespace ksr {

namespace {

constexpr qsizetype kMaxToken = 32;

bool IsBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }

class ColourReader {
public:
    explicit ColourReader(const QByteArray& data) : data_(data) {}

    int32_t Next() {
        const qsizetype n = data_.size();
        while (pos_ < n && IsBlank(data_[pos_])) ++pos_;
        if (pos_ >= n) return 0;

        const qsizetype start = pos_;
        while (pos_ < n && !IsBlank(data_[pos_]) && pos_ - start < kMaxToken) ++pos_;
        const QByteArray token = data_.mid(start, pos_ - start);

        // The line is skipped before the token is judged, so a bad token still
        // consumes its line.
        const qsizetype lf = data_.indexOf('\n', pos_);
        pos_ = lf < 0 ? n : lf + 1;

        const auto value = TryStrToInt(token);
        if (!value) throw KsrError(QStringLiteral("Invalid numeric input"));
        return *value;
    }

private:
    const QByteArray& data_;
    qsizetype pos_ = 0;
};

// Windows' "path not found" (code 3) reads as "Invalid filename"; Linux says
// ENOENT for a missing file and a missing folder alike, so the folder decides.
bool FolderExists(const QString& path) {
    QByteArray name = QFile::encodeName(path);
    const qsizetype slash = name.lastIndexOf('/');
    if (slash < 0) return true;  // the current folder
    name.truncate(slash == 0 ? 1 : slash);
    struct stat st;
    return ::stat(name.constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

QString InOutErrorMessage(int err, const QString& path) {
    switch (err) {
    case ENOENT:
        return FolderExists(path) ? QStringLiteral("File not found")
                                  : QStringLiteral("Invalid filename");
    case ENOTDIR:
    case ENAMETOOLONG:
    case EINVAL:
    case ELOOP:
        return QStringLiteral("Invalid filename");
    case EMFILE:
    case ENFILE:
        return QStringLiteral("Too many open files");
    case EACCES:
    case EPERM:
    case EISDIR:  // opening a folder is access denied on Windows too
    case EROFS:
        return QStringLiteral("File access denied");
    default:
        return QStringLiteral("I/O error %1").arg(err);
    }
}

}  // namespace

SkinColours ParseSkinColours(const QByteArray& data) {
    ColourReader reader(data);
    SkinColours colours;
    colours.background = reader.Next();
    colours.text = reader.Next();
    return colours;
}

SkinColours ReadSkinColourFile(const QString& path) {
    QByteArray data;
    if (const int err = ReadWholeFile(path, data); err != 0) {
        throw KsrError(InOutErrorMessage(err, path));
    }
    return ParseSkinColours(data);
}

}  // namespace ksr
