#include "platform/file_save.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>

#include <cctype>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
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

// A temporary is named ".<stem>.ksr3.1-<16 hex digits>.tmp" beside what it will become, so a
// save killed half-way leaves a name the next one can find; the save holds a lock on it for as
// long as it needs it, so a lock that can be taken means its save is over.
constexpr char kTempMark[] = ".ksr3.1-";
constexpr char kTempEnd[] = ".tmp";
constexpr qsizetype kTokenDigits = 16;

QByteArray TempStem(const QByteArray& base) {
    QByteArray stem = base;
    if (stem.size() > 200) stem.truncate(200);  // keep the temporary name within NAME_MAX
    return stem;
}

bool IsTempNameOf(const char* name, const QByteArray& stem) {
    const qsizetype markSize = qsizetype(sizeof kTempMark) - 1;
    const qsizetype endSize = qsizetype(sizeof kTempEnd) - 1;
    const QByteArray n(name);
    const qsizetype head = 1 + stem.size() + markSize;
    if (n.size() != head + kTokenDigits + endSize || n[0] != '.' || n.mid(1, stem.size()) != stem) return false;
    if (n.mid(1 + stem.size(), markSize) != kTempMark || !n.endsWith(kTempEnd)) return false;
    for (qsizetype i = head; i < head + kTokenDigits; ++i) {
        if (!std::isxdigit(static_cast<unsigned char>(n[i])) || std::isupper(static_cast<unsigned char>(n[i]))) return false;
    }
    return true;
}

bool NoLocksHere(int err) { return err == ENOLCK || err == EOPNOTSUPP || err == ENOSYS || err == EINVAL; }

// Removes the temporaries named after stem in folder whose saves are over: regular files of this
// user with one link whose lock can be taken. A file in use, of another user, or a look-alike
// with other links stays, and so does everything on a file system without locks.
void RemoveStaleIn(const QByteArray& folder, const QByteArray& stem) {
    DIR* dir = ::opendir(folder.constData());
    if (!dir) return;
    const int dirFd = ::dirfd(dir);
    while (const dirent* entry = ::readdir(dir)) {
        if (!IsTempNameOf(entry->d_name, stem)) continue;
        Fd fd(::openat(dirFd, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
        if (fd.get() < 0) fd.Reset(::openat(dirFd, entry->d_name, O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
        if (fd.get() < 0) continue;
        struct stat st;
        if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid() || st.st_nlink != 1) continue;
        if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) continue;
        // Still the file locked under that name: another cleaner may have been first.
        struct stat named;
        if (::fstatat(dirFd, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (named.st_dev == st.st_dev && named.st_ino == st.st_ino) ::unlinkat(dirFd, entry->d_name, 0);
    }
    ::closedir(dir);
}

// The name a safe copy keeps when the file could not take the content: ".list.pls.ksr3.1-<hex>.tmp"
// becomes "list.pls.ksr3.1-<hex>.saved".
QByteArray KeptName(const QByteArray& tempPath) {
    const qsizetype slash = tempPath.lastIndexOf('/');
    QByteArray name = tempPath.mid(slash + 2);
    name.chop(qsizetype(sizeof kTempEnd) - 1);
    return tempPath.left(slash + 1) + name + ".saved";
}

// Where the safe copy of a file written in place goes when its own folder takes no new file.
QByteArray SpareFolder() { return QFile::encodeName(QDir::tempPath()); }
QByteArray SpareStem(const QByteArray& base) { return TempStem("ksr3.1-" + base); }

// A new, empty file named after base in folder, opened for writing and locked; the errno of the
// first failure that is not a name clash.
int CreateTemporary(const QByteArray& folder, const QByteArray& base, QByteArray& tempPath, Fd& fd) {
    const QByteArray stem = TempStem(base);
    for (int attempt = 0; attempt < 16; ++attempt) {
        tempPath = folder + '/' + '.' + stem + kTempMark +
                   QByteArray::number(QRandomGenerator::global()->generate64(), 16).rightJustified(kTokenDigits, '0') +
                   kTempEnd;
        // Mode 0666 so the umask decides, as for any newly created file.
        const int raw = ::open(tempPath.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (raw < 0) {
            if (errno != EEXIST) return errno;
            continue;
        }
        fd.Reset(raw);
        if (::flock(raw, LOCK_EX | LOCK_NB) != 0) {
            if (NoLocksHere(errno)) return 0;
            continue;  // a cleaner took it between the creation and the lock: it removes it
        }
        // A cleaner may have locked and removed it before the lock: then the name is not ours.
        struct stat mine, named;
        if (::fstat(raw, &mine) == 0 && ::stat(tempPath.constData(), &named) == 0 && mine.st_dev == named.st_dev &&
            mine.st_ino == named.st_ino) {
            return 0;
        }
    }
    fd.Reset(-1);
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
    // The lock lives as long as any descriptor of the file: this one keeps it until the rename,
    // while the close below still reports a write error of a network file system.
    const Fd lock(::dup(fd.get()));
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
        err = WriteTemporary(SpareFolder(), SpareStem(base), content, copy, copyFd);
    }
    if (err != 0) {
        result.error = err;
        return result;
    }
    // copyFd stays open, and the copy locked, until the file itself holds the content.

    const auto fail = [&](int e, bool keepCopy) {
        result.error = e;
        if (keepCopy) {
            result.keptCopy = KeptName(copy);
            // Out of the temporaries' names, so no later save takes it for a stale one.
            if (::rename(copy.constData(), result.keptCopy.constData()) != 0) result.keptCopy = copy;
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

void RemoveStaleTemporariesOf(const QByteArray& target) {
    const QByteArray base = target.mid(target.lastIndexOf('/') + 1);
    RemoveStaleIn(DirectoryOf(target), TempStem(base));
    RemoveStaleIn(SpareFolder(), SpareStem(base));
}

}  // namespace

void RemoveStaleSaves(const QByteArray& path) {
    QByteArray target;
    if (!path.isEmpty() && FollowLinks(path, target) == 0) RemoveStaleTemporariesOf(target);
}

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
    RemoveStaleTemporariesOf(target);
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
