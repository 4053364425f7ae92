// A list written by another player, loaded through the load command, plays on the real engine:
// its entries in the order of the list, a relative path and a percent-encoded URI found, an
// address left out of the playlist.
#include <QDir>
#include <QUrl>

#include "engine_fixture.h"
#include "support/playlist_helpers.h"

namespace ksr::test {
namespace {

using ForeignListPlayTest = EnginePlayerTest;

TEST_F(ForeignListPlayTest, APlsOfAnotherPlayerLoadsAndPlaysInOrder) {
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(dir.file("Музыка"))));
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(dir.file("lists"))));
    const std::string first = dir.file("Музыка/первая.wav"), second = dir.file("Музыка/вторая песня.mp3");
    MakeTone(first, AudioFormat::Wav, 440, 1.0);
    MakeTone(second, AudioFormat::Mp3Cbr, 660, 1.0);
    const QByteArray uri = QUrl::fromLocalFile(QString::fromStdString(second)).toEncoded();
    ASSERT_TRUE(uri.contains("%D0%B2")) << uri.toStdString();
    const QString list = QString::fromStdString(dir.file("lists/mix.pls"));
    WriteBytes(list, "[playlist]\r\nNumberOfEntries=3\r\nFile2=" + uri + "\r\nTitle2=Second\r\n"
                     "File1=../Музыка/первая.wav\r\nLength1=1\r\nFile3=http://127.0.0.1:9/stream\r\nVersion=2\r\n");
    StartPlayer(true);

    AnswerDialogs({list});
    form().BitBtn18->Click();
    EXPECT_EQ(form().ListBox1->Items(), std::vector<QByteArray>({"первая.wav", "вторая песня.mp3"}));
    ASSERT_EQ(reports.size(), 1);
    EXPECT_TRUE(reports[0].contains(QStringLiteral("http"))) << Reports();
    reports.clear();

    Recorder recorder(pulse());
    ASSERT_TRUE(recorder.start());
    DoubleClickEntry(0);
    ASSERT_TRUE(WaitUntil([&] { return Selected() == 1; }, 10)) << Reports();
    EXPECT_TRUE(WaitUntil([&] { return engine->Mode() == ModePlaying && engine->Position() > 700; }, 5));
    const Recording r = StopOnceHeard(recorder, {440, 660}, 2, 0.3);

    EXPECT_TRUE(reports.isEmpty()) << Reports();
    const std::vector<ToneRun> runs = ToneRuns(r, {440, 660});
    ASSERT_GE(runs.size(), 2u) << Describe(runs);
    EXPECT_EQ(runs[0].hz, 440) << Describe(runs);
    EXPECT_GT(runs[0].seconds(), 0.85) << Describe(runs);
    EXPECT_EQ(runs[1].hz, 660) << Describe(runs);
}

}  // namespace
}  // namespace ksr::test
