// Only regular files are opened: a named pipe, a device node, a socket or a folder under a media
// name is refused before anything opens it, so no open can block on it.
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <thread>

#include "device_fixture.h"
#include "platform/errors.h"

namespace ksr::test {
namespace {

// Watches a named pipe for a reader: a writer's non-blocking open succeeds only while someone
// has it open for reading, and that open also frees a reader stuck in its own open.
class PipeWatch {
public:
    explicit PipeWatch(std::string path) : path_(std::move(path)) {
        thread_ = std::thread([this] {
            while (!stop_) {
                const int fd = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                if (fd >= 0) {
                    opened_ = true;
                    ::close(fd);
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        });
    }
    ~PipeWatch() {
        stop_ = true;
        thread_.join();
    }
    bool opened() const { return opened_; }

private:
    std::string path_;
    std::atomic<bool> stop_{false}, opened_{false};
    std::thread thread_;
};

std::string MakeFifo(const TempDir& d, const char* name) {
    const std::string path = d.file(name);
    if (::mkfifo(path.c_str(), 0600) != 0) throw std::runtime_error("mkfifo failed");
    return path;
}

struct OddFile {
    const char* name;
    std::function<std::string(const TempDir&)> make;  // what to open
    std::function<std::string(const TempDir&)> pipe;  // the named pipe behind it, if any
};

void PrintTo(const OddFile& c, std::ostream* os) { *os << c.name; }

class RegularFileTest : public SoundTest, public ::testing::WithParamInterface<OddFile> {};

TEST_P(RegularFileTest, IsRefusedWithoutBeingOpened) {
    const std::string path = GetParam().make(dir);
    std::unique_ptr<PipeWatch> watch;
    if (GetParam().pipe) watch = std::make_unique<PipeWatch>(GetParam().pipe(dir));
    device->SetFileName(Bytes(path));
    QString error;
    try {
        device->Open();
    } catch (const KsrError& e) {
        error = e.message();
    }
    EXPECT_EQ(error, QString::fromLatin1(kUnknownErrorCode));
    EXPECT_FALSE(device->IsOpen());
    if (watch) {
        EXPECT_FALSE(watch->opened()) << "something opened the pipe";
    }
    watch.reset();

    // The device is as good as before.
    const std::string good = dir.file("good.wav");
    MakeTone(good, AudioFormat::Wav, 440, 0.5);
    OpenFile(good);
    EXPECT_NEAR(device->Length(), 500, 5);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RegularFileTest,
    ::testing::Values(
        OddFile{"pipe_named_mp3", [](const TempDir& d) { return MakeFifo(d, "song.mp3"); },
                [](const TempDir& d) { return d.file("song.mp3"); }},
        OddFile{"pipe_named_wav", [](const TempDir& d) { return MakeFifo(d, "song.wav"); },
                [](const TempDir& d) { return d.file("song.wav"); }},
        OddFile{"pipe_named_wma", [](const TempDir& d) { return MakeFifo(d, "song.wma"); },
                [](const TempDir& d) { return d.file("song.wma"); }},
        OddFile{"pipe_named_mid", [](const TempDir& d) { return MakeFifo(d, "song.mid"); },
                [](const TempDir& d) { return d.file("song.mid"); }},
        OddFile{"link_to_a_pipe",
                [](const TempDir& d) {
                    MakeFifo(d, "hidden");
                    std::filesystem::create_symlink(d.file("hidden"), d.file("link.mp3"));
                    return d.file("link.mp3");
                },
                [](const TempDir& d) { return d.file("hidden"); }},
        OddFile{"device_node", [](const TempDir&) { return std::string("/dev/zero"); }, nullptr},
        OddFile{"folder_named_mp3",
                [](const TempDir& d) {
                    std::filesystem::create_directory(d.file("album.mp3"));
                    return d.file("album.mp3");
                },
                nullptr},
        OddFile{"socket_named_wav",
                [](const TempDir& d) {
                    const std::string path = d.file("s.wav");
                    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
                    sockaddr_un address{};
                    address.sun_family = AF_UNIX;
                    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
                    const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
                    ::close(fd);  // the socket file stays
                    if (!bound) throw std::runtime_error("bind failed");
                    return path;
                },
                nullptr}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

}  // namespace
}  // namespace ksr::test
