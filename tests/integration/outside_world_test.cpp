// The player and what lies outside its files: URLs in playlist lines or typed in the open
// dialog reach no network, a named pipe is refused at once with the window answering, and a
// machine without a sound server says so once.
#include <sys/stat.h>

#include <cstdlib>

#include "engine_fixture.h"
#include "platform/errors.h"
#include "support/loopback_listener.h"

namespace ksr::test {
namespace {

using OutsideWorldTest = EnginePlayerTest;

TEST_F(OutsideWorldTest, UrlsInPlaylistLinesAndTheDialogReachNothing) {
    LoopbackListener listener;
    StartPlayer(true);
    AddEntries({listener.url("http", "/a.mp3"), listener.url("rtsp", "/b.wma")});
    DoubleClickEntry(0);
    DoubleClickEntry(1);
    AnswerDialogs({QString::fromStdString(listener.url("http", "/c.wav"))});
    form().BitBtn12->Click();
    Pass(0.5);
    EXPECT_EQ(listener.contacts(), 0);
    EXPECT_EQ(reports.size(), 3) << Reports();
    EXPECT_EQ(form().ListBox2->Count(), 2) << "a file that does not open is not appended";
}

TEST_F(OutsideWorldTest, ANamedPipeIsRefusedAtOnceAndTheNextEntryPlays) {
    const std::string pipe = dir.file("song.mp3"), good = dir.file("good.wav");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    MakeTone(good, AudioFormat::Wav, 440, 1.0);
    StartPlayer(true);
    AddEntries({pipe, good});
    DoubleClickEntry(0);  // returns: nothing waits on the pipe
    ASSERT_EQ(reports.size(), 1);
    EXPECT_EQ(reports.front(), QString::fromLatin1(kUnknownErrorCode));
    AnswerDialogs({QString::fromStdString(pipe)});
    form().BitBtn12->Click();
    EXPECT_EQ(reports.size(), 2) << Reports();

    Recorder recorder(pulse());
    ASSERT_TRUE(recorder.start());
    DoubleClickEntry(1);
    EXPECT_TRUE(WaitUntil([&] { return engine->Mode() == ModePlaying && engine->Position() > 600; }, 5));
    const Recording r = StopOnceHeard(recorder, {440}, 1, 0.5);
    EXPECT_NEAR(ToneFrequency(r, 0, -1), 440, 5);
    EXPECT_EQ(reports.size(), 2) << Reports();
}

TEST_F(OutsideWorldTest, WithoutASoundServerTheFirstPlaySaysSoOnce) {
    const std::string a = dir.file("a.wav"), b = dir.file("b.mp3");
    MakeTone(a, AudioFormat::Wav, 440, 0.5);
    MakeTone(b, AudioFormat::Mp3Cbr, 660, 0.5);
    const std::string saved = std::getenv("PULSE_SERVER") ? std::getenv("PULSE_SERVER") : "";
    setenv("PULSE_SERVER", ("unix:" + dir.file("no-such-socket")).c_str(), 1);
    StartPlayer(true);
    AddEntries({a, b});
    DoubleClickEntry(0);
    // The monitor goes on to the next entry and back to the first, without a word more.
    EXPECT_TRUE(WaitUntil([&] { return Selected() == 1; }, 5)) << Reports();
    EXPECT_TRUE(WaitUntil([&] { return Selected() == 0; }, 5)) << Reports();
    setenv("PULSE_SERVER", saved.c_str(), 1);
    ASSERT_EQ(reports.size(), 1) << Reports();
    EXPECT_EQ(reports.front(), GstMediaDevice::NoSoundOutputMessage());
}

}  // namespace
}  // namespace ksr::test
