#include "platform/file_save.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ksr {
namespace {

constexpr int kMaxLinkHops = 40;  // as the kernel's own limit

class Fd {
public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    ~Fd() { if (fd_ >= 0) ::close(fd_); }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }
    void Reset(int fd) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = fd;
    }
    // close() can report a write error of a network file system: keep it.
    int Close() {
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0 ? 0 : errno;
    }

private:
    int fd_;
};

QByteArray DirectoryOf(const QByteArray& path) {
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0) return QByteArrayLiteral(".");
    if (slash == 0) return QByteArrayLiteral("/");
    return path.left(slash);
}

int WriteAll(int fd, const QByteArray& content, off_t at) {
    const char* data = content.constData();
    size_t size = static_cast<size_t>(content.size());
    while (size > 0) {
        const ssize_t n = ::pwrite(fd, data, size, at);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        data += n;
        at += n;
        size -= static_cast<size_t>(n);
    }
    return 0;
}

// The file a path finally names, following symbolic links also where the last one dangles.
int FollowLinks(const QByteArray& path, QByteArray& target) {
    target = path;
    for (int hop = 0;; ++hop) {
        struct stat st;
        if (::lstat(target.constData(), &st) != 0) return errno == ENOENT ? 0 : errno;
        if (!S_ISLNK(st.st_mode)) return 0;
        if (hop == kMaxLinkHops) return ELOOP;
        QByteArray link(static_cast<qsizetype>(st.st_size > 0 ? st.st_size : 255) + 1, '\0');
        const ssize_t n = ::readlink(target.constData(), link.data(), static_cast<size_t>(link.size()));
        if (n < 0) return errno;
        if (n >= link.size()) return ENAMETOOLONG;  // changed under us; refuse rather than guess
        link.truncate(n);
        target = link.startsWith('/') ? link : DirectoryOf(target) + '/' + link;
    }
}

// A new, empty file named after base in folder, opened for writing; the errno of the first
// failure that is not a name clash.
int CreateTemporary(const QByteArray& folder, const QByteArray& base, QByteArray& tempPath, Fd& fd) {
    QByteArray stem = base;
    if (stem.size() > 200) stem.truncate(200);  // keep the temporary name within NAME_MAX
    for (int attempt = 0; attempt < 16; ++attempt) {
        tempPath = folder + '/' + '.' + stem + '.' +
                   QByteArray::number(QRandomGenerator::global()->generate(), 36) + ".tmp";
        // Mode 0666 so the umask decides, as for any newly created file.
        const int raw = ::open(tempPath.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (raw >= 0) {
            fd.Reset(raw);
            return 0;
        }
        if (errno != EEXIST) return errno;
    }
    return EEXIST;
}

// The whole content in a new file of folder, on the disk.
int WriteTemporary(const QByteArray& folder, const QByteArray& base, const QByteArray& content,
                   QByteArray& tempPath, Fd& fd) {
    if (const int err = CreateTemporary(folder, base, tempPath, fd); err != 0) return err;
    int err = WriteAll(fd.get(), content, 0);
    if (err == 0 && ::fsync(fd.get()) != 0) err = errno;
    if (err != 0) {
        ::unlink(tempPath.constData());
        tempPath.clear();
    }
    return err;
}

enum class Outcome { Done, WriteInPlace };

Outcome ReplaceWhole(const QByteArray& target, const QByteArray& content, const struct stat* old, int& err) {
    const QByteArray folder = DirectoryOf(target);
    const QByteArray base = target.mid(target.lastIndexOf('/') + 1);
    QByteArray tempPath;
    Fd fd;
    err = WriteTemporary(folder, base, content, tempPath, fd);
    if (err == EACCES || err == EPERM) {
        // No new file may be made here, but the old one may be written.
        if (old) return Outcome::WriteInPlace;
        return Outcome::Done;
    }
    if (err != 0) return Outcome::Done;
    if (old) {
        // The new file takes the old one's permissions and group; a group we may not give it
        // means writing in place.
        if (::fchmod(fd.get(), old->st_mode & 07777) != 0) err = errno;
        if (err == 0 && ::fchown(fd.get(), static_cast<uid_t>(-1), old->st_gid) != 0) {
            ::unlink(tempPath.constData());
            return Outcome::WriteInPlace;
        }
    }
    if (err == 0) err = fd.Close();
    if (err == 0 && ::rename(tempPath.constData(), target.constData()) != 0) err = errno;
    if (err != 0) ::unlink(tempPath.constData());
    return Outcome::Done;
}

SaveResult WriteInPlace(const QByteArray& target, const QByteArray& content, const struct stat& old) {
    SaveResult result;
    const QByteArray base = target.mid(target.lastIndexOf('/') + 1);
    // First the whole content somewhere safe: beside the file, or where temporary files go when
    // its folder takes no new file.
    QByteArray copy;
    Fd copyFd;
    int err = WriteTemporary(DirectoryOf(target), base, content, copy, copyFd);
    if (err == EACCES || err == EPERM || err == EROFS) {
        err = WriteTemporary(QFile::encodeName(QDir::tempPath()), "ksr3.1-" + base, content, copy, copyFd);
    }
    if (err != 0) {
        result.error = err;
        return result;
    }
    copyFd.Close();

    const auto fail = [&](int e, bool keepCopy) {
        result.error = e;
        if (keepCopy) {
            result.keptCopy = copy;
        } else {
            ::unlink(copy.constData());
        }
        return result;
    };
    // O_NONBLOCK: nothing here may wait for a reader; O_NOFOLLOW: the file checked is the file written.
    Fd fd(::open(target.constData(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
    if (fd.get() < 0) return fail(errno, false);
    struct stat now;
    if (::fstat(fd.get(), &now) != 0) return fail(errno, false);
    if (now.st_dev != old.st_dev || now.st_ino != old.st_ino || !S_ISREG(now.st_mode)) return fail(EAGAIN, false);
    // Reserve the room before the first byte changes: a full disk or a size limit stops here.
    if (!content.isEmpty()) {
        const int r = ::posix_fallocate(fd.get(), 0, static_cast<off_t>(content.size()));
        if (r != 0 && r != EOPNOTSUPP && r != EINVAL) return fail(r, false);
    }
    err = WriteAll(fd.get(), content, 0);
    if (err == 0 && ::ftruncate(fd.get(), static_cast<off_t>(content.size())) != 0) err = errno;
    if (err == 0 && ::fsync(fd.get()) != 0) err = errno;
    if (err == 0) err = fd.Close();
    if (err != 0) return fail(err, true);
    ::unlink(copy.constData());
    return result;
}

}  // namespace

SaveResult SaveFileContent(const QByteArray& path, const QByteArray& content) {
    SaveResult result;
    if (path.isEmpty()) {
        result.error = ENOENT;
        return result;
    }
    QByteArray target;
    if (const int err = FollowLinks(path, target); err != 0) {
        result.error = err;
        return result;
    }
    struct stat st;
    const bool exists = ::stat(target.constData(), &st) == 0;
    if (!exists && errno != ENOENT) {
        result.error = errno;
        return result;
    }
    if (exists) {
        if (S_ISDIR(st.st_mode)) {
            result.error = EISDIR;
            return result;
        }
        // A device or a pipe is no list file: neither written to nor replaced.
        if (!S_ISREG(st.st_mode)) {
            result.error = EINVAL;
            return result;
        }
        // Replacing by rename would bypass a read-only file; the save must not.
        if (::faccessat(AT_FDCWD, target.constData(), W_OK, AT_EACCESS) != 0) {
            result.error = errno;
            return result;
        }
        if (st.st_nlink > 1 || st.st_uid != ::geteuid()) return WriteInPlace(target, content, st);
    }
    if (ReplaceWhole(target, content, exists ? &st : nullptr, result.error) == Outcome::WriteInPlace) {
        return WriteInPlace(target, content, st);
    }
    return result;
}

}  // namespace ksr
