#pragma once

struct _GstElement;

namespace ksr {

// The first sound output that opens (PulseAudio, PipeWire, ALSA; *real true), else a clocked fake
// sink so that playback still runs.
_GstElement* MakeAudioSink(bool* real);

}  // namespace ksr
