// Lengths of every audio format the readers time, against what a full decode gives: whole
// files, files cut short, and the kind the probe names.
#include <gtest/gtest.h>

#include <fstream>
#include <iostream>

#include "media/engine/gst_media_device.h"
#include "media/engine/media_probe.h"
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

}  // namespace
}  // namespace ksr::test
