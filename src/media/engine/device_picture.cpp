#include <QPainter>

#include <algorithm>
#include <functional>
#include <mutex>

#include "media/engine/gst_media_device.h"
#include "media/engine/pipeline.h"

namespace ksr {

namespace {

// Paints the newest frame scaled into the whole widget; black until the first frame.
class VideoSurface : public QWidget {
public:
    VideoSurface(QWidget* parent, std::shared_ptr<VideoFrames> frames, std::function<void()> sightChanged)
        : QWidget(parent), frames_(std::move(frames)), sightChanged_(std::move(sightChanged)) {
        setObjectName(QStringLiteral("ksrVideoSurface"));
        setAttribute(Qt::WA_OpaquePaintEvent);
        setAttribute(Qt::WA_TransparentForMouseEvents);  // clicks belong to the display window
    }

protected:
    // Also when a window or panel around it is shown or hidden.
    void showEvent(QShowEvent*) override { sightChanged_(); }
    void hideEvent(QHideEvent*) override { sightChanged_(); }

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
    std::function<void()> sightChanged_;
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
        FollowSight();
        return;
    }
    if (!surface_) {
        surface_ = new VideoSurface(display_, frames_, [this] { FollowSight(); });
        frames_->surface = surface_;
    } else if (surface_->parentWidget() != display_) {
        surface_->setParent(display_);
    }
    surface_->setGeometry(rect_.left, rect_.top, std::max(0, rect_.right - rect_.left),
                          std::max(0, rect_.bottom - rect_.top));
    SizePicture();
    surface_->show();
    surface_->raise();
    surface_->update();
    FollowSight();
}

void GstMediaDevice::SizePicture() {
    if (!pipeline_ || !surface_) return;
    const QSize size = (QSizeF(surface_->size()) * surface_->devicePixelRatioF()).toSize();
    pipeline_->SetPictureSize(size.width(), size.height());
}

bool GstMediaDevice::PictureSeen() const {
    if (surface_) return surface_->isVisible();
    return display_ && display_->isVisible();
}

uint64_t GstMediaDevice::DecodedPictures() const { return frames_->decoded; }

void GstMediaDevice::FollowSight() {
    const bool seen = PictureSeen();
    if (frames_->wanted.exchange(seen) == seen) return;
    if (!seen) {
        // The last picture goes with the sight of it; a new one comes when it is seen again.
        std::lock_guard lock(frames_->mutex);
        frames_->image = QImage();
        return;
    }
    if (!open_ || !has_video_ || !pipeline_ || due_ != Due::Nothing) return;
    // The decoders were given nothing meanwhile: the picture comes from a seek to where the
    // element stands (playing, it plays on from there).
    if (mode_ == ModePlaying) QueryPosition();
    if (position_.At() < length_) SeekPipeline(position_.At());
}

}  // namespace ksr
