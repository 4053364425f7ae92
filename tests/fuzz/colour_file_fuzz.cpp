// A skin's colour file: two numbers, each the first token of what is left (bytes up to ' ' skipped,
// at most 32 bytes, the rest of its line dropped), 0 where the data ends first; a token that is no
// integer is "Invalid numeric input". The file gives what its bytes give.
#include "fuzz/fuzz_target.h"

#include <optional>

#include "platform/errors.h"
#include "platform/int_convert.h"
#include "skins/colour_file.h"

namespace ksr::fuzz {

std::vector<QByteArray> Seeds() {
    return {"16777215\r\n0\r\n", "16701332 background\n$FF00 text\n", "  7", "1\r2\n3", "\r\n\r\n",
            "123456789012345678901234567890123 1\n2", "x\n"};
}

namespace {

bool IsBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }

// The next number, or nullopt for a token that is none.
std::optional<int32_t> NextNumber(const QByteArray& data, qsizetype& pos) {
    while (pos < data.size() && IsBlank(data[pos])) ++pos;
    if (pos >= data.size()) return 0;
    const qsizetype start = pos;
    while (pos < data.size() && !IsBlank(data[pos]) && pos - start < 32) ++pos;
    const QByteArray token = data.mid(start, pos - start);
    const qsizetype lf = data.indexOf('\n', pos);
    pos = lf < 0 ? data.size() : lf + 1;
    return TryStrToInt(token);
}

struct Outcome {
    bool failed = false;
    SkinColours colours;
};

template <class Read>
Outcome Run(Read read) {
    Outcome o;
    try {
        o.colours = read();
    } catch (const KsrError& e) {
        KSR_FUZZ_CHECK(e.message() == QStringLiteral("Invalid numeric input"));
        o.failed = true;
    }
    return o;
}

}  // namespace

}  // namespace ksr::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace ksr;
    const QByteArray bytes = fuzz::Bytes(data, size);
    const fuzz::Outcome parsed = fuzz::Run([&] { return ParseSkinColours(bytes); });

    qsizetype pos = 0;
    const std::optional<int32_t> background = fuzz::NextNumber(bytes, pos);
    const std::optional<int32_t> text = background ? fuzz::NextNumber(bytes, pos) : std::nullopt;
    KSR_FUZZ_CHECK(parsed.failed == !(background && text));
    if (!parsed.failed) KSR_FUZZ_CHECK(parsed.colours.background == *background && parsed.colours.text == *text);

    const QString path = fuzz::WriteScratch(QStringLiteral("skins.txt"), bytes);
    const fuzz::Outcome read = fuzz::Run([&] { return ReadSkinColourFile(path); });
    KSR_FUZZ_CHECK(read.failed == parsed.failed);
    if (!read.failed)
        KSR_FUZZ_CHECK(read.colours.background == parsed.colours.background && read.colours.text == parsed.colours.text);
    return 0;
}
