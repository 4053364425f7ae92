// The wav header reader: a layout only for plain PCM or float, self-consistent, its data chunk
// inside the bytes given; the same from a file as from memory.
#include "fuzz/fuzz_target.h"

#include <QFile>

#include "platform/media/wav_header.h"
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
    return {wav, f32, wav.left(wav.size() / 2), padded, withList};
}

}  // namespace ksr::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace ksr;
    const std::optional<WavLayout> layout = ScanWav(data, size);

    const QString path = fuzz::WriteScratch(QStringLiteral("input.wav"), fuzz::Bytes(data, size));
    const std::optional<WavLayout> fromFile = ScanWavFile(QFile::encodeName(path));
    KSR_FUZZ_CHECK(fromFile.has_value() == layout.has_value());
    if (!layout) return 0;
    KSR_FUZZ_CHECK(fromFile->dataOffset == layout->dataOffset && fromFile->dataBytes == layout->dataBytes &&
                   fromFile->byteRate == layout->byteRate && fromFile->format == layout->format);

    KSR_FUZZ_CHECK(layout->format == 1 || layout->format == 3);
    KSR_FUZZ_CHECK(layout->channels >= 1 && layout->channels <= 8);
    KSR_FUZZ_CHECK(layout->blockAlign > 0 && layout->blockAlign % layout->channels == 0);
    KSR_FUZZ_CHECK(layout->bitsPerSample > 0 && layout->bitsPerSample <= 8 * layout->blockAlign / layout->channels);
    KSR_FUZZ_CHECK(layout->byteRate == uint64_t(layout->blockAlign) * uint64_t(layout->sampleRate));
    // RIFF and WAVE, a format chunk of at least 16 bytes and the data chunk's own head come first.
    KSR_FUZZ_CHECK(layout->dataOffset >= 44);
    KSR_FUZZ_CHECK(layout->dataBytes >= uint64_t(layout->blockAlign));
    KSR_FUZZ_CHECK(layout->dataOffset + layout->dataBytes <= size);
    // The length counts every byte of data, a cut-off last frame included: rounded up, never down.
    const int ms = layout->LengthMs();
    KSR_FUZZ_CHECK(ms >= 0);
    const uint64_t wholeMs = layout->dataBytes * 1000 / layout->byteRate;
    KSR_FUZZ_CHECK(uint64_t(ms) >= wholeMs && uint64_t(ms) <= wholeMs + 1);
    return 0;
}
