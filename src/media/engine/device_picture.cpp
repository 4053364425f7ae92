#include <QPainter>

#include <algorithm>
#include <mutex>

#include "media/engine/gst_media_device.h"
#include "media/engine/pipeline.h"

namespace ksr {

namespace {

// Paints the newest frame scaled into the whole widget; black until the first frame.
class VideoSurface : public QWidget {
public:
    VideoSurface(QWidget* parent, std::shared_ptr<VideoFrames> frames)
        : QWidget(parent), frames_(std::move(frames)) {
        setObjectName(QStringLiteral("ksrVideoSurface"));
        setAttribute(Qt::WA_OpaquePaintEvent);
        setAttribute(Qt::WA_TransparentForMouseEvents);  // clicks belong to the display window
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QImage image;
        {
            std::lock_guard lock(frames_->mutex);
            image = frames_->image;
        }
        QPainter painter(this);
        if (image.isNull()) {
            painter.fillRect(rect(), Qt::black);
            return;
        }
        painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
        painter.drawImage(rect(), image);
    }

private:
    std::shared_ptr<VideoFrames> frames_;
};

}  // namespace

void GstMediaDevice::SetDisplay(QWidget* window) {
    display_ = window;
    if (open_ && has_video_) PlacePicture();
}

QWidget* GstMediaDevice::PictureWidget() const { return surface_; }

DisplayRectangle GstMediaDevice::GetDisplayRect() {
    return (open_ && has_video_) ? rect_ : DisplayRectangle{};
}

void GstMediaDevice::SetDisplayRect(const DisplayRectangle& r) {
    if (!open_ || !has_video_) return;
    if (r.right == 0 && r.bottom == 0)
        rect_ = {r.left, r.top, r.left + video_width_, r.top + video_height_};
    else
        rect_ = r;
    PlacePicture();
}

void GstMediaDevice::PlacePicture() {
    if (!display_) {
        delete surface_.data();
        return;
    }
    if (!surface_) {
        surface_ = new VideoSurface(display_, frames_);
        frames_->surface = surface_;
    } else if (surface_->parentWidget() != display_) {
        surface_->setParent(display_);
    }
    surface_->setGeometry(rect_.left, rect_.top, std::max(0, rect_.right - rect_.left),
                          std::max(0, rect_.bottom - rect_.top));
    surface_->show();
    surface_->raise();
    surface_->update();
}

}  // namespace ksr
