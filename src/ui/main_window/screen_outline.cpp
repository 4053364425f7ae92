// The window's see-through outline (every pixel painted exactly in maroon) and its pictures
// matched to the screen's scale, both redone when what they were taken from changed.
#include <QPainter>
#include <QTimer>
#include <QWindow>

#include "platform/regions.h"
#include "platform/startup_trace.h"
#include "platform/window_shape.h"
#include "ui/main_window/form1.h"

namespace ksr {

namespace {
// Lies over the whole window and clears the colour key's pixels to see-through, after all
// beneath it has painted: a compositing manager may ignore the X shape and show the window's
// alpha instead. The shape stays, so the mouse passes there wherever it is kept.
class SeeThroughLayer : public QWidget {
public:
    explicit SeeThroughLayer(QWidget* window) : QWidget(window) {
        setObjectName(QStringLiteral("SeeThrough"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
    }
    void Set(const QRegion& device_key, qreal ratio) {
        key_ = device_key;
        ratio_ = ratio;
        setGeometry(parentWidget()->rect());
        raise();
        update();
    }
    // The outline's own picture must show the key colour, not what this layer made of it.
    bool off = false;

protected:
    void paintEvent(QPaintEvent*) override {
        if (off || key_.isEmpty()) return;
        QPainter p(this);
        p.setCompositionMode(QPainter::CompositionMode_Clear);
        p.scale(1 / ratio_, 1 / ratio_);
        for (const QRect& r : key_) p.fillRect(r, Qt::transparent);
    }

private:
    QRegion key_;
    qreal ratio_ = 1;
};
}  // namespace

void TForm1::SeeThroughUnderCompositor() {
    // Decided before the window exists: its alpha channel comes with the visual it is made with.
    if (!CompositorRuns()) return;
    setAttribute(Qt::WA_TranslucentBackground);
    see_through_ = new SeeThroughLayer(this);
}

void TForm1::WatchVisibility(QWidget* w) { w->installEventFilter(this); }

bool TForm1::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::Show || e->type() == QEvent::Hide) ScheduleColorKeyUpdate();
    return QWidget::eventFilter(watched, e);
}

void TForm1::ScheduleColorKeyUpdate() {
    if (color_key_pending_) return;
    color_key_pending_ = true;
    QTimer::singleShot(0, this, [this] { UpdateColorKey(); });
}

void TForm1::UpdateColorKey() {
    color_key_pending_ = false;
    // Every pixel painted exactly in maroon is see-through and lets the mouse through. The
    // picture is taken in the window's device pixels, so the outline is as fine as the screen.
    const qreal ratio = devicePixelRatioF();
    key_ratio_ = ratio;
    auto* layer = static_cast<SeeThroughLayer*>(see_through_);
    if (layer) layer->off = true;
    const QImage picture = grab().toImage();
    if (layer) layer->off = false;
    const QRegion opaque = OpaqueRegion(picture, qRgb(128, 0, 0));
    SetWindowDeviceShape(this, opaque, ratio);
    if (layer) layer->Set(QRegion(picture.rect()) - opaque, ratio);
    TraceStartup("outline set");
}

void TForm1::MatchScreenDensity() {
    density_pending_ = false;
    density_ratio_ = devicePixelRatioF();
    // The outline is taken again only when what it was taken from has changed.
    bool changed = density_ratio_ != key_ratio_;
    for (TImage* image : findChildren<TImage*>()) changed |= image->MatchScreenDensity();
    for (TBitBtn* button : findChildren<TBitBtn*>()) changed |= button->MatchScreenDensity();
    if (changed) ScheduleColorKeyUpdate();
}

void TForm1::ScheduleDensityMatch() {
    if (density_pending_) return;
    density_pending_ = true;
    QTimer::singleShot(0, this, [this] { MatchScreenDensity(); });
}

void TForm1::paintEvent(QPaintEvent*) {
    // The first paint at a ratio tells it, whatever changed it: the first show (the pictures were
    // loaded before the window had a screen), a move to another screen, the scale itself.
    if (devicePixelRatioF() != density_ratio_) ScheduleDensityMatch();
    // Not at the outline's grab, which paints the window off the screen.
    if (!on_screen_reached_ && windowHandle() && windowHandle()->isExposed()) {
        TraceStartup("first paint on the screen");
        QTimer::singleShot(0, this, [this] { ReachScreen(); });
    }
    QPainter p(this);
    p.fillRect(rect(), ToQColor(clMaroon));
}

}  // namespace ksr
