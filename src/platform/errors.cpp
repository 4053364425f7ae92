/*
 * Builds the texts of the player's failures, and ThrowListIndex raises one of them as a KsrError.
 */
#include "platform/errors.h"

#include <cstring>

namespace ksr {

QString ListIndexMessage(int index) {
    return QStringLiteral("List index out of bounds (%1)").arg(index);
}

QString CannotOpenFileMessage(const QString& path, const QString& reason) {
    // Both values go in through one arg call, so a "%2" inside the path stays literal instead of
    // being replaced by the reason.
    return QStringLiteral("Cannot open file \"%1\". %2").arg(path, reason);
}

QString CannotCreateFileMessage(const QString& path, const QString& reason) {
    return QStringLiteral("Cannot create file \"%1\". %2").arg(path, reason);
}

QString NotAnIntegerMessage(const QString& text) {
    return QStringLiteral("'%1' is not a valid integer value").arg(text);
}

QString SystemErrorText(int errnum) {
    char buffer[256];
    // GNU strerror_r: returns a pointer that may or may not be the buffer.
    const char* text = strerror_r(errnum, buffer, sizeof buffer);
    return QString::fromLocal8Bit(text);
}

void ThrowListIndex(int index) { throw KsrError(ListIndexMessage(index)); }

}  // namespace ksr
