// The wav header reader: a layout whose data chunk lies inside the bytes given, plain PCM and float
// timed by their bytes, a rewritten header that reads back as a plain file; the same from a file
// as from memory.
#include "fuzz/fuzz_target.h"

#include <QFile>

#include <algorithm>

#include "media/readers/byte_source.h"
#include "media/readers/wav_header.h"
#include "support/media_maker.h"

namespace ksr::fuzz {

std::vector<QByteArray> Seeds() {
    test::TempDir dir;
    const std::string path = dir.file("seed.wav");
    test::MakeAudio(path, test::AudioFormat::Wav, {{440, 0.05}, {0, 0.02}});
    const QByteArray wav = ReadFileBytes(path);
    // Float, cut short, an odd data size with its pad byte, a chunk between the format and the data.
    QByteArray f32 = wav;
    const uint32_t byteRate = 8 * test::kMediaRate;
    f32[20] = 3;
    for (int i = 0; i < 4; ++i) f32[28 + i] = char(byteRate >> (8 * i));
    f32[32] = 8;
    f32[34] = 32;
    QByteArray padded = wav.left(wav.size() - 1) + '\0';
    QByteArray withList = wav.left(36) + QByteArray("LIST\x04\x00\x00\x00INFO", 12) + wav.mid(36);
    // The same sound big-endian (RIFX): the header's fields and the samples turned around.
    QByteArray rifx = wav;
    rifx[3] = 'X';
    for (int at : {4, 16, 24, 28, 40}) std::reverse(rifx.begin() + at, rifx.begin() + at + 4);
    for (int at : {20, 22, 32, 34}) std::reverse(rifx.begin() + at, rifx.begin() + at + 2);
    for (qsizetype at = 44; at + 2 <= rifx.size(); at += 2) std::swap(rifx[at], rifx[at + 1]);
    return {wav, f32, wav.left(wav.size() / 2), padded, withList, rifx, rifx.left(rifx.size() / 3 + 1)};
}

}  // namespace ksr::fuzz

namespace {

// A big-endian wav: whole sample frames of plain PCM or float inside the bytes, always given to
// the engine as a plain copy that reads back as such.
void CheckRifx(const uint8_t* data, size_t size) {
    using namespace ksr;
    MemoryBytes bytes(data, size);
    const std::optional<WavLayout> rifx = ScanRifx(bytes);
    if (!rifx) return;
    KSR_FUZZ_CHECK(rifx->feed == WavFeed::Rewritten && rifx->samples < 0 && rifx->streamNs < 0);
    KSR_FUZZ_CHECK(rifx->format == 1 || rifx->format == 3);
    KSR_FUZZ_CHECK(rifx->blockAlign > 0 && rifx->dataBytes > 0 && rifx->dataBytes % uint64_t(rifx->blockAlign) == 0);
    KSR_FUZZ_CHECK(rifx->dataOffset >= 20 && rifx->dataOffset + rifx->dataBytes <= size);
    std::vector<unsigned char> copy = PlainWavHeader(*rifx);
    const size_t head = copy.size();
    copy.insert(copy.end(), data + rifx->dataOffset, data + rifx->dataOffset + rifx->dataBytes);
    RifxToWav(copy.data() + head, copy.size() - head, rifx->bitsPerSample);
    const std::optional<WavLayout> clean = ScanWav(copy.data(), copy.size());
    KSR_FUZZ_CHECK(clean && clean->feed == WavFeed::File && clean->dataBytes == rifx->dataBytes);
    KSR_FUZZ_CHECK(clean->LengthMs() == rifx->LengthMs());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace ksr;
    CheckRifx(data, size);
    const std::optional<WavLayout> layout = ScanWav(data, size);

    const QString path = fuzz::WriteScratch(QStringLiteral("input.wav"), fuzz::Bytes(data, size));
    const std::optional<WavLayout> fromFile = ScanWavFile(QFile::encodeName(path));
    KSR_FUZZ_CHECK(fromFile.has_value() == layout.has_value());
    if (!layout) return 0;
    KSR_FUZZ_CHECK(fromFile->dataOffset == layout->dataOffset && fromFile->dataBytes == layout->dataBytes &&
                   fromFile->byteRate == layout->byteRate && fromFile->format == layout->format &&
                   fromFile->samples == layout->samples && fromFile->streamNs == layout->streamNs &&
                   fromFile->feed == layout->feed);

    KSR_FUZZ_CHECK(layout->channels >= 1 && layout->sampleRate > 0 && layout->blockAlign > 0);
    // RIFF and WAVE, a format chunk of at least 16 bytes and the data chunk's own head come first.
    KSR_FUZZ_CHECK(layout->dataOffset >= 44);
    KSR_FUZZ_CHECK(layout->dataOffset + layout->dataBytes <= size);
    const int ms = layout->LengthMs();
    KSR_FUZZ_CHECK(ms >= 0);
    if (layout->samples < 0 && layout->streamNs < 0) {
        // Plain PCM or float: timed by its bytes, a cut-off last frame included.
        KSR_FUZZ_CHECK(layout->format == 1 || layout->format == 3);
        KSR_FUZZ_CHECK(layout->byteRate == uint64_t(layout->blockAlign) * uint64_t(layout->sampleRate));
        KSR_FUZZ_CHECK(layout->dataBytes >= uint64_t(layout->blockAlign));
        const uint64_t wholeMs = layout->dataBytes * 1000 / layout->byteRate;
        KSR_FUZZ_CHECK(uint64_t(ms) >= wholeMs && uint64_t(ms) <= wholeMs + 1);
    }
    if (layout->feed == WavFeed::Rewritten) {
        // The plain header in front of the same data reads as a file the engine takes as it is.
        const std::vector<unsigned char> head = PlainWavHeader(*layout);
        std::vector<unsigned char> copy(head);
        copy.insert(copy.end(), data + layout->dataOffset, data + layout->dataOffset + layout->dataBytes);
        const std::optional<WavLayout> clean = ScanWav(copy.data(), copy.size());
        KSR_FUZZ_CHECK(clean && clean->feed == WavFeed::File);
        KSR_FUZZ_CHECK(clean->channels == layout->channels && clean->sampleRate == layout->sampleRate &&
                       clean->dataBytes == layout->dataBytes && clean->dataOffset == head.size());
    }
    return 0;
}
