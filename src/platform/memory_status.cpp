#include "platform/memory_status.h"

#include "platform/rounding.h"
#include "platform/text_lines.h"

#include <QCoreApplication>
#include <optional>

namespace ksr {

namespace {

// The value of "Key:   12345 kB" in kilobytes, if the key is there.
std::optional<uint64_t> FieldKb(const std::vector<QByteArray>& lines, const char* key) {
    const QByteArray prefix = QByteArray(key) + ':';
    for (const QByteArray& line : lines) {
        if (!line.startsWith(prefix)) continue;
        QByteArray rest = line.mid(prefix.size()).trimmed();
        if (rest.endsWith("kB")) rest.chop(2);  // every field of /proc/meminfo is in kB
        bool ok = false;
        const qulonglong value = rest.trimmed().toULongLong(&ok);
        if (!ok) return std::nullopt;
        return value;
    }
    return std::nullopt;
}

}  // namespace

MemoryStatus ParseMemInfo(const QByteArray& meminfo) {
    const std::vector<QByteArray> lines = SplitTextLines(meminfo);
    const auto total = FieldKb(lines, "MemTotal");
    // Beyond 2^50 kB (an exbibyte) the text is garbage, and the sums below would overflow.
    constexpr uint64_t kMaxKb = uint64_t{1} << 50;
    if (!total || *total == 0 || *total > kMaxKb) return {};

    auto available = FieldKb(lines, "MemAvailable");
    if (!available) {
        const auto free = FieldKb(lines, "MemFree");
        if (!free) return {*total * 1024, 0};
        available = *free + FieldKb(lines, "Buffers").value_or(0) + FieldKb(lines, "Cached").value_or(0);
    }
    const uint64_t used = *available >= *total ? 0 : *total - *available;  // also caps a garbage MemAvailable

    MemoryStatus status;
    status.totalBytes = *total * 1024;
    // Kilobyte counts stay far below 2^56, so 100 * used fits 64 bits.
    status.loadPercent = static_cast<int>(RoundHalfEvenDiv(static_cast<int64_t>(used * 100),
                                                           static_cast<int64_t>(*total)));
    return status;
}

MemoryStatus ReadMemoryStatus() {
    QByteArray data;
    if (ReadWholeFile(QStringLiteral("/proc/meminfo"), data) != 0) return {};
    return ParseMemInfo(data);
}

QString FormatMemoryTotal(uint64_t bytes, const QLocale& locale) {
    // 64 bits all the way: machines have long outgrown a 32-bit byte count.
    const uint64_t whole = bytes / 1024;
    const uint64_t rest = bytes % 1024;
    const uint64_t kb = whole + ((rest > 512 || (rest == 512 && whole % 2 == 1)) ? 1 : 0);
    const QString digits = QString::number(kb);
    const QString separator = locale.groupSeparator();
    QString grouped;
    const qsizetype n = digits.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0) grouped += separator;
        grouped += digits[i];
    }
    return grouped + QCoreApplication::translate("About", " КБ");
}

QString FormatMemoryLoad(int percent) { return QStringLiteral("%1 %").arg(percent); }

}  // namespace ksr
