// The mp3 frame reader: a layout only for a clean run of frames of one stream, its counts
// consistent with each other and with the bytes there are; the same from a file as from memory.
#include "fuzz/fuzz_target.h"

#include <QFile>

#include "platform/media/mp3_frames.h"
#include "support/media_maker.h"

namespace ksr::fuzz {

std::vector<QByteArray> Seeds() {
    using test::AudioFormat;
    test::TempDir dir;
    std::vector<QByteArray> seeds;
    int n = 0;
    for (AudioFormat format : {AudioFormat::Mp3Cbr, AudioFormat::Mp3Vbr, AudioFormat::Mp3Xing}) {
        const std::string path = dir.file("seed" + std::to_string(n++) + ".mp3");
        test::MakeAudio(path, format, {{440, 0.3}, {0, 0.1}, {880, 0.2, 0.8, true}});
        seeds.push_back(ReadFileBytes(path));
    }
    // Cut inside a frame, and behind an ID3v2 tag of its own.
    seeds.push_back(seeds[0].left(seeds[0].size() / 2 + 7));
    seeds.push_back(QByteArray("ID3\x03\x00\x00\x00\x00\x00\x0a", 10) + QByteArray(10, '\0') + seeds[1]);
    return seeds;
}

namespace {

// Fewest bytes a frame of the stream can take: the lowest bit rate, no padding (layer I counts
// in 4-byte slots).
int64_t SmallestFrame(int64_t samplesPerFrame, int rate) {
    if (samplesPerFrame == 384) return 12 * 32000 / rate * 4;
    const int64_t lowestBitrate = rate >= 32000 ? 32000 : 8000;
    return samplesPerFrame / 8 * lowestBitrate / rate;
}

bool IsMpegRate(int rate) {
    for (int r : {44100, 48000, 32000, 22050, 24000, 16000, 11025, 12000, 8000})
        if (rate == r) return true;
    return false;
}

}  // namespace

}  // namespace ksr::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace ksr;
    const std::optional<Mp3Layout> layout = ScanMp3(data, size);

    const QString path = fuzz::WriteScratch(QStringLiteral("input.mp3"), fuzz::Bytes(data, size));
    const std::optional<Mp3Layout> fromFile = ScanMp3File(QFile::encodeName(path));
    KSR_FUZZ_CHECK(fromFile.has_value() == layout.has_value());
    if (!layout) return 0;
    KSR_FUZZ_CHECK(fromFile->samples == layout->samples && fromFile->frames == layout->frames &&
                   fromFile->sampleRate == layout->sampleRate && fromFile->lengthHeader == layout->lengthHeader);

    KSR_FUZZ_CHECK(layout->frames > 0);
    KSR_FUZZ_CHECK(fuzz::IsMpegRate(layout->sampleRate));
    // One stream: every frame holds the same count of samples, one its layer and rate allow.
    KSR_FUZZ_CHECK(layout->samples % layout->frames == 0);
    const int64_t perFrame = layout->samples / layout->frames;
    KSR_FUZZ_CHECK(perFrame == 384 || perFrame == 1152 || (perFrame == 576 && layout->sampleRate <= 24000));
    // The frames counted fit in the bytes given.
    KSR_FUZZ_CHECK(int64_t(layout->frames) * fuzz::SmallestFrame(perFrame, layout->sampleRate) <= int64_t(size));
    const int64_t ms = (layout->samples * 1000 + layout->sampleRate / 2) / layout->sampleRate;
    KSR_FUZZ_CHECK(layout->LengthMs() == ms);
    return 0;
}
