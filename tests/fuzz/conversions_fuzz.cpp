// Integer text and colours: the strict integer reader against the rules it documents, worked
// out here digit by digit; a number it writes reads back; a colour from any integer is valid,
// a plain one keeps its three bytes.
#include "fuzz/fuzz_target.h"

#include <QColor>

#include <optional>

#include "platform/colors.h"
#include "platform/errors.h"
#include "platform/int_convert.h"

namespace ksr::fuzz {

std::vector<QByteArray> Seeds() {
    return {"0", "  -2147483648", "2147483647", "2147483648", "$FFFFFFFF", "-$80000000", "0x7fffffff",
            "X1f", "+12", " \t\x01 9", "12 ", "$", "0x", "-", "$123456789", "16701332", "00000000000000000042"};
}

namespace {

int Hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Blanks (bytes up to ' '), a sign, then decimal digits that fit 32 bits signed, or up to 8 hex
// digits behind "$", "x", "X", "0x" or "0X" read as a 32-bit pattern the sign negates.
std::optional<int32_t> Expected(const QByteArray& text) {
    qsizetype i = 0;
    while (i < text.size() && static_cast<unsigned char>(text[i]) <= ' ') ++i;
    const QByteArray body = text.mid(i);
    if (body.isEmpty()) return std::nullopt;
    const bool negative = body[0] == '-';
    const QByteArray unsignedPart = body[0] == '-' || body[0] == '+' ? body.mid(1) : body;
    QByteArray digits;
    bool hex = false;
    for (const char* prefix : {"$", "x", "X", "0x", "0X"}) {
        if (unsignedPart.startsWith(prefix)) {
            hex = true;
            digits = unsignedPart.mid(qsizetype(qstrlen(prefix)));
            break;
        }
    }
    if (!hex) digits = unsignedPart;
    if (digits.isEmpty()) return std::nullopt;
    if (hex) {
        if (digits.size() > 8) return std::nullopt;
        uint32_t v = 0;
        for (char c : digits) {
            if (Hex(c) < 0) return std::nullopt;
            v = v * 16 + uint32_t(Hex(c));
        }
        return int32_t(negative ? 0u - v : v);
    }
    // Leading zeros do not count towards the size.
    qsizetype first = 0;
    while (first + 1 < digits.size() && digits[first] == '0') ++first;
    for (char c : digits)
        if (c < '0' || c > '9') return std::nullopt;
    const QByteArray significant = digits.mid(first);
    if (significant.size() > 10) return std::nullopt;
    const int64_t magnitude = significant.toLongLong();
    const int64_t value = negative ? -magnitude : magnitude;
    if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
    return int32_t(value);
}

void CheckColour(int32_t value) {
    const QColor c = ToQColor(value);
    KSR_FUZZ_CHECK(c.isValid() && c.alpha() == 255);
    const uint32_t v = uint32_t(value);
    if ((v >> 24) != 0xFF) {
        KSR_FUZZ_CHECK(c.red() == int(v & 0xFF) && c.green() == int((v >> 8) & 0xFF) && c.blue() == int((v >> 16) & 0xFF));
        KSR_FUZZ_CHECK(ToQColor(RGBColor(c.red(), c.green(), c.blue())) == c);
    }
}

}  // namespace

}  // namespace ksr::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace ksr;
    const QByteArray text = fuzz::Bytes(data, size);
    const std::optional<int32_t> value = TryStrToInt(text);
    KSR_FUZZ_CHECK(value == fuzz::Expected(text));

    std::optional<int32_t> thrown;
    try {
        thrown = StrToInt(text);
    } catch (const KsrError& e) {
        KSR_FUZZ_CHECK(!value);
        KSR_FUZZ_CHECK(e.message() == NotAnIntegerMessage(QString::fromLocal8Bit(text)));
    }
    KSR_FUZZ_CHECK(thrown == value);

    if (value) {
        KSR_FUZZ_CHECK(TryStrToInt(QByteArray::number(*value)) == value);
        fuzz::CheckColour(*value);
    }
    // Any four bytes as a colour, whether or not the text was a number.
    if (size >= 4) {
        fuzz::CheckColour(int32_t(uint32_t(data[0]) | uint32_t(data[1]) << 8 | uint32_t(data[2]) << 16 |
                                  uint32_t(data[3]) << 24));
    }
    return 0;
}
