#pragma once
#include <QByteArray>
#include <cstdint>

namespace ksr {

// The player's shared state: one place, read and written by the handlers of every subsystem.
// GUI thread only; nothing here is reached from the engine's threads.
struct PlayerState {
    // The track: set as each track is loaded (Playback::LeaveTrack resets it, and only there).
    QByteArray CurrentFile;  // path last handed to the media device
    int32_t DisplayScale = 0;

    // Gestures: each set while a button or a thumb is held, cleared on its release.
    int32_t RewindHeld = 0;
    int32_t ForwardHeld = 0;
    int32_t SeekDragging = 0;
    int32_t VolumeDragging = 0;
    int32_t ThumbGrabX = 0;
    int32_t ResumeAfterSeek = 0;
    int32_t WindowDragging = 0;
    int32_t DragOffsetX = 0;
    int32_t DragOffsetY = 0;
    int32_t DragSourceIndex = 0;
    int32_t ListMouseDownY = 0;

    // The session: the Pause button's flag lasts across tracks until Play; the saved state is
    // applied once.
    int32_t PausedByUser = 0;
    int32_t StateApplied = 0;
};

}  // namespace ksr
