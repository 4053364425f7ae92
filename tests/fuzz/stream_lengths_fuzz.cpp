// The readers of FLAC, Ogg, ADTS and AIFF lengths: a length only with a rate and samples, no more
// samples than the bytes can hold (AIFF's plain samples all inside them), the same from a file as
// from memory.
#include "fuzz/fuzz_target.h"

#include <QFile>

#include "media/readers/byte_source.h"
#include "media/readers/stream_lengths.h"
#include "support/media_maker.h"

namespace ksr::fuzz {

std::vector<QByteArray> Seeds() {
    using test::AudioFormat;
    test::TempDir dir;
    std::vector<QByteArray> seeds;
    for (AudioFormat format : {AudioFormat::Flac, AudioFormat::Vorbis, AudioFormat::Opus, AudioFormat::Aac,
                               AudioFormat::Aiff}) {
        const std::string path = dir.file(std::string("seed") + test::Extension(format));
        test::MakeAudio(path, format, {{440, 0.2}, {0, 0.05}});
        seeds.push_back(ReadFileBytes(path));
    }
    // Cut inside a frame or page, and ADTS behind an ID3v2 tag.
    for (size_t i = 0, n = seeds.size(); i < n; ++i) seeds.push_back(seeds[i].left(seeds[i].size() * 2 / 3 + 3));
    seeds.push_back(QByteArray("ID3\x03\x00\x00\x00\x00\x00\x0a", 10) + QByteArray(10, '\0') + seeds[3]);
    return seeds;
}

namespace {

using Scan = std::optional<StreamLength> (*)(ByteSource&);

bool Same(const std::optional<StreamLength>& a, const std::optional<StreamLength>& b) {
    if (a.has_value() != b.has_value()) return false;
    return !a || (a->samples == b->samples && a->sampleRate == b->sampleRate && a->channels == b->channels);
}

}  // namespace

}  // namespace ksr::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace ksr;
    const QString path = fuzz::WriteScratch(QStringLiteral("input"), fuzz::Bytes(data, size));
    const fuzz::Scan scans[] = {ScanAdts, ScanFlac, ScanOgg, [](ByteSource& b) { return ScanAiff(b); }};
    enum { kAdts, kFlac, kOgg, kAiff };
    for (int k = kAdts; k <= kAiff; ++k) {
        MemoryBytes memory(data, size);
        const std::optional<StreamLength> length = scans[k](memory);
        auto file = FileBytes::Open(QFile::encodeName(path));
        KSR_FUZZ_CHECK(file);
        KSR_FUZZ_CHECK(fuzz::Same(scans[k](*file), length));
        if (!length) continue;
        KSR_FUZZ_CHECK(length->samples > 0 && length->sampleRate > 0);
        KSR_FUZZ_CHECK(length->LengthMs() >= 0);
        if (k == kAdts) {
            // Whole frames of 1 to 4 blocks of 1024, each frame at least 8 bytes.
            KSR_FUZZ_CHECK(length->samples % 1024 == 0);
            KSR_FUZZ_CHECK(uint64_t(length->samples) <= uint64_t(size) / 8 * 4096);
            KSR_FUZZ_CHECK(length->sampleRate >= 7350 && length->sampleRate <= 96000);
        }
        if (k == kFlac) KSR_FUZZ_CHECK(length->samples < (int64_t(1) << 36));
        if (k == kAiff) {
            KSR_FUZZ_CHECK(length->samples <= int64_t(UINT32_MAX) && length->channels > 0);
            // Plain samples: every frame counted is in the bytes, where the copy takes them from.
            MemoryBytes again(data, size);
            AiffSound sound;
            KSR_FUZZ_CHECK(fuzz::Same(ScanAiff(again, &sound), length));
            if (sound.plain) {
                KSR_FUZZ_CHECK(sound.bytesPerSample >= 1 && sound.bytesPerSample <= 4);
                KSR_FUZZ_CHECK(sound.dataBytes == uint64_t(length->samples) * uint64_t(length->channels) *
                                                      uint64_t(sound.bytesPerSample));
                KSR_FUZZ_CHECK(sound.dataOffset <= size && sound.dataBytes <= size - sound.dataOffset);
            }
        }
    }
    return 0;
}
