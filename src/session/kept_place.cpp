/*
 * Reads and writes the place as key=value text. ParseKeptPlace stops at the first fault and then
 * returns a reason and no place, so a caller never holds a half-read one. Keys it does not know go
 * to otherKeys, which FormatKeptPlace writes after its own three.
 */
#include "session/kept_place.h"

#include <QCoreApplication>
#include <QSet>
#include <limits>

#include "platform/text_lines.h"

namespace ksr {
namespace {

std::optional<int> Count(const QByteArray& value) {
    // Ten digits is the length of the largest int, 2147483647, so n cannot overflow a long long;
    // 9999999999 gets through the loop and is refused by the range test after it.
    if (value.isEmpty() || value.size() > 10) return std::nullopt;
    long long n = 0;
    for (char c : value) {
        if (c < '0' || c > '9') return std::nullopt;
        n = n * 10 + (c - '0');
    }
    if (n > std::numeric_limits<int>::max()) return std::nullopt;
    return int(n);
}

KeptPlaceRead Unusable(const QString& why) { return {std::nullopt, why}; }

}  // namespace

KeptPlaceRead ParseKeptPlace(const QByteArray& text) {
    if (text.size() > kKeptPlaceMaxBytes) return Unusable(QCoreApplication::translate("KeptPlaylist", "слишком большой"));
    if (text.contains('\0')) return Unusable(QCoreApplication::translate("KeptPlaylist", "не текст"));
    KeptPlace place;
    QSet<QByteArray> seen;
    bool hasEntries = false;
    int lineNumber = 0;
    for (const QByteArray& line : SplitTextLines(text)) {
        ++lineNumber;
        if (line.trimmed().isEmpty() || line.startsWith('#')) continue;
        const qsizetype eq = line.indexOf('=');
        // An eq of 0 is an empty key ("=5"), refused like a line with no '='. Later '=' signs
        // belong to the value: "a=b=c" gives "b=c".
        if (eq <= 0) return Unusable(QCoreApplication::translate("KeptPlaylist", "строка %1 — не ключ=значение").arg(lineNumber));
        const QByteArray key = line.left(eq), value = line.mid(eq + 1);
        if (seen.contains(key)) return Unusable(QCoreApplication::translate("KeptPlaylist", "\"%1\" задан дважды").arg(QString::fromUtf8(key)));
        seen.insert(key);
        int* known = key == "entries" ? &place.entries : key == "position" ? &place.positionMs : nullptr;
        if (key == "entry") {
            // "-1": nothing was chosen.
            if (value == "-1") continue;
            known = &place.entry;
        }
        if (!known) {
            place.otherKeys.emplace_back(key, value);
            continue;
        }
        const std::optional<int> n = Count(value);
        if (!n) return Unusable(QCoreApplication::translate("KeptPlaylist", "\"%1\" — не число").arg(QString::fromUtf8(key)));
        *known = *n;
        hasEntries = hasEntries || key == "entries";
    }
    if (!hasEntries) return Unusable(QCoreApplication::translate("KeptPlaylist", "нет \"entries\""));
    // Checked after the loop because the keys may come in any order. With entries=3 the last valid
    // entry is 2; an empty list passes with entry -1.
    if (place.entry >= place.entries) return Unusable(QCoreApplication::translate("KeptPlaylist", "запись за концом списка"));
    return {place, {}};
}

QByteArray FormatKeptPlace(const KeptPlace& place) {
    QByteArray text;
    text += "entries=" + QByteArray::number(place.entries) + '\n';
    // Count refuses a sign, so -1 is the one negative number written here, and a negative position
    // becomes 0.
    text += "entry=" + QByteArray::number(place.entry < 0 ? -1 : place.entry) + '\n';
    text += "position=" + QByteArray::number(std::max(0, place.positionMs)) + '\n';
    for (const auto& [key, value] : place.otherKeys) text += key + '=' + value + '\n';
    return text;
}

}  // namespace ksr
