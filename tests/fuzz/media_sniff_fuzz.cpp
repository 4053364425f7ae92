// The signature sniff that decides what the program takes by content: the same from a file as
// from memory, and a run of ADTS frames it names is one the frame reader times.
#include "fuzz/fuzz_target.h"

#include <QFile>

#include "media/readers/byte_source.h"
#include "media/readers/media_sniff.h"
#include "media/readers/stream_lengths.h"
#include "support/media_maker.h"

namespace ksr::fuzz {

std::vector<QByteArray> Seeds() {
    using test::AudioFormat;
    test::TempDir dir;
    std::vector<QByteArray> seeds;
    for (AudioFormat format : {AudioFormat::Mp3Cbr, AudioFormat::Wav, AudioFormat::Wma, AudioFormat::Flac,
                               AudioFormat::Vorbis, AudioFormat::M4a, AudioFormat::Aac, AudioFormat::Aiff}) {
        const std::string path = dir.file(std::string("seed") + test::Extension(format));
        test::MakeAudio(path, format, {{440, 0.1}});
        // The head is what the sniff reads; a few frames are enough for the frame streams.
        seeds.push_back(ReadFileBytes(path).left(4096));
    }
    seeds.push_back(QByteArray("ID3\x03\x00\x00\x00\x00\x00\x0a", 10) + QByteArray(10, '\0') + seeds[6]);
    seeds.push_back(QByteArray("RIFX\x00\x00\x00\x24WAVEfmt ", 16));
    seeds.push_back(QByteArray("\x1A\x45\xDF\xA3\x01\x00\x00\x00", 8));
    return seeds;
}

}  // namespace ksr::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace ksr;
    MemoryBytes memory(data, size);
    const SniffedMedia kind = SniffMedia(memory);
    const QString path = fuzz::WriteScratch(QStringLiteral("input"), fuzz::Bytes(data, size));
    KSR_FUZZ_CHECK(SniffMediaFile(QFile::encodeName(path)) == kind);
    KSR_FUZZ_CHECK((kind == SniffedMedia::None) == (*SniffedName(kind) == '\0'));
    if (kind == SniffedMedia::Adts) {
        MemoryBytes again(data, size);
        const auto length = ScanAdts(again);
        KSR_FUZZ_CHECK(length && length->samples >= 1024);
    }
    return 0;
}
