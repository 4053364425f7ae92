#pragma once
#include <QImage>
#include <QPointer>
#include <QWidget>

#include <atomic>
#include <memory>
#include <mutex>

struct _GstElement;

namespace ksr {

// The newest picture, handed from the streaming thread to the widget that paints it.
struct VideoFrames {
    std::mutex mutex;
    QImage image;
    std::atomic<bool> repaintQueued{false};
    QPointer<QWidget> surface;  // read on the GUI thread only
};

// The video sink of a pipeline: every frame as a QImage into `frames`, and a repaint asked for.
_GstElement* MakeVideoSink(const std::shared_ptr<VideoFrames>& frames);

}  // namespace ksr
