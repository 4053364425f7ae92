// Lengths of every audio format the readers time, against what a full decode gives: whole
// files, files cut short, and the kind the probe names.
#include <gtest/gtest.h>

#include <fstream>
#include <iostream>

#include "device_fixture.h"
#include "media/engine/gst_media_device.h"
#include "media/engine/media_probe.h"
#include "media/readers/wav_header.h"
#include "support/media_maker.h"

namespace ksr::test {
namespace {

int Tolerance(int ms) { return std::max(50, ms / 100); }

QByteArray Bytes(const std::string& s) { return QByteArray::fromStdString(s); }

void CutTo(const std::string& from, const std::string& to, int percent) {
    std::ifstream in(from, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::ofstream out(to, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size() * size_t(percent) / 100));
}

struct LengthCase {
    AudioFormat format;
    MediaKind kind;
};

// On a sound server of its own, as a desktop has one: the engine's way without any is not
// what is measured here.
class StreamLengthTest : public SoundTest, public ::testing::WithParamInterface<LengthCase> {};

TEST_P(StreamLengthTest, TheLengthIsWhatTheDecoderGives) {
    const LengthCase c = GetParam();
    for (double seconds : {0.35, 2.3}) {
        const std::string path = dir.file(std::string("tone") + Extension(c.format));
        MakeAudio(path, c.format, {{440, seconds / 2}, {0, 0.05}, {880, seconds / 2}});
        std::vector<std::pair<std::string, std::string>> files = {{path, "whole"}};
        // A short file is all headers and one page or packet: only a longer one is cut.
        if (seconds > 1) {
            const std::string cut = dir.file(std::string("cut") + Extension(c.format));
            CutTo(path, cut, 70);
            files.push_back({cut, "cut to 70 %"});
        }
        for (const auto& [file, what] : files) {
            const MediaProbe probe = ProbeMedia(Bytes(file));
            EXPECT_EQ(probe.kind, c.kind) << file;
            EXPECT_TRUE(probe.lengthMs.has_value()) << file;
            const int decoded = DecodedMs(file);
            OpenFile(file);
            EXPECT_NEAR(device->Length(), decoded, Tolerance(decoded)) << Extension(c.format) << " " << seconds << " s " << what;
            std::cout << Extension(c.format) << " " << seconds << " s " << what << ": decoded " << decoded
                      << " ms, device " << device->Length() << " ms\n";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, StreamLengthTest,
                         ::testing::Values(LengthCase{AudioFormat::Wma, MediaKind::Asf},
                                           LengthCase{AudioFormat::Aac, MediaKind::Adts},
                                           LengthCase{AudioFormat::Flac, MediaKind::Flac},
                                           LengthCase{AudioFormat::Vorbis, MediaKind::Ogg},
                                           LengthCase{AudioFormat::Opus, MediaKind::Ogg},
                                           LengthCase{AudioFormat::Aiff, MediaKind::Wav}),
                         [](const auto& test) { return std::string(Extension(test.param.format) + 1); });

// Big-endian wav (RIFX) and AIFF as sox writes them, beside the same sound in a little-endian
// wav: the same length, and the engine's copy holds the same samples as the little-endian file.
TEST(BigEndianTest, RifxAndAiffPlayAsTheirLittleEndianTwin) {
    TempDir dir;
    const struct {
        const char* file;
        std::vector<std::string> encoding;
        size_t width;
    } cases[] = {
        {"big.wav", {"-b", "16", "-B"}, 2},
        {"big.wav", {"-b", "24", "-B"}, 3},
        {"big.wav", {"-b", "32", "-B"}, 4},
        {"big.wav", {"-e", "floating-point", "-b", "64", "-B"}, 8},
        {"big.wav", {"-b", "8", "-e", "unsigned", "-B"}, 1},
        {"big.aiff", {"-b", "16"}, 2},
        {"big.aiff", {"-b", "24"}, 3},
        {"big.aiff", {"-b", "8"}, 1},
    };
    for (const auto& [file, encoding, width] : cases) {
        std::string what = file;
        for (const auto& e : encoding) what += " " + e;
        const std::string big = dir.file(file), little = dir.file("little.wav");
        for (const std::string& path : {big, little}) {
            // No dither: the two files must hold the same samples.
            std::vector<std::string> argv = {"sox", "-D", "-n", "-r", "22050", "-c", "3"};
            argv.insert(argv.end(), encoding.begin(), encoding.end());
            if (path == little) {
                if (argv.back() == "-B") argv.pop_back();
                if (width == 1 && std::string(file) == "big.aiff") argv.insert(argv.end(), {"-e", "unsigned"});
                argv.push_back("-L");
            }
            argv.insert(argv.end(), {path, "synth", "0.7", "sine", "440", "sine", "660", "sine", "880", "vol", "0.5"});
            std::string output;
            ASSERT_EQ(RunCommand(argv, &output), 0) << output;
        }
        const MediaProbe probe = ProbeMedia(Bytes(big));
        ASSERT_TRUE(probe.lengthMs) << what;
        EXPECT_EQ(*probe.lengthMs, *ProbeMedia(Bytes(little)).lengthMs) << what;
        ASSERT_TRUE(probe.uri.startsWith("file:///proc/self/fd/")) << what;
        // The samples of the copy and of the twin, wherever each file puts them.
        auto samples = [](const std::string& path) {
            const auto layout = ScanWavFile(Bytes(path));
            std::ifstream in(path, std::ios::binary);
            const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            return layout ? bytes.substr(size_t(layout->dataOffset), size_t(layout->dataBytes)) : std::string();
        };
        const std::string copied = samples(probe.uri.mid(7).toStdString()), expected = samples(little);
        EXPECT_EQ(copied.size(), size_t(22050 * 7 / 10) * 3 * width) << what;
        EXPECT_TRUE(copied == expected) << what << ": the samples differ";
        GstMediaDevice device;
        device.SetFileName(Bytes(big));
        device.Open();
        EXPECT_EQ(device.Length(), 700) << what;
    }
}

}  // namespace
}  // namespace ksr::test

namespace ksr::test {
namespace {

// What may follow another element in one pipeline, and what its decoder puts before the sound,
// measured on the engine's own decode: a frame of the WMA transform (by rate), AAC's priming.
TEST(GaplessProbeTest, SoundAloneAndTheDecoderDelayOfEachFormat) {
    TempDir dir;
    const struct {
        const char* name;
        AudioFormat format;
        int rate;
        int delay;
    } cases[] = {
        {"a.wma", AudioFormat::Wma, 44100, 2048}, {"b.wma", AudioFormat::Wma, 22050, 1024},
        {"c.m4a", AudioFormat::M4a, 44100, 1024}, {"d.aac", AudioFormat::Aac, 44100, 1024},
        {"e.flac", AudioFormat::Flac, 44100, 0},  {"f.ogg", AudioFormat::Vorbis, 44100, 0},
        {"g.opus", AudioFormat::Opus, 44100, 0},  {"h.aiff", AudioFormat::Aiff, 44100, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.file(c.name);
        // Sound from the first sample on: the decoder's delay is where the decode turns loud.
        MakeAudio(path, c.format, {ToneSegment{0, 0.1, 0.5, false}, ToneSegment{440, 0.4, 0.5, true}}, c.rate);
        const MediaProbe probe = ProbeMedia(Bytes(path));
        EXPECT_TRUE(probe.soundOnly);
        EXPECT_EQ(probe.decoderDelaySamples, c.delay);
        const Recording decoded = Decode(path);
        const double loudAt = SoundStart(decoded, 0.05, 0.002);
        EXPECT_NEAR(loudAt - 0.1, double(c.delay) / c.rate, 0.003);
    }
    const std::string wmv = dir.file("v.wmv");
    MakeVideo(wmv, 0x336699, 0.3, 64, 48, 440);
    EXPECT_FALSE(ProbeMedia(Bytes(wmv)).soundOnly);
}

}  // namespace
}  // namespace ksr::test
