#pragma once
#include <sys/types.h>

#include <string>
#include <vector>

namespace ksr::test {

// Starts a program (found on PATH) that dies with the test process; its standard output and error
// go to `out`, or stay ours when `out` is negative.
pid_t SpawnChild(const std::vector<std::string>& argv, const std::vector<std::string>& env, int out);

// Sends `signal` and waits up to 3 s for the child to end, then kills it.
void EndChild(pid_t pid, int signal);

}  // namespace ksr::test
