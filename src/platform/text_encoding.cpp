#include "platform/text_encoding.h"

#include <QStringDecoder>

namespace ksr {

bool IsValidUtf8(const QByteArray& bytes) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8(bytes);
    return !utf8.hasError();
}

QString DecodeUtf8OrWindows1251(const QByteArray& bytes) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(bytes);
    if (!utf8.hasError()) return text;
    QStringDecoder cp1251("windows-1251");
    // Qt without ICU has no Windows-1251: Latin-1 at least keeps every byte visible.
    if (!cp1251.isValid()) return QString::fromLatin1(bytes);
    return cp1251(bytes);
}

}  // namespace ksr
