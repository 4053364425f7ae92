#include "media/readers/byte_source.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace ksr {

std::unique_ptr<FileBytes> FileBytes::Open(const QByteArray& path) {
    if (path.isEmpty()) return nullptr;
    // A pipe or a device is never opened at all: even a non-blocking open of a FIFO lets its
    // writer in. The check after the open covers a file swapped in between.
    struct stat before {};
    if (::stat(path.constData(), &before) != 0 || !S_ISREG(before.st_mode)) return nullptr;
    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer.
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return nullptr;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 0) {
        ::close(fd);
        return nullptr;
    }
    return std::unique_ptr<FileBytes>(new FileBytes(fd, uint64_t(st.st_size)));
}

FileBytes::~FileBytes() { ::close(fd_); }

size_t FileBytes::ReadAt(uint64_t pos, unsigned char* out, size_t n) {
    size_t done = 0;
    while (done < n) {
        const ssize_t got = ::pread(fd_, out + done, n - done, off_t(pos + done));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        done += size_t(got);
    }
    return done;
}

const unsigned char* FileBytes::At(uint64_t pos, size_t n) {
    if (pos > size_ || n > size_ - pos) return nullptr;
    if (pos >= window_at_ && pos - window_at_ <= window_.size() && n <= window_.size() - (pos - window_at_))
        return window_.data() + (pos - window_at_);
    const size_t want = size_t(std::min<uint64_t>(std::max(n, kWindow), size_ - pos));
    window_.resize(want);
    window_.resize(ReadAt(pos, window_.data(), want));
    window_at_ = pos;
    return window_.size() >= n ? window_.data() : nullptr;
}

std::vector<unsigned char> FileBytes::Read(uint64_t pos, size_t n) {
    std::vector<unsigned char> out;
    if (pos >= size_) return out;
    out.resize(size_t(std::min<uint64_t>(n, size_ - pos)));
    out.resize(ReadAt(pos, out.data(), out.size()));
    return out;
}

}  // namespace ksr
