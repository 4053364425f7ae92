#pragma once
#include <QImage>
#include <QPointer>
#include <QWidget>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

struct _GstElement;

namespace ksr {

// The newest picture, handed from the streaming thread to the widget that paints it.
struct VideoFrames {
    std::mutex mutex;
    QImage image;
    std::atomic<bool> repaintQueued{false};
    QPointer<QWidget> surface;  // read on the GUI thread only
    // Whether anyone can see the picture: while not, the video decoders are given nothing to
    // decode, so a picture nobody sees costs neither time nor memory.
    std::atomic<bool> wanted{false};
    // Pictures the video decoders gave out, over the device's life.
    std::atomic<uint64_t> decoded{0};
};

// What one pipeline's video decoders were told of their stream: its coded size, known before
// anything is decoded.
struct VideoStream {
    std::shared_ptr<VideoFrames> frames;
    std::atomic<int> width{0}, height{0};
    // The picture is all there is: decoded whether seen or not, since only its sink paces the
    // stream (given nothing, it would run to its end at once).
    std::atomic<bool> alone{false};
    std::optional<std::pair<int, int>> Size() const;
};

// What the video sink takes: BGRx in memory is the 32-bit word 0xffRRGGBB of
// QImage::Format_RGB32 only on a little-endian host; a big-endian one would have to ask for xRGB.
inline constexpr const char* kVideoSinkFormat = "video/x-raw,format=BGRx";

// The video sink of a pipeline: every frame as a QImage into `frames`, and a repaint asked for.
// It never holds up a preroll: a picture that is not wanted never comes.
_GstElement* MakeVideoSink(const std::shared_ptr<VideoFrames>& frames);

// For playbin's "element-setup" (data: a std::shared_ptr<VideoStream>*): a video decoder gets
// nothing to decode while the picture is not wanted (unless it is alone), and tells its
// stream's size.
void WatchVideoDecoder(_GstElement* playbin, _GstElement* element, void* data);

}  // namespace ksr
