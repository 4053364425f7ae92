// Opening: failures carry the engine's text, a path is always a file, no device means no requests.
#include <QDir>

#include <filesystem>
#include <fstream>

#include "device_fixture.h"
#include "platform/errors.h"
#include "support/loopback_listener.h"

namespace ksr::test {
namespace {

// These need no sound: they never play.
class OpenTest : public ::testing::Test {
protected:
    // The current folder belongs to the whole process, so a test that changes it would otherwise
    // affect those that run after it. TearDown also runs when an ASSERT ends a test early, and
    // before the members, and with them the temporary folder, are destroyed.
    void SetUp() override { saved_ = QDir::currentPath(); }
    void TearDown() override { QDir::setCurrent(saved_); }

    // Returns the message of a failed open, or an empty string when the open succeeded, in which
    // case the device stays open. An exception of another type is not caught and fails the test.
    QString OpenError(const std::string& path) {
        device.SetFileName(Bytes(path));
        try {
            device.Open();
        } catch (const KsrError& e) {
            return e.message();
        }
        return {};
    }

    // Declared before the device, so it is destroyed after it and the files outlast the device
    // that has them open.
    TempDir dir;
    GstMediaDevice device;
    QString saved_;
};

// Shared by a device that was never opened and one whose open failed. Five requests must raise the
// one "no device" text, while reading state, setting the rectangle and closing must go through
// quietly.
void ExpectNoDevice(MediaDevice& device) {
    // The plus turns each lambda into a plain function pointer. Without it every lambda has its
    // own type and the list could not be looped over.
    for (auto* op : {+[](MediaDevice& d) { d.Play(); }, +[](MediaDevice& d) { d.Stop(); },
                     +[](MediaDevice& d) { d.Pause(); }, +[](MediaDevice& d) { d.SetPosition(0); },
                     +[](MediaDevice& d) { (void)d.Length(); }}) {
        try {
            op(device);
            ADD_FAILURE() << "an operation without a device did not fail";
        } catch (const KsrError& e) {
            EXPECT_EQ(e.message(), QString::fromLatin1(kNoDeviceOpen));
        }
    }
    EXPECT_FALSE(device.IsOpen());
    // Deliberately loose, because this also runs after a failed open; the exact mode is checked
    // only for a device that was never opened.
    EXPECT_NE(device.Mode(), ModePlaying);
    EXPECT_NO_THROW((void)device.Position());
    EXPECT_EQ(device.GetDisplayRect(), DisplayRectangle{});
    EXPECT_NO_THROW(device.SetDisplayRect({0, 0, 10, 10}));
    EXPECT_NO_THROW(device.Close());
}

TEST_F(OpenTest, WithoutAnOpenDeviceTheRequestsFail) {
    ExpectNoDevice(device);
    // Checked after the refused requests and the Close in ExpectNoDevice, so it also shows that
    // none of them moved the device out of its first state.
    EXPECT_EQ(device.Mode(), ModeNotReady);
    EXPECT_FALSE(device.StoppedByItself());
}

struct BadFile {
    const char* name;
    // Runs inside the test, after good.wav was made in the same folder, so a case can refer to
    // that file.
    std::function<std::string(const TempDir&)> make;  // returns the path to open
};

void PrintTo(const BadFile& c, std::ostream* os) { *os << c.name; }

class BadFileTest : public OpenTest, public ::testing::WithParamInterface<BadFile> {};

TEST_P(BadFileTest, RaisesWithTheEnginesTextAndLeavesNoDevice) {
    // A device that was open before is closed by the failed open.
    const std::string good = dir.file("good.wav");
    MakeTone(good, AudioFormat::Wav, 440, 0.5);
    device.SetFileName(Bytes(good));
    device.Open();
    ASSERT_TRUE(device.IsOpen());

    const std::string path = GetParam().make(dir);
    const QString error = OpenError(path);
    EXPECT_FALSE(error.isEmpty()) << "Open did not fail";
    // The reason must be about the file. The "no device" text here would mean that the cause of
    // the failed open had been replaced by that of a later request.
    EXPECT_NE(error, QString::fromLatin1(kNoDeviceOpen));
    EXPECT_EQ(device.FileName(), Bytes(path)) << "the path stays set after a failed open";
    ExpectNoDevice(device);
}

// The uri_text case points at good.wav, which exists and opens under its plain path, so it can
// fail only because the text is taken as a file name and not as an address.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadFileTest,
    ::testing::Values(
        BadFile{"missing", [](const TempDir& d) { return d.file("missing.mp3"); }},
        BadFile{"random_mp3",
                [](const TempDir& d) {
                    MakeRandomBytes(d.file("noise.mp3"), 50000, 3);
                    return d.file("noise.mp3");
                }},
        BadFile{"random_wav",
                [](const TempDir& d) {
                    MakeRandomBytes(d.file("noise.wav"), 50000, 4);
                    return d.file("noise.wav");
                }},
        BadFile{"text_as_wmv",
                [](const TempDir& d) {
                    // The temporary stream is closed at the end of the statement, so the words are
                    // on disk before the path is returned.
                    std::ofstream(d.file("notes.wmv")) << "just some words, not a film\n";
                    return d.file("notes.wmv");
                }},
        BadFile{"empty_file",
                [](const TempDir& d) {
                    // Opening the stream is what creates the file; nothing is written, so its size
                    // is zero.
                    std::ofstream(d.file("empty.mp3")).flush();
                    return d.file("empty.mp3");
                }},
        BadFile{"folder", [](const TempDir& d) { return d.path(); }},
        BadFile{"empty_path", [](const TempDir&) { return std::string(); }},
        BadFile{"uri_text", [](const TempDir& d) { return "file://" + d.file("good.wav"); }}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

TEST_F(OpenTest, AnMp3OnlyInNameThatTheEnginePlaysIsAccepted) {
    const std::string path = dir.file("really_a_wave.mp3");
    MakeTone(path, AudioFormat::Wav, 440, 0.8);
    device.SetFileName(Bytes(path));
    device.Open();
    EXPECT_NEAR(device.Length(), 800, 5);
}

TEST_F(OpenTest, ABareNameIsTakenAgainstTheCurrentFolderAtOpen) {
    std::filesystem::create_directory(dir.file("a"));
    std::filesystem::create_directory(dir.file("b"));
    MakeTone(dir.file("a/song.wav"), AudioFormat::Wav, 440, 0.5);
    // The same name with a different length in each folder: 500 ms would mean that the name was
    // resolved when it was set, 1500 ms that it was resolved at the open.
    MakeTone(dir.file("b/song.wav"), AudioFormat::Wav, 440, 1.5);
    ASSERT_TRUE(QDir::setCurrent(QString::fromStdString(dir.file("a"))));
    device.SetFileName("song.wav");
    ASSERT_TRUE(QDir::setCurrent(QString::fromStdString(dir.file("b"))));
    device.Open();
    EXPECT_NEAR(device.Length(), 1500, 5);
    // Changing folders later does not change the open element.
    ASSERT_TRUE(QDir::setCurrent(QString::fromStdString(dir.file("a"))));
    // 1000 ms lies beyond the end of the 500 ms file in folder a, so the position can hold only if
    // the file from folder b is still the open one.
    device.SetPosition(1000);
    EXPECT_EQ(device.Position(), 1000);
    EXPECT_NEAR(device.Length(), 1500, 5);
}

TEST_F(OpenTest, TextThatLooksLikeAUriIsStillAFileName) {
    // "file:/x.wav" relative to the current folder is the folder "file:" with x.wav in it.
    std::filesystem::create_directory(dir.file("file:"));
    MakeTone(dir.file("file:/x.wav"), AudioFormat::Wav, 440, 0.7);
    ASSERT_TRUE(QDir::setCurrent(QString::fromStdString(dir.path())));
    device.SetFileName("file:/x.wav");
    device.Open();
    EXPECT_NEAR(device.Length(), 700, 5);

    // A web address is a path too: folders "http:" and "127.0.0.1:<port>" here, and the server
    // on that port never hears of it, whether the file is there or not.
    LoopbackListener listener;
    const std::string url = listener.url("http", "/x.wav");
    const std::string host = "127.0.0.1:" + std::to_string(listener.tcpPort());
    std::filesystem::create_directories(dir.file("http:/" + host));
    MakeTone(dir.file("http:/" + host + "/x.wav"), AudioFormat::Wav, 440, 0.5);
    device.SetFileName(Bytes(url));
    device.Open();
    EXPECT_NEAR(device.Length(), 500, 5);
    const QString missing = OpenError(listener.url("http", "/gone.wav"));
    EXPECT_FALSE(missing.isEmpty());
    // Both failures must read the same, so an address with no file behind it may not bring in a
    // network error of its own.
    EXPECT_EQ(missing, OpenError(dir.file("gone.wav"))) << "not the failure of a file that is not there";
    // Counted last, so it covers both the open that succeeded and the one that failed.
    EXPECT_EQ(listener.contacts(), 0);
}

TEST_F(OpenTest, PathsAreBytesNotText) {
    // Not valid UTF-8: the name must reach the file system unchanged.
    const std::string path = dir.path() + "/\xE7\xE2\xF3\xEA.wav";
    MakeTone(path, AudioFormat::Wav, 440, 0.6);
    device.SetFileName(Bytes(path));
    device.Open();
    EXPECT_NEAR(device.Length(), 600, 5);
    EXPECT_EQ(device.FileName(), Bytes(path));
}

TEST_F(OpenTest, AnOpenDeviceStandsStoppedAtTheStart) {
    const std::string path = dir.file("tone.mp3");
    MakeTone(path, AudioFormat::Mp3Cbr, 440, 1.0);
    device.SetFileName(Bytes(path));
    device.Open();
    EXPECT_TRUE(device.IsOpen());
    EXPECT_EQ(device.Mode(), ModeStopped);
    EXPECT_EQ(device.Position(), 0);
    // Nothing has played yet, so being stopped here must not be mistaken for having reached the
    // end.
    EXPECT_FALSE(device.StoppedByItself());
    EXPECT_EQ(device.GetDisplayRect(), DisplayRectangle{}) << "sound only has no picture";
    device.Close();
    EXPECT_FALSE(device.IsOpen());
    EXPECT_EQ(device.Mode(), ModeNotReady);
    EXPECT_EQ(device.FileName(), Bytes(path)) << "the path stays after Close";
}

TEST_F(OpenTest, ABrokenTailStillOpensAndPlaysWhatIsThere) {
    const std::string path = dir.file("cut.mp3");
    MakeTone(path, AudioFormat::Mp3Cbr, 440, 2.0);
    // Half of a constant rate file holds about half of its 2 s. The 77 extra bytes are less than
    // one frame and make it likely that the cut falls inside a frame; at 128 kbit/s they stand for
    // about 5 ms, well within the 60 ms allowed below.
    std::filesystem::resize_file(path, std::filesystem::file_size(path) / 2 + 77);
    device.SetFileName(Bytes(path));
    device.Open();
    EXPECT_NEAR(device.Length(), 1000, 60);
}

}  // namespace
}  // namespace ksr::test
