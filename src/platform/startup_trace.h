#pragma once

namespace ksr {

// Where a launch spends its milliseconds. With KSR_STARTUP_TRACE set to the launch time in
// nanoseconds since the epoch (as `date +%s%N` prints it), each milestone goes to standard error
// as "ksr-startup <ms since launch> <milestone>"; without it a milestone costs one load.
void TraceStartup(const char* milestone);

}  // namespace ksr
