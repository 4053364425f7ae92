// What the program takes from a drop or an argument by its content alone: media of every kind
// under a name that says nothing, and nothing else.
#include <gtest/gtest.h>

#include "media/readers/media_sniff.h"
#include "playlist/drops.h"
#include "support/media_maker.h"
#include "support/playlist_helpers.h"

namespace ksr::test {
namespace {

// The folder browser's mask: none of the names below match it.
const QString kMask = QStringLiteral("*.mp3;*.mid;*.midi;*.wav;*.wma;*.wmv;");

QString Name(const std::string& path) { return QString::fromStdString(path); }

int EntriesAdded(const std::string& path) {
    QStringList reports;
    return int(EntriesNamedBy(QByteArray::fromStdString(path), kMask, reports).size());
}

TEST(MediaSniffTest, EveryAudioFormatIsTakenByContentUnderAnyName) {
    TempDir dir;
    const struct {
        AudioFormat format;
        SniffedMedia expected;
    } cases[] = {
        {AudioFormat::Wav, SniffedMedia::Wav},       {AudioFormat::Mp3Cbr, SniffedMedia::Mp3},
        {AudioFormat::Wma, SniffedMedia::Asf},       {AudioFormat::Flac, SniffedMedia::Flac},
        {AudioFormat::Vorbis, SniffedMedia::Ogg},    {AudioFormat::Opus, SniffedMedia::Ogg},
        {AudioFormat::M4a, SniffedMedia::Mp4},       {AudioFormat::Aac, SniffedMedia::Adts},
        {AudioFormat::Aiff, SniffedMedia::Aiff},
    };
    for (const auto& c : cases) {
        const std::string made = dir.file(std::string("tone") + Extension(c.format));
        MakeTone(made, c.format, 440, 0.3);
        const std::string bare = dir.file("track-" + std::string(Extension(c.format) + 1) + ".data");
        std::rename(made.c_str(), bare.c_str());
        EXPECT_EQ(SniffMediaFile(QByteArray::fromStdString(bare)), c.expected) << Extension(c.format);
        EXPECT_EQ(EntriesAdded(bare), 1) << Extension(c.format);
    }
    // An mp3 behind an ID3 tag; FLAC behind one, as some taggers write it.
    const std::string mp3 = dir.file("a.mp3"), flac = dir.file("a.flac");
    MakeTone(mp3, AudioFormat::Mp3Cbr, 440, 0.3);
    MakeTone(flac, AudioFormat::Flac, 440, 0.3);
    const QByteArray tag = QByteArray("ID3\x03\x00\x00\x00\x00\x00\x10", 10) + QByteArray(16, '\0');
    WriteBytes(Name(dir.file("tagged1")), tag + ReadBytes(Name(mp3)));
    WriteBytes(Name(dir.file("tagged2")), tag + ReadBytes(Name(flac)));
    EXPECT_EQ(SniffMediaFile(QByteArray::fromStdString(dir.file("tagged1"))), SniffedMedia::Mp3);
    EXPECT_EQ(SniffMediaFile(QByteArray::fromStdString(dir.file("tagged2"))), SniffedMedia::Flac);
}

TEST(MediaSniffTest, VideoContainersAreTakenByContent) {
    TempDir dir;
    const struct {
        const char* encoderAndMuxer;
        SniffedMedia expected;
    } cases[] = {
        {"x264enc ! mp4mux", SniffedMedia::Mp4},
        {"x264enc ! matroskamux", SniffedMedia::Matroska},
        {"vp8enc ! webmmux", SniffedMedia::Matroska},
        {"jpegenc ! avimux", SniffedMedia::Avi},
    };
    for (const auto& c : cases) {
        const std::string path = dir.file("clip");
        std::string output;
        const std::string pipeline = std::string("videotestsrc num-buffers=5 ! video/x-raw,width=64,height=48 ! videoconvert ! ") +
                                     c.encoderAndMuxer + " ! filesink location=" + path;
        ASSERT_EQ(RunCommand({"sh", "-c", "gst-launch-1.0 -q " + pipeline}, &output), 0) << output;
        EXPECT_EQ(SniffMediaFile(QByteArray::fromStdString(path)), c.expected) << c.encoderAndMuxer;
        EXPECT_EQ(EntriesAdded(path), 1) << c.encoderAndMuxer;
    }
}

TEST(MediaSniffTest, WhatIsNoMediaAddsNothing) {
    TempDir dir;
    MakeRandomBytes(dir.file("noise"), 4096, 7);
    WriteBytes(Name(dir.file("text")), "just some words\n");
    WriteBytes(Name(dir.file("empty")), "");
    // A tag with nothing after it; one that claims more than the file; one lone frame header
    // followed by junk, as binary files happen to hold.
    WriteBytes(Name(dir.file("tag-only")), QByteArray("ID3\x03\x00\x00\x00\x00\x00\x00", 10));
    WriteBytes(Name(dir.file("tag-long")), QByteArray("ID3\x03\x00\x00\x7F\x7F\x7F\x7F", 10) + "xx");
    WriteBytes(Name(dir.file("one-frame")), QByteArray("\xFF\xFB\x90\x00", 4) + QByteArray(600, 'x'));
    WriteBytes(Name(dir.file("one-adts")), QByteArray("\xFF\xF1\x50\x80\x10\x1F\xFC", 7) + QByteArray(600, 'x'));
    for (const char* name : {"noise", "text", "empty", "tag-only", "tag-long", "one-frame", "one-adts"}) {
        EXPECT_EQ(SniffMediaFile(QByteArray::fromStdString(dir.file(name))), SniffedMedia::None) << name;
        EXPECT_EQ(EntriesAdded(dir.file(name)), 0) << name;
    }
    // A folder still gives only what matches the mask.
    MakeTone(dir.file("x.flac"), AudioFormat::Flac, 440, 0.2);
    MakeTone(dir.file("y.wav"), AudioFormat::Wav, 440, 0.2);
    EXPECT_EQ(EntriesAdded(dir.path()), 1);
}

}  // namespace
}  // namespace ksr::test
