#include "platform/controls/buttons.h"

#include <QPainter>

#include "platform/regions.h"

namespace ksr {

TSpeedButton::TSpeedButton(QWidget* parent, const QString& name) : Control<QWidget>(parent) {
    setObjectName(name);
}

void TSpeedButton::SetCaption(const QString& text) {
    if (caption_ == text) return;
    caption_ = text;
    update();
}

void TSpeedButton::SetFontColor(TColor c) {
    if (font_.color == c) return;
    font_.color = c;
    update();
}

void TSpeedButton::Click() {
    Dispatch([this] {
        if (OnClick) OnClick();
    });
}

void TSpeedButton::mousePressEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) { down_ = true; update(); }
    Control<QWidget>::mousePressEvent(e);
}

void TSpeedButton::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) { down_ = false; update(); }
    Control<QWidget>::mouseReleaseEvent(e);
}

void TSpeedButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (hover_ || down_) {
        const QColor light(255, 255, 255, 150), dark(0, 0, 0, 150);
        p.setPen(down_ ? dark : light);
        p.drawLine(0, 0, width() - 1, 0);
        p.drawLine(0, 0, 0, height() - 1);
        p.setPen(down_ ? light : dark);
        p.drawLine(0, height() - 1, width() - 1, height() - 1);
        p.drawLine(width() - 1, 0, width() - 1, height() - 1);
    }
    p.setFont(font_.ToQFont());
    p.setPen(ToQColor(font_.color));
    const QRect r = down_ ? rect().translated(1, 1) : rect();
    p.drawText(r, Qt::AlignCenter | Qt::TextSingleLine, caption_);
}

TBitBtn::TBitBtn(QWidget* parent, const QString& name) : Control<QAbstractButton>(parent) {
    setObjectName(name);
    setFocusPolicy(Qt::NoFocus);
}

void TBitBtn::LoadGlyphFromFile(const QString& path) {
    glyph_.Load(path);
    RebuildGlyph();
}

void TBitBtn::SetGlyph(const QImage& image) {
    glyph_.Set(image);
    RebuildGlyph();
}

void TBitBtn::RebuildGlyph() {
    glyph_.Build(devicePixelRatioF(), true);
    update();
}

void TBitBtn::SetWindowShape(const QPainterPath& outline) {
    outline_ = outline;
    shape_ratio_ = 0;
    UpdateShape();
}

bool TBitBtn::UpdateShape() {
    const qreal ratio = devicePixelRatioF();
    if (outline_.isEmpty() || ratio == shape_ratio_) return false;
    shape_ratio_ = ratio;
    // The mask is in logical pixels: it covers every device pixel of the outline, and painting
    // is clipped to the outline itself, so the round edge is as fine as the screen.
    setMask(LogicalCover(DevicePixelsOf(outline_, size(), ratio), ratio));
    return true;
}

bool TBitBtn::MatchScreenDensity() {
    const bool rebuilt = devicePixelRatioF() != glyph_.BuiltRatio();
    if (rebuilt) RebuildGlyph();
    return UpdateShape() || rebuilt;
}

void TBitBtn::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (!outline_.isEmpty()) p.setClipPath(outline_);
    const QColor face = ToQColor(clBtnFace);
    p.fillRect(rect(), isDown() ? face.darker(115) : face);
    p.setPen(face.darker(160));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    const QPixmap& pixmap = glyph_.Pixmap();
    if (!pixmap.isNull()) {
        const int offset = isDown() ? 1 : 0;
        // One row lower than centred: the round shape's lowest row is then covered by the glyph
        // instead of showing the face beneath it. Placed by the scale-1 glyph's size; a denser
        // glyph is drawn pixel for pixel from there.
        const QImage& glyph = glyph_.Image();
        p.drawPixmap((width() - glyph.width() + 1) / 2 + offset, (height() - glyph.height() + 2) / 2 + offset, pixmap);
    }
    if (!text().isEmpty()) {
        p.setPen(ToQColor(clBtnText));
        p.drawText(rect().translated(isDown() ? 1 : 0, isDown() ? 1 : 0), Qt::AlignCenter, text());
    }
}

}  // namespace ksr
