// What the engine tells the device: errors and missing decoders written to stderr as diagnostics
// before the device stops by itself, a position that never runs backwards while the sound output
// stalls, and a length that is the same every time a file is opened.
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "device_fixture.h"
#include "platform/errors.h"

namespace ksr::test {
namespace {

// Everything written to stderr (fd 2) while it lives.
class StderrCapture {
public:
    explicit StderrCapture(std::string path) : path_(std::move(path)) {
        std::fflush(stderr);
        saved_ = ::dup(2);
        std::FILE* f = std::fopen(path_.c_str(), "w");
        ::dup2(::fileno(f), 2);
        std::fclose(f);
    }
    ~StderrCapture() { Restore(); }
    std::string Text() const {
        std::fflush(stderr);
        std::ifstream in(path_);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    void Restore() {
        if (saved_ < 0) return;
        std::fflush(stderr);
        ::dup2(saved_, 2);
        ::close(saved_);
        saved_ = -1;
    }

private:
    std::string path_;
    int saved_ = -1;
};

bool HasLineStarting(const std::string& text, const std::string& start) {
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind(start, 0) == 0) return true;
    return false;
}

using EngineNewsTest = SoundTest;

TEST_F(EngineNewsTest, AnErrorDuringPlaybackIsWrittenOutBeforeTheTrackEnds) {
    // Opened from its header, then spoiled before the engine ever reads it.
    const std::string path = dir.file("spoiled.wav");
    MakeTone(path, AudioFormat::Wav, 440, 2.0);
    OpenFile(path);
    MakeRandomBytes(path, 50000, 7);
    StderrCapture capture(dir.file("stderr.txt"));
    device->Play();
    std::string atTheEnd;
    EXPECT_TRUE(WaitUntil([&] {
        if (!device->StoppedByItself()) return false;
        atTheEnd = capture.Text();
        return true;
    }, 5));
    capture.Restore();
    EXPECT_TRUE(HasLineStarting(atTheEnd, "media engine error from ")) << atTheEnd;
    EXPECT_FALSE(HasLineStarting(atTheEnd, "ksr3.1: ")) << "a diagnostic is not a report";
    EXPECT_NE(device->Mode(), ModePlaying);
    EXPECT_NO_THROW(device->Play()) << "a refused play stays silent";
}

TEST_F(EngineNewsTest, AMissingDecoderIsNamed) {
    // An XML document: the engine knows the type, and has nothing installed that takes it.
    const std::string path = dir.file("show.wma");
    std::ofstream(path) << "<?xml version=\"1.0\"?>\n<smil><body><audio src=\"a.mp3\"/></body></smil>\n";
    StderrCapture capture(dir.file("stderr.txt"));
    device->SetFileName(Bytes(path));
    EXPECT_THROW(device->Open(), KsrError);
    capture.Restore();
    const std::string text = capture.Text();
    EXPECT_TRUE(HasLineStarting(text, "media engine: no decoder installed for ")) << text;
    EXPECT_NE(text.find("xml"), std::string::npos) << text;
}

TEST_F(EngineNewsTest, ThePositionNeverRunsBackWhileTheOutputStalls) {
    const std::string path = dir.file("tone.wav");
    MakeTone(path, AudioFormat::Wav, 440, 2.5);
    OpenFile(path);
    device->Play();
    int last = 0, backwards = 0, beyond = 0;
    auto sample = [&] {
        const int now = device->Position();
        if (now < last) ++backwards;
        if (now > device->Length()) ++beyond;
        last = now;
        return device->Mode() != ModePlaying;
    };
    WaitUntil(sample, 0.6);
    // The sound server stops answering for a while, as a stuck output does.
    ASSERT_EQ(::kill(pulse().pid(), SIGSTOP), 0);
    WaitUntil(sample, 0.7);
    ::kill(pulse().pid(), SIGCONT);
    EXPECT_TRUE(WaitUntil(sample, 8));
    EXPECT_EQ(backwards, 0);
    EXPECT_EQ(beyond, 0);
    EXPECT_TRUE(device->StoppedByItself());
    EXPECT_EQ(device->Position(), device->Length());
}

TEST_F(EngineNewsTest, AnEngineLengthIsTheSameAtEveryOpen) {
    // Under a name the frame reader does not take, the engine works the length out itself; an
    // mp3 parser may know it only once it has seen enough frames, and must not be asked sooner.
    for (const AudioFormat format : {AudioFormat::Mp3Cbr, AudioFormat::Mp3Vbr}) {
        const std::string path = dir.file(format == AudioFormat::Mp3Cbr ? "cbr.mpga" : "vbr.mpga");
        MakeAudio(path, format, {{0, 1.0}, {440, 2.0, 0.5, true}});
        std::vector<int> lengths;
        for (int i = 0; i < 4; ++i) {
            OpenFile(path);
            lengths.push_back(device->Length());
            device->Close();
        }
        for (int length : lengths) EXPECT_EQ(length, lengths.front()) << path;
    }
}

}  // namespace
}  // namespace ksr::test
