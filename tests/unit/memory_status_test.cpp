/*
 * Checks how meminfo text becomes a total in bytes and a load in percent, and how both numbers
 * become labels. Most parser cases pass fixed text to ParseMemInfo, so their results do not depend
 * on the machine; one test reads the real machine and can check only bounds. Rounding takes halves
 * to the even neighbour in the load and in the kilobyte label alike.
 */
#include "platform/memory_status.h"

#include <gtest/gtest.h>

namespace ksr {
namespace {

// MemFree, Buffers and Cached are here to be passed over: their sum, 8447796, would give a load of
// 48, while MemAvailable gives 47.
const char kMeminfo[] =
    "MemTotal:       16318460 kB\n"
    "MemFree:         1023456 kB\n"
    "MemAvailable:    8648784 kB\n"
    "Buffers:          412340 kB\n"
    "Cached:          7012000 kB\n"
    "SwapTotal:       2097148 kB\n";

TEST(ParseMemInfo, TotalAndLoad) {
    const MemoryStatus s = ParseMemInfo(kMeminfo);
    // A kB in this text is 1024 bytes. The product, 16710103040, does not fit in 32 bits.
    EXPECT_EQ(s.totalBytes, uint64_t{16318460} * 1024);
    // 100 * (16318460 - 8648784) / 16318460 = 47.0...
    EXPECT_EQ(s.loadPercent, 47);
}

TEST(ParseMemInfo, LoadRoundsHalvesToEven) {
    // 100 * 1 / 8 = 12.5 -> 12; 100 * 3 / 8 = 37.5 -> 38.
    EXPECT_EQ(ParseMemInfo("MemTotal: 8 kB\nMemAvailable: 7 kB\n").loadPercent, 12);
    EXPECT_EQ(ParseMemInfo("MemTotal: 8 kB\nMemAvailable: 5 kB\n").loadPercent, 38);
    EXPECT_EQ(ParseMemInfo("MemTotal: 8 kB\nMemAvailable: 8 kB\n").loadPercent, 0);
    EXPECT_EQ(ParseMemInfo("MemTotal: 8 kB\nMemAvailable: 0 kB\n").loadPercent, 100);
}

TEST(ParseMemInfo, OddTexts) {
    // No MemAvailable (kernels before 3.14): free + buffers + cache stand in.
    const MemoryStatus old = ParseMemInfo("MemTotal: 1000 kB\nMemFree: 100 kB\nBuffers: 50 kB\nCached: 250 kB\n");
    EXPECT_EQ(old.totalBytes, 1024000u);
    // 100 + 50 + 250 = 400 kB count as available, so 600 of 1000 kB are in use.
    EXPECT_EQ(old.loadPercent, 60);
    // More available than total cannot make the load negative.
    EXPECT_EQ(ParseMemInfo("MemTotal: 100 kB\nMemAvailable: 150 kB\n").loadPercent, 0);

    // A total that is absent, not a number, zero or too large for 64 bits comes out as 0, and with
    // empty text the load is 0 too.
    const MemoryStatus none = ParseMemInfo("");
    EXPECT_EQ(none.totalBytes, 0u);
    EXPECT_EQ(none.loadPercent, 0);
    EXPECT_EQ(ParseMemInfo("MemTotal: lots\n").totalBytes, 0u);
    EXPECT_EQ(ParseMemInfo("MemTotal: 0 kB\nMemAvailable: 0 kB\n").totalBytes, 0u);
    EXPECT_EQ(ParseMemInfo("MemTotal: 99999999999999999999 kB\n").totalBytes, 0u);
    // A key is matched whole: "MemTotalX" is another field.
    EXPECT_EQ(ParseMemInfo("MemTotalX: 5 kB\n").totalBytes, 0u);
}

TEST(ReadMemoryStatus, ThisMachine) {
    const MemoryStatus s = ReadMemoryStatus();
    EXPECT_GT(s.totalBytes, uint64_t{16} * 1024 * 1024);  // any real machine has more than 16 MiB
    EXPECT_GE(s.loadPercent, 0);
    EXPECT_LE(s.loadPercent, 100);
}

TEST(FormatMemoryTotal, KilobytesGroupedInThrees) {
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const QLocale russian(QLocale::Russian, QLocale::Russia);
    EXPECT_EQ(FormatMemoryTotal(536870912, english), QStringLiteral("524,288 КБ"));
    // 536870912 / 1024 = 524288. The separator is taken from the locale, so the test does not fix
    // which kind of space the locale data uses.
    EXPECT_EQ(FormatMemoryTotal(536870912, russian),
              QStringLiteral("524") + russian.groupSeparator() + QStringLiteral("288 КБ"));
    // The C locale omits grouping by default; the label groups all the same.
    EXPECT_EQ(FormatMemoryTotal(536870912, QLocale::c()), QStringLiteral("524,288 КБ"));

    // The first rows pin the rounding, the 999 and 1,000 rows the point where grouping starts, and
    // the last ones sizes that need 64-bit arithmetic.
    const std::pair<uint64_t, const char*> cases[] = {
        {1024, "1 КБ"},
        {1023, "1 КБ"},
        {512, "0 КБ"},       // half a kilobyte to even
        {1536, "2 КБ"},      // 1.5 -> 2
        {2560, "2 КБ"},      // 2.5 -> 2
        {1024 * 999, "999 КБ"},
        {1024 * 1000, "1,000 КБ"},
        {uint64_t{8} << 30, "8,388,608 КБ"},           // 8 GiB: beyond 32 bits
        {(uint64_t{4} << 30) + 1024, "4,194,305 КБ"},  // just over 4 GiB, not wrapped to 1 КБ
        {uint64_t{1} << 50, "1,099,511,627,776 КБ"},
    };
    for (const auto& [bytes, text] : cases)
        EXPECT_EQ(FormatMemoryTotal(bytes, english), QString::fromUtf8(text)) << bytes;
}

TEST(FormatMemoryLoad, NumberSpacePercent) {
    EXPECT_EQ(FormatMemoryLoad(47), QStringLiteral("47 %"));
    EXPECT_EQ(FormatMemoryLoad(0), QStringLiteral("0 %"));
    EXPECT_EQ(FormatMemoryLoad(100), QStringLiteral("100 %"));
}

}  // namespace
}  // namespace ksr
