#include "platform/errors.h"

namespace ksr {

QString ListIndexMessage(int index) {
    return QStringLiteral("List index out of bounds (%1)").arg(index);
}

QString CannotOpenFileMessage(const QString& path, const QString& reason) {
    return QStringLiteral("Cannot open file \"%1\". %2").arg(path, reason);
}

QString CannotCreateFileMessage(const QString& path, const QString& reason) {
    return QStringLiteral("Cannot create file \"%1\". %2").arg(path, reason);
}

void ThrowListIndex(int index) { throw KsrError(ListIndexMessage(index)); }

}  // namespace ksr
