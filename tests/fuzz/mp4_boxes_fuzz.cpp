// The MP4 box walk: tracks counted only from a movie box inside the bytes given, at most one
// first sound track described, the same from a file as from memory.
#include "fuzz/fuzz_target.h"

#include <QFile>

#include "media/readers/byte_source.h"
#include "media/readers/mp4_boxes.h"
#include "support/media_maker.h"

namespace ksr::fuzz {

std::vector<QByteArray> Seeds() {
    test::TempDir dir;
    const std::string m4a = dir.file("tone.m4a");
    test::MakeTone(m4a, test::AudioFormat::M4a, 440, 0.3);
    const QByteArray tone = ReadFileBytes(m4a);
    return {tone, tone.left(tone.size() / 2), tone.right(tone.size() / 2)};
}

}  // namespace ksr::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace ksr;
    const std::optional<Mp4Tracks> tracks = ScanMp4(data, size);

    const QString path = fuzz::WriteScratch(QStringLiteral("input.m4a"), fuzz::Bytes(data, size));
    const std::unique_ptr<FileBytes> file = FileBytes::Open(QFile::encodeName(path));
    KSR_FUZZ_CHECK(file != nullptr);
    const std::optional<Mp4Tracks> fromFile = ScanMp4(*file);
    KSR_FUZZ_CHECK(fromFile.has_value() == tracks.has_value());
    if (!tracks) return 0;
    KSR_FUZZ_CHECK(fromFile->audio == tracks->audio && fromFile->other == tracks->other &&
                   fromFile->aac == tracks->aac && fromFile->edited == tracks->edited);
    // A movie box needs at least its 8-byte header; every track counted needs one of its own.
    KSR_FUZZ_CHECK(size >= 8 && uint64_t(tracks->audio + tracks->other) * 8 <= size);
    KSR_FUZZ_CHECK(tracks->audio > 0 || (!tracks->aac && !tracks->edited));
    KSR_FUZZ_CHECK(tracks->PrimingSamples() == 0 || tracks->PrimingSamples() == 1024);
    return 0;
}
