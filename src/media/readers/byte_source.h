#pragma once
#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace ksr {

// Bytes of a file or of memory, read piece by piece. A reader never maps a file: another program
// may cut it at any moment, and a cut mapping kills the process; a short read here is just an end.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    // The size when the source was opened.
    virtual uint64_t Size() const = 0;
    // n bytes at pos, valid until the next call; null when they are not all there (any more).
    virtual const unsigned char* At(uint64_t pos, size_t n) = 0;
};

class MemoryBytes : public ByteSource {
public:
    MemoryBytes(const unsigned char* data, size_t size) : data_(data), size_(size) {}
    uint64_t Size() const override { return size_; }
    const unsigned char* At(uint64_t pos, size_t n) override {
        return (pos <= size_ && n <= size_ - pos) ? data_ + pos : nullptr;
    }

private:
    const unsigned char* data_;
    size_t size_;
};

// A regular file read with pread through one window. Opening never blocks (a FIFO or a device
// is refused before anything reads from it).
class FileBytes : public ByteSource {
public:
    // Null when the path cannot be opened or is not a regular file.
    static std::unique_ptr<FileBytes> Open(const QByteArray& path);
    ~FileBytes() override;
    FileBytes(const FileBytes&) = delete;
    FileBytes& operator=(const FileBytes&) = delete;

    uint64_t Size() const override { return size_; }
    const unsigned char* At(uint64_t pos, size_t n) override;
    // Everything from pos up to n bytes (fewer at the end of the file).
    std::vector<unsigned char> Read(uint64_t pos, size_t n);

    static constexpr size_t kWindow = 256 * 1024;

private:
    FileBytes(int fd, uint64_t size) : fd_(fd), size_(size) {}
    size_t ReadAt(uint64_t pos, unsigned char* out, size_t n);

    int fd_;
    uint64_t size_;
    std::vector<unsigned char> window_;
    uint64_t window_at_ = 0;
};

}  // namespace ksr
