// Text lines: the lines hold every byte before the first NUL but the breaks, in order, each break
// CR LF, CR or LF; the whole file reads back as written; saved lines load back the same.
#include "fuzz/fuzz_target.h"

#include "platform/errors.h"
#include "platform/text_lines.h"

namespace ksr::fuzz {

std::vector<QByteArray> Seeds() {
    return {QByteArray("a\r\nb\rc\nd"), QByteArray("\r\n\r\n"), QByteArray("x\n\r\ny\r"),
            QByteArray("before\0after\r\n", 14), QByteArray("/home/user/Музыка/песня.mp3\r\n")};
}

}  // namespace ksr::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace ksr;
    const QByteArray text = fuzz::Bytes(data, size);
    const std::vector<QByteArray> lines = SplitTextLines(text);

    const qsizetype nul = text.indexOf('\0');
    const QByteArray body = nul < 0 ? text : text.left(nul);
    qsizetype pos = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        const QByteArray& line = lines[i];
        KSR_FUZZ_CHECK(!line.contains('\r') && !line.contains('\n') && !line.contains('\0'));
        KSR_FUZZ_CHECK(body.mid(pos, line.size()) == line);
        pos += line.size();
        if (pos == body.size()) {
            KSR_FUZZ_CHECK(i + 1 == lines.size());  // the last line, without a break
            break;
        }
        KSR_FUZZ_CHECK(body[pos] == '\r' || body[pos] == '\n');
        pos += body.mid(pos, 2) == "\r\n" ? 2 : 1;
    }
    KSR_FUZZ_CHECK(pos == body.size());

    const QString path = fuzz::WriteScratch(QStringLiteral("input.txt"), text);
    QByteArray read;
    KSR_FUZZ_CHECK(ReadWholeFile(path, read) == 0 && read == text);

    const QString saved = fuzz::ScratchPath(QStringLiteral("saved.txt"));
    try {
        SaveTextLines(saved, lines);
        KSR_FUZZ_CHECK(LoadTextLines(saved) == lines);
    } catch (const KsrError& e) {
        fuzz::Broken(qPrintable(e.message()), __FILE__, __LINE__);
    }
    QByteArray written;
    KSR_FUZZ_CHECK(ReadWholeFile(saved, written) == 0);
    qsizetype expected = 0;
    for (const QByteArray& line : lines) expected += line.size() + 2;
    KSR_FUZZ_CHECK(written.size() == expected);
    return 0;
}
