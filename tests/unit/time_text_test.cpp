/*
 * Checks how milliseconds become hours, minutes, seconds and hundredths, how these are written as
 * one colon-separated text, and how a shorter label is taken from that text. In the main table the
 * composed text itself is passed on to the label function, so the two are tested as a chain. The
 * label goes by character places and not by values: it takes places 3 and 4, then 6 and 7, counted
 * from 0.
 */
#include "playback/time_text.h"

#include <gtest/gtest.h>

namespace ksr {
namespace {

struct TimeCase {
    int ms;
    const char* text;
    TimeParts parts;
    const char* shown;  // what the minutes-and-seconds label makes of it
};

TEST(ComposeTimeText, FieldsPartsAndLabel) {
    // Hundredths are rounded after the whole seconds are taken off, with ties to even, and never
    // carry: 995 ms is 99.5, which gives 100 while the seconds stay 0. So the field runs from 0 to
    // 100 and may have three digits. For 2147483647, 596 h, 31 min and 23 s leave 647 ms, or 65.
    const TimeCase cases[] = {
        {0, "00:00:00:00", {0, 0, 0, 0}, "00 : 00"},
        {10, "00:00:00:01", {0, 0, 0, 1}, "00 : 00"},
        {3723045, "01:02:03:04", {1, 2, 3, 4}, "02 : 03"},      // 45 ms: 4.5 goes to 4
        {3599999, "00:59:59:100", {0, 59, 59, 100}, "59 : 59"},  // never cut
        {5, "00:00:00:00", {0, 0, 0, 0}, "00 : 00"},             // 0.5 to even
        {15, "00:00:00:02", {0, 0, 0, 2}, "00 : 00"},
        {25, "00:00:00:02", {0, 0, 0, 2}, "00 : 00"},
        {35, "00:00:00:04", {0, 0, 0, 4}, "00 : 00"},
        {994, "00:00:00:99", {0, 0, 0, 99}, "00 : 00"},
        {995, "00:00:00:100", {0, 0, 0, 100}, "00 : 00"},
        {985, "00:00:00:98", {0, 0, 0, 98}, "00 : 00"},
        {59999, "00:00:59:100", {0, 0, 59, 100}, "00 : 59"},
        {60000, "00:01:00:00", {0, 1, 0, 0}, "01 : 00"},
        {600000, "00:10:00:00", {0, 10, 0, 0}, "10 : 00"},
        {36000000, "10:00:00:00", {10, 0, 0, 0}, "00 : 00"},
        // Three-digit hours shift what the label picks out.
        {360000000, "100:00:00:00", {100, 0, 0, 0}, ":0 : :0"},
        {2147483647, "596:31:23:65", {596, 31, 23, 65}, ":3 : :2"},
    };
    for (const auto& c : cases) {
        const TimeParts parts = SplitTime(c.ms);
        const QString text = ComposeTimeText(c.ms);
        EXPECT_EQ(text, QString::fromLatin1(c.text)) << c.ms;
        EXPECT_EQ(parts.hours, c.parts.hours) << c.ms;
        EXPECT_EQ(parts.minutes, c.parts.minutes) << c.ms;
        EXPECT_EQ(parts.seconds, c.parts.seconds) << c.ms;
        EXPECT_EQ(parts.hundredths, c.parts.hundredths) << c.ms;
        EXPECT_EQ(MinutesSecondsText(text), QString::fromLatin1(c.shown)) << c.ms;
    }
}

TEST(ComposeTimeText, NegativeReadsAsZero) {
    EXPECT_EQ(ComposeTimeText(61000), QStringLiteral("00:01:01:00"));
    const TimeParts parts = SplitTime(-5);
    EXPECT_EQ(ComposeTimeText(-5), QStringLiteral("00:00:00:00"));
    EXPECT_EQ(parts.hours + parts.minutes + parts.seconds + parts.hundredths, 0);
}

// The separator is there even for an empty text, and each missing character is simply left out:
// "01:0" has only place 3, which gives "0 : ".
TEST(MinutesSecondsText, ShortTextsLoseWhatIsMissing) {
    const std::pair<const char*, const char*> cases[] = {
        {"", " : "},
        {"01:", " : "},
        {"01:0", "0 : "},
        {"01:02", "02 : "},
        {"01:02:", "02 : "},
        {"01:02:0", "02 : 0"},
        {"01:02:03", "02 : 03"},
        {"01:02:03:04", "02 : 03"},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(MinutesSecondsText(QString::fromLatin1(in)), QString::fromLatin1(out)) << in;
}

}  // namespace
}  // namespace ksr
