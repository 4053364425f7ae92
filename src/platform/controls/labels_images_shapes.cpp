/*
 * Paints panels, labels, images and shapes on top of the shared mouse handling. Setters store a
 * value and ask for a repaint, and the drawing happens later in paintEvent from the stored state.
 * Images have one more stage: a new picture or a changed screen density goes through
 * RebuildPixmap, which prepares the pixmap that paintEvent then draws.
 */
#include "platform/controls/labels_images_shapes.h"

#include <QAccessible>
#include <QPainter>
#include <algorithm>


namespace ksr {

TPanel::TPanel(QWidget* parent, const QString& name) : Control<QWidget>(parent) {
    setObjectName(name);
}

void TPanel::SetColor(TColor c) {
    if (color_ == c) return;
    color_ = c;
    update();
}

void TPanel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), ToQColor(color_));
    if (bevel_ != Bevel::None) {
        const QColor light(255, 255, 255), dark(128, 128, 128);
        const QColor tl = bevel_ == Bevel::Raised ? light : dark;
        const QColor br = bevel_ == Bevel::Raised ? dark : light;
        p.setPen(tl);
        p.drawLine(0, 0, width() - 1, 0);
        p.drawLine(0, 0, 0, height() - 1);
        // Drawn second, so the top-right and bottom-left corner pixels take the bottom and right
        // colour.
        p.setPen(br);
        p.drawLine(0, height() - 1, width() - 1, height() - 1);
        p.drawLine(width() - 1, 0, width() - 1, height() - 1);
    }
}

TLabel::TLabel(QWidget* parent, const QString& name) : Control<QWidget>(parent) {
    setObjectName(name);
}

void TLabel::SetCaption(const QString& text) {
    if (caption_ == text) return;  // the same text repaints nothing
    caption_ = text;
    if (auto_size_) FitToCaption();
    update();
    // The event is built only while an assistive client is listening, so frequent caption changes
    // cost nothing extra otherwise.
    if (QAccessible::isActive()) {
        QAccessibleEvent named(this, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&named);
    }
}

void TLabel::SetFont(const TFont& f) {
    if (font_ == f) return;
    font_ = f;
    if (auto_size_) FitToCaption();
    update();
}

void TLabel::SetFontColor(TColor c) {
    if (font_.color == c) return;
    font_.color = c;
    update();
}

void TLabel::SetAutoSize(bool on) {
    auto_size_ = on;
    // Turning it off leaves the label at its present size.
    if (on) FitToCaption();
}

void TLabel::FitToCaption() {
    const QFontMetrics m(font_.ToQFont());
    // An empty caption measures 0 wide, so the label becomes 1 pixel wide; its height comes from
    // the font alone.
    resize(std::max(1, m.horizontalAdvance(caption_)), m.height());
}

void TLabel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (!transparent_) p.fillRect(rect(), ToQColor(color_));
    p.setFont(font_.ToQFont());
    p.setPen(ToQColor(font_.color));
    p.drawText(rect(), int(alignment_) | Qt::TextSingleLine, caption_);
}

TImage::TImage(QWidget* parent, const QString& name) : Control<QWidget>(parent) {
    setObjectName(name);
}

void TImage::LoadFromFile(const QString& path) {
    bitmap_.Load(path);
    RebuildPixmap();
}

void TImage::LoadLike(const TImage& loaded) {
    bitmap_.ShareLoaded(loaded.bitmap_);
    RebuildPixmap();
}

void TImage::SetPicture(const QImage& image) {
    bitmap_.Set(image);
    RebuildPixmap();
}

void TImage::SetPicture(const DeferredPicture& picture) {
    bitmap_.Set(picture);
    RebuildPixmap();
}

bool TImage::MatchScreenDensity() {
    if (devicePixelRatioF() == bitmap_.BuiltRatio()) return false;
    RebuildPixmap();
    return true;
}

void TImage::RebuildPixmap() {
    // transparent_ goes into the build itself, which is why changing it needs a rebuild and not
    // just a repaint.
    bitmap_.Build(devicePixelRatioF(), transparent_);
    update();
}

void TImage::paintEvent(QPaintEvent*) {
    const QPixmap& pixmap = bitmap_.Pixmap();
    if (pixmap.isNull()) return;
    QPainter p(this);
    // A picture of another density than the screen's is scaled without smoothing: keyed edges
    // stay hard and nothing is blurred.
    if (stretch_) {
        // Fills the whole control, so the picture's proportions are not kept.
        p.drawPixmap(rect(), pixmap);
    } else {
        p.drawPixmap(0, 0, pixmap);
    }
}

TShape::TShape(QWidget* parent, const QString& name, Kind kind) : Control<QWidget>(parent), kind_(kind) {
    setObjectName(name);
}

void TShape::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // No smoothing: a see-through shape must be painted in exactly its colour, edge pixels included.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setBrush(ToQColor(brush_));
    if (pen_visible_) p.setPen(QPen(ToQColor(pen_), 1));
    else p.setPen(Qt::NoPen);
    const int pw = pen_visible_ ? 1 : 0;
    // A 1-pixel outline reaches one pixel beyond its rectangle to the right and below. A control
    // 20 wide therefore uses 19 with a pen, covering pixels 0 to 19, and the full 20 without one.
    QRect r = rect().adjusted(0, 0, -pw, -pw);
    switch (kind_) {
        case Kind::Rectangle:
            if (pen_visible_) p.drawRect(r);
            else p.fillRect(rect(), ToQColor(brush_));
            break;
        case Kind::Ellipse:
            p.drawEllipse(r);
            break;
        case Kind::Circle: {
            const int d = std::min(width(), height());
            // Centres the largest circle that fits: a 40 by 30 control with a pen gives d = 30 and
            // a rectangle at 5,0 sized 29 by 29.
            QRect c((width() - d) / 2, (height() - d) / 2, d - pw, d - pw);
            p.drawEllipse(c);
            break;
        }
        case Kind::RoundRect:
            p.drawRoundedRect(r, 4, 4);
            break;
    }
}

}  // namespace ksr
