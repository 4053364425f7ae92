#pragma once

namespace ksr {

// The media engine (GStreamer and its plugin registry) costs tens of milliseconds to start, so a
// program starts it on a worker thread and shows its window meanwhile; whatever needs the engine
// calls EnsureEngine first, which waits for that start (or starts it here when none was begun).
void StartEngineInBackground();
void EnsureEngine();
// Whether the engine has started; never waits.
bool EngineReady();
// Waits for a start under way (a program ends after it); begins none.
void FinishEngineStart();

}  // namespace ksr
