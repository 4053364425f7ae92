#pragma once

struct _GstElement;

namespace ksr {

// The platform's sound server when it answers (*real true), else a clocked fake sink so that
// playback still runs.
_GstElement* MakeAudioSink(bool* real);

}  // namespace ksr
