#pragma once
#include <QString>

namespace ksr {

struct TimeParts {
    int hours = 0, minutes = 0, seconds = 0, hundredths = 0;
};

// The parts of a count of milliseconds; the hundredths are rounded, so 995 ms and up read 100.
// A negative count reads as 0.
TimeParts SplitTime(int ms);

// "HH:MM:SS:CC" of SplitTime's parts; fields below 10 get one leading "0" and none is ever cut
// (hours can take three digits, hundredths can read 100).
QString ComposeTimeText(int ms);

// Characters 4-5, " : ", characters 7-8 of a time text (counted from 1); what lies
// past the end of a shorter text is simply missing.
QString MinutesSecondsText(const QString& timeText);

}  // namespace ksr
