// Lengths of every audio format the readers time, against what a full decode gives: whole
// files, files cut short, and the kind the probe names.
#include <gtest/gtest.h>

#include <fstream>
#include <iostream>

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
    bool cutIsTimed;  // a file cut short is timed from what is left (FLAC's header tells the whole)
};

class StreamLengthTest : public ::testing::TestWithParam<LengthCase> {
protected:
    TempDir dir;
};

TEST_P(StreamLengthTest, TheLengthIsWhatTheDecoderGives) {
    const LengthCase c = GetParam();
    for (double seconds : {0.35, 2.3}) {
        const std::string path = dir.file(std::string("tone") + Extension(c.format));
        MakeAudio(path, c.format, {{440, seconds / 2}, {0, 0.05}, {880, seconds / 2}});
        std::vector<std::pair<std::string, std::string>> files = {{path, "whole"}};
        // A short file is all headers and one page or packet: only a longer one is cut.
        if (c.cutIsTimed && seconds > 1) {
            const std::string cut = dir.file(std::string("cut") + Extension(c.format));
            CutTo(path, cut, 70);
            files.push_back({cut, "cut to 70 %"});
        }
        for (const auto& [file, what] : files) {
            const MediaProbe probe = ProbeMedia(Bytes(file));
            EXPECT_EQ(probe.kind, c.kind) << file;
            EXPECT_TRUE(probe.lengthMs.has_value()) << file;
            const int decoded = DecodedMs(file);
            GstMediaDevice device;
            device.SetFileName(Bytes(file));
            device.Open();
            EXPECT_NEAR(device.Length(), decoded, Tolerance(decoded)) << Extension(c.format) << " " << seconds << " s " << what;
            std::cout << Extension(c.format) << " " << seconds << " s " << what << ": decoded " << decoded
                      << " ms, device " << device.Length() << " ms\n";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, StreamLengthTest,
                         ::testing::Values(LengthCase{AudioFormat::Wma, MediaKind::Asf, true},
                                           LengthCase{AudioFormat::Aac, MediaKind::Adts, true},
                                           LengthCase{AudioFormat::Flac, MediaKind::Flac, false},
                                           LengthCase{AudioFormat::Vorbis, MediaKind::Ogg, true},
                                           LengthCase{AudioFormat::Opus, MediaKind::Ogg, true},
                                           LengthCase{AudioFormat::Aiff, MediaKind::Aiff, true}),
                         [](const auto& test) { return std::string(Extension(test.param.format) + 1); });

// Big-endian wav as sox writes it, beside the same sound little-endian: the same length, and the
// engine's copy holds the same samples as the little-endian file.
TEST(RifxTest, BigEndianWavPlaysAsItsLittleEndianTwin) {
    TempDir dir;
    const struct {
        std::vector<std::string> encoding;
        size_t width;
    } cases[] = {{{"-b", "16"}, 2}, {{"-b", "24"}, 3}, {{"-b", "32"}, 4}, {{"-e", "floating-point", "-b", "64"}, 8},
                 {{"-b", "8", "-e", "unsigned"}, 1}};
    for (const auto& [encoding, width] : cases) {
        std::string what;
        for (const auto& e : encoding) what += e + " ";
        const std::string big = dir.file("big.wav"), little = dir.file("little.wav");
        for (const auto& [path, order] : {std::pair{big, "-B"}, std::pair{little, "-L"}}) {
            // No dither: the two files must hold the same samples.
            std::vector<std::string> argv = {"sox", "-D", "-n", "-r", "22050", "-c", "3"};
            argv.insert(argv.end(), encoding.begin(), encoding.end());
            argv.insert(argv.end(), {order, path, "synth", "0.7", "sine", "440", "sine", "660", "sine", "880", "vol", "0.5"});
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
