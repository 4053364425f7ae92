/*
 * Turns files into lists of byte lines and back, raising KsrError on failure. Loading reads
 * everything into one buffer through ReadWholeFile, which reports by errno, and SplitTextLines
 * then cuts it. Saving joins the lines in memory first and hands the finished content to
 * SaveFileContent in a single call.
 */
#include "platform/text_lines.h"

#include "platform/errors.h"
#include "platform/file_save.h"

#include <QCoreApplication>
#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ksr {

namespace {

// Beyond this a "text file" is a mistake (or /dev/zero); refuse it rather than
// eat the memory.
constexpr qsizetype kMaxFileBytes = qsizetype{256} * 1024 * 1024;

// Closes the descriptor on every return from ReadWholeFile. Copying is deleted because two owners
// would close the same number twice.
class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() { if (fd_ >= 0) ::close(fd_); }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }
private:
    int fd_;
};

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
            // The i + 1 < n test keeps the look-ahead inside the text, before any NUL. "a\r\n\rb"
            // gives "a", "" and "b": the first break takes two bytes, the lone CR one.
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
    // The result is taken from errno before the destructor of fd calls close, which could change
    // it.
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
        // Checked again while reading, since a device or pipe reports no useful size and a regular
        // file may grow after fstat. Exactly 256 MiB still passes.
        if (data.size() + got > kMaxFileBytes) return EFBIG;
        data.append(buffer, got);
    }
    // Filled only after a complete read, so a failure leaves out empty.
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
    // Two more bytes per line for CR LF: "ab" and "" need 4 + 2 = 6.
    for (const QByteArray& line : lines) total += line.size() + 2;
    QByteArray content;
    content.reserve(total);
    for (const QByteArray& line : lines) {
        content.append(line);
        content.append("\r\n", 2);
    }
    const SaveResult saved = SaveFileContent(QFile::encodeName(path), content);
    if (saved.error != 0) {
        QString reason = SystemErrorText(saved.error);
        // The file may have lost its old content: say where the new one is.
        if (!saved.keptCopy.isEmpty()) {
            reason += QCoreApplication::translate("Playlist", ". Список сохранён в \"%1\"").arg(QFile::decodeName(saved.keptCopy));
        }
        throw KsrError(CannotCreateFileMessage(path, reason));
    }
}

}  // namespace ksr
