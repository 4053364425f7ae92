/*
 * Stores pictures under the SHA-1 of their bytes plus a suffix told from their first bytes, so
 * equal pictures share one file. Store renews the file's time on reuse and Clean goes by that
 * time, so modification time stands for last use. Both depend on one name form, 40 lowercase hex
 * digits and a known suffix; a new picture kind has to be added to PictureSuffix and to Clean's
 * pattern.
 */
#include "tags/cover_cache.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>
#include <algorithm>
#include <utime.h>

namespace ksr {

QString PictureSuffix(const QByteArray& p) {
    if (p.startsWith("\xFF\xD8\xFF")) return QStringLiteral(".jpg");
    if (p.startsWith("\x89PNG\r\n\x1A\n")) return QStringLiteral(".png");
    if (p.startsWith("GIF87a") || p.startsWith("GIF89a")) return QStringLiteral(".gif");
    if (p.startsWith("BM")) return QStringLiteral(".bmp");
    // RIFF opens WAV files too, so the form type at bytes 8 to 11 decides.
    if (p.startsWith("RIFF") && p.mid(8, 4) == "WEBP") return QStringLiteral(".webp");
    return {};
}

CoverCache::CoverCache(QString folder) : folder_(std::move(folder)) {
    if (folder_.isEmpty())
        folder_ = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + QStringLiteral("/ksr3.1/covers");
}

QString CoverCache::Store(const QByteArray& picture) {
    const QString suffix = PictureSuffix(picture);
    if (suffix.isEmpty()) return {};
    // A failed mkpath leaves made_ false, so the next call tries again.
    if (!made_) made_ = QDir().mkpath(folder_);
    if (!made_) return {};
    const QString name = QString::fromLatin1(QCryptographicHash::hash(picture, QCryptographicHash::Sha1).toHex());
    const QString path = folder_ + QLatin1Char('/') + name + suffix;
    if (QFileInfo::exists(path)) {
        // Used again: the cleaning goes by the time of last use.
        ::utime(QFile::encodeName(path).constData(), nullptr);
        return path;
    }
    // The final name appears only on commit, so a half-written picture is not taken for a finished
    // one by the exists test above.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(picture) != picture.size() || !file.commit()) return {};
    return path;
}

void CoverCache::Clean(int maxAgeDays, int maxFiles) {
    static const QRegularExpression own(QStringLiteral("^[0-9a-f]{40}\\.(jpg|png|gif|bmp|webp)$"));
    QFileInfoList files;
    for (const QFileInfo& f : QDir(folder_).entryInfoList(QDir::Files | QDir::Hidden))
        if (own.match(f.fileName()).hasMatch()) files.push_back(f);
    // Newest first, so the indexes from maxFiles on are the oldest files.
    std::sort(files.begin(), files.end(),
              [](const QFileInfo& a, const QFileInfo& b) { return a.lastModified() > b.lastModified(); });
    const QDateTime oldest = QDateTime::currentDateTime().addDays(-maxAgeDays);
    for (int i = 0; i < files.size(); ++i)
        if (i >= maxFiles || files[i].lastModified() < oldest) QFile::remove(files[i].absoluteFilePath());
}

}  // namespace ksr
