// Reading files through pread windows: what is not a regular file is refused without waiting,
// and a file that gets shorter gives short reads, never a fault.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "media/readers/byte_source.h"
#include "support/media_maker.h"

namespace ksr::test {
namespace {

TEST(FileBytesTest, OnlyRegularFilesOpenAndNothingWaits) {
    TempDir dir;
    const std::string fifo = dir.file("pipe.mp3");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // No writer will ever come: an open that waited would hang here.
    EXPECT_FALSE(FileBytes::Open(QByteArray(fifo.c_str())));
    EXPECT_FALSE(FileBytes::Open(QByteArray(dir.path().c_str())));
    EXPECT_FALSE(FileBytes::Open(QByteArray(dir.file("missing.wav").c_str())));
    EXPECT_FALSE(FileBytes::Open(QByteArray()));
    EXPECT_FALSE(FileBytes::Open(QByteArray("/dev/zero")));
}

TEST(FileBytesTest, ReadsAcrossTheWindowAndStopsWhereTheFileNowEnds) {
    TempDir dir;
    const std::string path = dir.file("data.bin");
    std::string bytes(FileBytes::kWindow * 3 + 17, '\0');
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = char(i * 131 % 251);
    {
        std::ofstream out(path, std::ios::binary);
        out.write(bytes.data(), std::streamsize(bytes.size()));
    }
    auto file = FileBytes::Open(QByteArray(path.c_str()));
    ASSERT_TRUE(file);
    ASSERT_EQ(file->Size(), bytes.size());
    struct Case {
        uint64_t at;
        size_t n;
        bool there;
    };
    const uint64_t size = bytes.size();
    for (const Case& c : {Case{0, 16, true}, Case{FileBytes::kWindow - 3, 8, true},  // across a window's end
                          Case{FileBytes::kWindow * 2, FileBytes::kWindow * 2, false},
                          Case{size - 17, 17, true}, Case{size - 16, 17, false}, Case{size, 0, true},
                          Case{size + 1, 0, false}, Case{12345, FileBytes::kWindow + 5, true}}) {
        const unsigned char* p = file->At(c.at, c.n);
        EXPECT_EQ(p != nullptr, c.there) << c.at << " +" << c.n;
        if (p && c.n) {
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(p), c.n), bytes.substr(c.at, c.n)) << c.at;
        }
    }
    // Cut by someone else: what is gone reads as missing, the rest as it was.
    ASSERT_EQ(truncate(path.c_str(), off_t(FileBytes::kWindow)), 0);
    EXPECT_EQ(file->At(FileBytes::kWindow * 2, 4), nullptr);
    const unsigned char* early = file->At(100, 4);
    ASSERT_TRUE(early);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(early), 4), bytes.substr(100, 4));
    EXPECT_EQ(file->Read(FileBytes::kWindow - 2, 10).size(), 2u);
}

}  // namespace
}  // namespace ksr::test
