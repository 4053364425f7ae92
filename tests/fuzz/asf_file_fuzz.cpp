// The ASF reader (wma, wmv): a layout only for bytes that start as ASF, its packets inside the
// bytes given, its length never negative; the same from a file as from memory.
#include "fuzz/fuzz_target.h"

#include <QFile>

#include "media/readers/asf_file.h"
#include "media/readers/byte_source.h"
#include "support/media_maker.h"

namespace ksr::fuzz {

std::vector<QByteArray> Seeds() {
    test::TempDir dir;
    const std::string wma = dir.file("tone.wma");
    test::MakeTone(wma, test::AudioFormat::Wma, 440, 0.5);
    const std::string wmv = dir.file("picture.wmv");
    test::MakeVideo(wmv, 0x336699, 0.3, 64, 48, 440);
    const QByteArray tone = ReadFileBytes(wma);
    return {tone, ReadFileBytes(wmv), tone.left(tone.size() * 2 / 3)};
}

}  // namespace ksr::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace ksr;
    const std::optional<AsfLayout> layout = ScanAsf(data, size);

    const QString path = fuzz::WriteScratch(QStringLiteral("input.wma"), fuzz::Bytes(data, size));
    const std::unique_ptr<FileBytes> file = FileBytes::Open(QFile::encodeName(path));
    KSR_FUZZ_CHECK(file != nullptr);
    const std::optional<AsfLayout> fromFile = ScanAsf(*file);
    KSR_FUZZ_CHECK(fromFile.has_value() == layout.has_value());
    if (!layout) return 0;
    KSR_FUZZ_CHECK(fromFile->packetsPresent == layout->packetsPresent && fromFile->dataEndMs == layout->dataEndMs &&
                   fromFile->LengthMs() == layout->LengthMs());

    KSR_FUZZ_CHECK(StartsAsAsf(data, size));
    KSR_FUZZ_CHECK(layout->packetSize > 0);
    // The packets counted are there: each is packetSize bytes of the file.
    KSR_FUZZ_CHECK(layout->packetsPresent * uint64_t(layout->packetSize) <= size);
    KSR_FUZZ_CHECK(layout->LengthMs() >= 0);
    return 0;
}
