#pragma once
// Waiting for a state in a test: this process's Qt events (and with them the player's timers, the
// engine's news) run meanwhile, and the bound is the wall clock, a limit rather than a measure.
#include <functional>

namespace ksr::test {

// Runs events and polls `done` every few milliseconds until it holds, for at most `seconds`; true
// when it held.
bool WaitUntil(const std::function<bool()>& done, double seconds);
// Lets `seconds` pass with events running.
void Pass(double seconds);

}  // namespace ksr::test
