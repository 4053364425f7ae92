#pragma once
#include <QByteArray>
#include <QLocale>
#include <QString>
#include <cstdint>

namespace ksr {

struct MemoryStatus {
    uint64_t totalBytes = 0;
    int loadPercent = 0;  // 0 ... 100
};

// From the text of /proc/meminfo: total = MemTotal, load =
// Round(100 * (MemTotal - MemAvailable) / MemTotal). Kernels without MemAvailable
// get MemFree + Buffers + Cached in its place. Unreadable text gives {0, 0}.
MemoryStatus ParseMemInfo(const QByteArray& meminfo);

// The machine's memory status now; {0, 0} when /proc/meminfo cannot be read.
MemoryStatus ReadMemoryStatus();

// Kilobytes to the nearest whole number, digits grouped in threes with the
// locale's group separator, then " КБ": "524 288 КБ".
QString FormatMemoryTotal(uint64_t bytes, const QLocale& locale);

// "47 %".
QString FormatMemoryLoad(int percent);

}  // namespace ksr
