#pragma once
#include <QByteArray>
#include <QString>

namespace ksr {

// Pictures taken from tags, as files the desktop can open: each written once, named by a hash of
// its content, in a folder of the user's cache; files not used for long are removed. One thread's.
class CoverCache {
public:
    // folder empty: $XDG_CACHE_HOME/ksr3.1/covers.
    explicit CoverCache(QString folder = {});
    const QString& Folder() const { return folder_; }
    // The absolute path of the picture's file, or empty when it is no picture we know or cannot
    // be written.
    QString Store(const QByteArray& picture);
    // Removes the cache's own files unused for longer than maxAgeDays, and the oldest beyond
    // maxFiles; nothing else in the folder is touched.
    void Clean(int maxAgeDays, int maxFiles);

private:
    QString folder_;
    bool made_ = false;
};

// The file name ending of a picture by its first bytes (".jpg", ".png", ...), or empty.
QString PictureSuffix(const QByteArray& picture);

}  // namespace ksr
