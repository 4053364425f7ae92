/*
 * Parses a whole text as one signed 32-bit number. A single index moves past blanks, sign and
 * prefix, then over the digits to the end of the text, so one stray character anywhere empties the
 * result. The throwing variant runs the same parse and only adds the error.
 */
#include "platform/int_convert.h"

#include "platform/errors.h"

namespace ksr {

namespace {

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::optional<int32_t> TryStrToInt(const QByteArray& text) {
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n && static_cast<unsigned char>(text[i]) <= ' ') ++i;

    bool negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }

    bool hex = false;
    if (i < n && (text[i] == '$' || text[i] == 'x' || text[i] == 'X')) {
        hex = true;
        ++i;
    } else if (i + 1 < n && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        hex = true;
        i += 2;
    }

    // Empty text, a lone "-" and a bare "$" or "0x" all end here; "0" still has its digit and goes
    // on to the decimal loop.
    if (i >= n) return std::nullopt;  // no digits at all

    if (hex) {
        // Leading zeros count too: "$000000001" has nine digits and is refused.
        if (n - i > 8) return std::nullopt;
        uint32_t value = 0;
        for (; i < n; ++i) {
            const int digit = HexValue(text[i]);
            if (digit < 0) return std::nullopt;
            value = (value << 4) | static_cast<uint32_t>(digit);
        }
        // Subtracting as unsigned wraps by definition; negating a signed -2147483648 would
        // overflow.
        if (negative) value = 0u - value;
        return static_cast<int32_t>(value);
    }

    // Decimal: the magnitude may reach 2^31 only for a negative number.
    const int64_t limit = negative ? int64_t{1} << 31 : (int64_t{1} << 31) - 1;
    int64_t magnitude = 0;
    for (; i < n; ++i) {
        const char c = text[i];
        if (c < '0' || c > '9') return std::nullopt;
        // The limit is checked after each digit, so the product stays far inside 64 bits however
        // long the text is.
        magnitude = magnitude * 10 + (c - '0');
        if (magnitude > limit) return std::nullopt;
    }
    return static_cast<int32_t>(negative ? -magnitude : magnitude);
}

int32_t StrToInt(const QByteArray& text) {
    if (const auto value = TryStrToInt(text)) return *value;
    throw KsrError(NotAnIntegerMessage(QString::fromLocal8Bit(text)));
}

}  // namespace ksr
