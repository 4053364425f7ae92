/*
 * Prints the milliseconds passed since launch at each milestone, against a launch time taken from
 * the environment on the first call.
 */
#include "platform/startup_trace.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace ksr {

namespace {

long long NowNs() {
    timespec t{};
    clock_gettime(CLOCK_REALTIME, &t);
    return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

// The launch time, or -1 when nothing is traced; read once.
long long LaunchNs() {
    static const long long launch = [] {
        const char* value = std::getenv("KSR_STARTUP_TRACE");
        if (!value || !*value) return -1LL;
        char* end = nullptr;
        const long long ns = std::strtoll(value, &end, 10);
        // A value that is not a positive whole number, such as "yes", still turns tracing on,
        // counted from this first call.
        return (end && *end == '\0' && ns > 0) ? ns : NowNs();
    }();
    return launch;
}

}  // namespace

void TraceStartup(const char* milestone) {
    const long long launch = LaunchNs();
    if (launch < 0) return;
    std::fprintf(stderr, "ksr-startup %.2f %s\n", double(NowNs() - launch) / 1e6, milestone);
}

}  // namespace ksr
