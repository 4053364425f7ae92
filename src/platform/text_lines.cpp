#include "platform/text_lines.h"

#include "platform/errors.h"

#include <QFile>
#include <QRandomGenerator>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ksr {

namespace {

// Beyond this a "text file" is a mistake (or /dev/zero); refuse it rather than
// eat the memory.
constexpr qsizetype kMaxFileBytes = qsizetype{256} * 1024 * 1024;

class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() { if (fd_ >= 0) ::close(fd_); }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }
    // close() can report a write error of a network file system: keep it.
    int release_and_close() {
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0 ? 0 : errno;
    }

private:
    int fd_;
};

int WriteAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return 0;
}

QByteArray DirectoryOf(const QByteArray& path) {
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0) return QByteArrayLiteral(".");
    if (slash == 0) return QByteArrayLiteral("/");
    return path.left(slash);
}

// Writes to the file that the path names: through a symbolic link, not over it.
QByteArray ResolvedTarget(const QByteArray& path) {
    struct stat st;
    if (::lstat(path.constData(), &st) == 0 && S_ISLNK(st.st_mode)) {
        if (char* real = ::realpath(path.constData(), nullptr)) {
            QByteArray resolved(real);
            std::free(real);
            return resolved;
        }
    }
    return path;
}

// Returns 0, or the errno that stops the save.
int SaveBytes(const QByteArray& target, const QByteArray& content) {
    if (target.isEmpty()) return ENOENT;

    struct stat st;
    const bool exists = ::stat(target.constData(), &st) == 0;
    if (exists) {
        if (S_ISDIR(st.st_mode)) return EISDIR;
        // Replacing by rename would bypass a read-only file; the save must not.
        if (::faccessat(AT_FDCWD, target.constData(), W_OK, AT_EACCESS) != 0) return errno;
    }

    const QByteArray dir = DirectoryOf(target);
    QByteArray base = target.mid(target.lastIndexOf('/') + 1);
    if (base.size() > 200) base.truncate(200);  // keep the temporary name within NAME_MAX

    QByteArray tempPath;
    int fd = -1;
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        tempPath = dir + '/' + '.' + base + '.' +
                   QByteArray::number(QRandomGenerator::global()->generate(), 36) + ".tmp";
        // Mode 0666 so the umask decides, as for any newly created file.
        fd = ::open(tempPath.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) return errno;
    }
    if (fd < 0) return EEXIST;

    Fd file(fd);
    int err = WriteAll(file.get(), content.constData(), static_cast<size_t>(content.size()));
    if (err == 0 && exists) {
        // Keep the permissions of the file being replaced.
        if (::fchmod(file.get(), st.st_mode & 07777) != 0) err = errno;
    }
    if (err == 0 && ::fsync(file.get()) != 0) err = errno;
    if (err == 0) {
        err = file.release_and_close();
    }
    if (err == 0 && ::rename(tempPath.constData(), target.constData()) != 0) err = errno;
    if (err != 0) ::unlink(tempPath.constData());
    return err;
}

}  // namespace

std::vector<QByteArray> SplitTextLines(const QByteArray& data) {
    std::vector<QByteArray> lines;
    const char* p = data.constData();
    qsizetype n = data.size();
    if (const qsizetype nul = data.indexOf('\0'); nul >= 0) n = nul;

    qsizetype start = 0;
    qsizetype i = 0;
    while (i < n) {
        const char c = p[i];
        if (c == '\r' || c == '\n') {
            lines.emplace_back(p + start, i - start);
            i += (c == '\r' && i + 1 < n && p[i + 1] == '\n') ? 2 : 1;
            start = i;
        } else {
            ++i;
        }
    }
    if (start < n) lines.emplace_back(p + start, n - start);
    return lines;
}

int ReadWholeFile(const QString& path, QByteArray& out) {
    out.clear();
    const QByteArray name = QFile::encodeName(path);
    if (name.isEmpty()) return ENOENT;
    // O_NONBLOCK: opening a FIFO without a writer must not hang the player.
    const int raw = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (raw < 0) return errno;
    Fd fd(raw);

    struct stat st;
    if (::fstat(fd.get(), &st) != 0) return errno;
    if (S_ISDIR(st.st_mode)) return EISDIR;
    if (S_ISREG(st.st_mode) && st.st_size > kMaxFileBytes) return EFBIG;

    QByteArray data;
    if (S_ISREG(st.st_mode) && st.st_size > 0) data.reserve(static_cast<qsizetype>(st.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd.get(), buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) continue;
            if (errno == EAGAIN) break;  // a FIFO with nothing in it yet
            return errno;
        }
        if (got == 0) break;
        if (data.size() + got > kMaxFileBytes) return EFBIG;
        data.append(buffer, got);
    }
    out = std::move(data);
    return 0;
}

std::vector<QByteArray> LoadTextLines(const QString& path) {
    QByteArray data;
    if (const int err = ReadWholeFile(path, data); err != 0) {
        throw KsrError(CannotOpenFileMessage(path, SystemErrorText(err)));
    }
    return SplitTextLines(data);
}

void SaveTextLines(const QString& path, const std::vector<QByteArray>& lines) {
    qsizetype total = 0;
    for (const QByteArray& line : lines) total += line.size() + 2;
    QByteArray content;
    content.reserve(total);
    for (const QByteArray& line : lines) {
        content.append(line);
        content.append("\r\n", 2);
    }
    const QByteArray target = ResolvedTarget(QFile::encodeName(path));
    if (const int err = SaveBytes(target, content); err != 0) {
        throw KsrError(CannotCreateFileMessage(path, SystemErrorText(err)));
    }
}

}  // namespace ksr
