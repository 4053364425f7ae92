#pragma once
#include <QByteArray>
#include <cstdint>

namespace ksr {

// The main window's shared state: one place, read and written by the handlers of every subsystem.
struct PlayerState {
    QByteArray CurrentFile;  // path last handed to the media device
    int32_t RewindHeld = 0;
    int32_t ForwardHeld = 0;
    int32_t PausedByUser = 0;
    int32_t SeekDragging = 0;
    int32_t VolumeDragging = 0;
    int32_t ThumbGrabX = 0;
    int32_t ResumeAfterSeek = 0;
    int32_t WindowDragging = 0;
    int32_t DragOffsetX = 0;
    int32_t DragOffsetY = 0;
    int32_t DisplayScale = 0;
    int32_t DragSourceIndex = 0;
    int32_t ListMouseDownY = 0;
    int32_t StateApplied = 0;
};

}  // namespace ksr
