#pragma once
#include <QByteArray>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>

namespace ksr {

// Runs scan(bytes, size) over a regular file mapped into memory; nullopt when the file cannot
// be opened or mapped, is empty or is not a regular file.
template <class Scan>
auto ScanMappedFile(const QByteArray& path, Scan scan) -> decltype(scan(nullptr, size_t(0))) {
    if (path.isEmpty()) return std::nullopt;
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    struct stat st {};
    decltype(scan(nullptr, size_t(0))) result;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
        void* map = ::mmap(nullptr, size_t(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
        if (map != MAP_FAILED) {
            result = scan(static_cast<const unsigned char*>(map), size_t(st.st_size));
            ::munmap(map, size_t(st.st_size));
        }
    }
    ::close(fd);
    return result;
}

}  // namespace ksr
