// The mp3 frame reader: a layout only for a clean run of MPEG frames, its counts consistent with
// each other and with the bytes there are, its length never longer than its frames; the same from
// a file as from memory.
#include "fuzz/fuzz_target.h"

#include <QFile>

#include "media/readers/byte_source.h"
#include "media/readers/mp3_frames.h"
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

bool IsMpegRate(int rate) {
    for (int r : {44100, 48000, 32000, 22050, 24000, 16000, 11025, 12000, 8000})
        if (rate == r) return true;
    return false;
}

bool Same(const Mp3Layout& a, const Mp3Layout& b) {
    return a.samples == b.samples && a.frames == b.frames && a.sampleRate == b.sampleRate &&
           a.lengthHeader == b.lengthHeader && a.trimStart == b.trimStart && a.playEnd == b.playEnd &&
           a.frameNs == b.frameNs;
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
    KSR_FUZZ_CHECK(fuzz::Same(*fromFile, *layout));

    KSR_FUZZ_CHECK(layout->frames > 0);
    KSR_FUZZ_CHECK(fuzz::IsMpegRate(layout->sampleRate));
    // Every frame holds 384, 576 or 1152 samples, at one of the MPEG rates.
    const int64_t frames = layout->frames;
    KSR_FUZZ_CHECK(layout->samples % 192 == 0 && layout->samples >= frames * 384 && layout->samples <= frames * 1152);
    KSR_FUZZ_CHECK(layout->frameNs >= layout->samples * 1000000000 / 48000 - frames &&
                   layout->frameNs <= layout->samples * 1000000000 / 8000);
    // The frames counted fit in the bytes given: none is shorter than 24 bytes (8 kbit/s at 24 kHz).
    KSR_FUZZ_CHECK(frames * 24 <= int64_t(size));
    KSR_FUZZ_CHECK(layout->trimStart >= 0 && layout->playEnd >= -1);
    // What the encoder added is only ever taken off.
    const int ms = layout->LengthMs();
    KSR_FUZZ_CHECK(ms >= 0 && int64_t(ms) <= (layout->frameNs + 500000) / 1000000);
    if (layout->trimStart == 0 && layout->playEnd < 0) KSR_FUZZ_CHECK(ms == (layout->frameNs + 500000) / 1000000);

    // The seek table: the same walk, its points frames' starts inside the bytes, in order of both
    // place and time, within its size, and none where a length header was found.
    Mp3SeekTable table;
    MemoryBytes bytes(data, size);
    const std::optional<Mp3Layout> tabled = ScanMp3(bytes, &table);
    KSR_FUZZ_CHECK(tabled && fuzz::Same(*tabled, *layout));
    KSR_FUZZ_CHECK(table.points.size() <= kMp3SeekPoints);
    if (layout->lengthHeader) KSR_FUZZ_CHECK(table.points.empty());
    for (size_t i = 0; i < table.points.size(); ++i) {
        const Mp3SeekTable::Point& p = table.points[i];
        KSR_FUZZ_CHECK(p.offset + 4 <= size && p.ns >= 0 && p.ns <= layout->frameNs);
        if (i == 0) KSR_FUZZ_CHECK(p.ns == 0);
        if (i > 0) KSR_FUZZ_CHECK(p.offset > table.points[i - 1].offset && p.ns >= table.points[i - 1].ns + table.stepNs);
    }
    return 0;
}
