#pragma once
#include <QByteArray>
#include <cstdint>
#include <optional>

namespace ksr {

// Strict integer text: leading blanks (any byte <= ' '), an optional sign, then
// decimal digits, or hex digits behind "$", "x", "X", "0x" or "0X"; nothing after.
// Decimal must fit signed 32 bits. Hex takes at most 8 digits and is read as a
// 32-bit pattern ("$FFFFFFFF" is -1); a sign before it negates that 32-bit value
// with wrap-around ("-$FFFFFFFF" is 1, "-$80000000" stays -2147483648).
std::optional<int32_t> TryStrToInt(const QByteArray& text);

// As above; a text that is not such an integer raises
// KsrError("'<text>' is not a valid integer value").
int32_t StrToInt(const QByteArray& text);

}  // namespace ksr
