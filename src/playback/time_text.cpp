/*
 * Turns milliseconds into padded clock text, and cuts minutes and seconds back out of that text by
 * position.
 */
#include "playback/time_text.h"

#include "platform/rounding.h"

namespace ksr {

namespace {

QString Field(int value) {
    const QString digits = QString::number(value);
    return value < 10 ? QStringLiteral("0") + digits : digits;
}

}  // namespace

TimeParts SplitTime(int ms) {
    if (ms < 0) ms = 0;  // positions are clamped at 0; never show "0-1"
    TimeParts t;
    t.hours = ms / 3600000;
    const int wholeSeconds = ms / 1000;
    // 3723995 ms is 3723 whole seconds; less 1 hour, 123 remain: 2 minutes, 3 seconds.
    t.minutes = (wholeSeconds - t.hours * 3600) / 60;
    t.seconds = wholeSeconds - t.hours * 3600 - t.minutes * 60;
    const int restMs = ms - t.hours * 3600000 - t.minutes * 60000 - t.seconds * 1000;
    // Ties go to even: 985 gives 98, 995 gives 100, with no carry into the seconds.
    t.hundredths = RoundHalfEvenDivInt(restMs, 10);
    return t;
}

QString ComposeTimeText(int ms) {
    const TimeParts t = SplitTime(ms);
    return Field(t.hours) + u':' + Field(t.minutes) + u':' + Field(t.seconds) + u':' +
           Field(t.hundredths);
}

QString MinutesSecondsText(const QString& timeText) {
    // With two-digit hours, "01:02:03:45" gives "02 : 03".
    return timeText.mid(3, 2) + QStringLiteral(" : ") + timeText.mid(6, 2);
}

}  // namespace ksr
