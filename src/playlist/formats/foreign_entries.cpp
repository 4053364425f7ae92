#include "playlist/formats/foreign_entries.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QUrl>

#include <algorithm>
#include <cctype>

#include "platform/text_encoding.h"

namespace ksr {

QString ForeignListText(const QByteArray& bytes) {
    QString text;
    if (bytes.startsWith("\xef\xbb\xbf")) {
        text = QString::fromUtf8(bytes.mid(3));
    } else if (bytes.startsWith("\xff\xfe") || bytes.startsWith("\xfe\xff")) {
        QStringDecoder utf16(bytes.startsWith("\xff\xfe") ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE);
        text = utf16(bytes.mid(2));
    } else {
        text = DecodeUtf8OrWindows1251(bytes);
    }
    if (const qsizetype nul = text.indexOf(QChar(0)); nul >= 0) text.truncate(nul);
    return text;
}

QStringList TextLines(const QString& text) {
    static const QRegularExpression breaks(QStringLiteral("\r\n|\r|\n"));
    return text.split(breaks);
}

ForeignEntries::ForeignEntries(const QString& listPath) : list_name_(listPath) {
    folder_ = QFile::encodeName(QFileInfo(listPath).absolutePath());
}

namespace {
// "http:", "file:", "rtsp:"... but not a drive letter ("C:\Music").
bool HasScheme(const QString& text) {
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]+:"));
    return scheme.match(text).hasMatch();
}

// "C:\Music\a.mp3" or "\\server\share\a.mp3": a place on another system, not below the list.
bool IsWindowsAbsolute(const QByteArray& path) {
    const bool driveLetter = path.size() >= 2 && path[1] == ':' && std::isalpha(static_cast<unsigned char>(path[0]));
    return driveLetter || path.startsWith("\\\\");
}
}  // namespace

void ForeignEntries::AddPath(QByteArray path) {
    if (path.isEmpty()) return;
    // No one writes control characters into a path: a binary file read as a list, or a NUL
    // that would cut the path short where it is opened.
    if (std::any_of(path.begin(), path.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 && c != '\t'; })) {
        ++unreadable_;
        return;
    }
    // A Windows place cannot be found here: kept as written, it fails when played.
    if (!path.startsWith('/') && !IsWindowsAbsolute(path)) {
        // A relative Windows path ("Music\a.mp3") names the same file with "/".
        if (!path.contains('/')) path.replace('\\', '/');
        path = (folder_.endsWith('/') ? folder_ : folder_ + '/') + path;
    }
    paths.push_back(std::move(path));
}

void ForeignEntries::AddFileUrl(const QString& text) {
    const QUrl url(text);
    if (!url.isValid()) {
        ++unreadable_;
        return;
    }
    // The path's own bytes: percent-encoded UTF-8 gives the name as this system holds it, and
    // any other percent-encoded bytes stay those bytes.
    QByteArray path = QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
    const QString host = url.host();
    if (!host.isEmpty() && host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) != 0) {
        path = "//" + host.toUtf8() + path;  // as QUrl::toLocalFile names it
    }
    if (path.isEmpty()) {
        ++unreadable_;
        return;
    }
    AddPath(std::move(path));
}

void ForeignEntries::AddLine(const QString& line) {
    const QString text = line.trimmed();
    if (text.isEmpty()) return;
    if (!HasScheme(text)) {
        AddPath(QFile::encodeName(text));
        return;
    }
    const QString scheme = text.left(text.indexOf(':')).toLower();
    if (scheme == QLatin1String("file")) {
        AddFileUrl(text);
        return;
    }
    ++left_out_;
    schemes_.insert(scheme);
}

void ForeignEntries::AddLocation(const QString& location) {
    const QString text = location.trimmed();
    if (text.isEmpty()) return;
    if (HasScheme(text)) {
        AddLine(text);
        return;
    }
    // A relative reference: percent-encoded like any URI.
    AddPath(QByteArray::fromPercentEncoding(QFile::encodeName(text)));
}

QString ForeignEntries::Report() const {
    const int count = left_out_ + unreadable_;
    if (count == 0) return QString();
    QStringList why;
    if (left_out_ > 0) {
        QStringList names(schemes_.begin(), schemes_.end());
        std::sort(names.begin(), names.end());
        why << QCoreApplication::translate("Playlist", "адреса %1: плеер открывает только файлы").arg(names.join(QStringLiteral(", ")));
    }
    if (unreadable_ > 0) why << QCoreApplication::translate("Playlist", "неверные записи: %1").arg(unreadable_);
    return QCoreApplication::translate("Playlist", "Список \"%1\": пропущено записей: %2 (%3).")
        .arg(list_name_)
        .arg(count)
        .arg(why.join(QStringLiteral("; ")));
}

}  // namespace ksr
