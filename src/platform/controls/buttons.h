#pragma once
// The flat speed buttons and the bitmap buttons.
#include <QAbstractButton>
#include <QImage>
#include <QPainterPath>
#include <QPixmap>
#include <QString>

#include "platform/controls/bitmaps.h"
#include "platform/controls/control.h"
#include "platform/dispatcher.h"

namespace ksr {

// A flat button: its caption on the parent's background, a thin frame under the pointer.
class TSpeedButton : public Control<QWidget> {
    Q_OBJECT
public:
    explicit TSpeedButton(QWidget* parent, const QString& name);
    void SetCaption(const QString& text);
    const QString& Caption() const { return caption_; }
    void SetFont(const TFont& f) { font_ = f; update(); }
    void SetFontColor(TColor c);
    const TFont& Font() const { return font_; }
    void Click();  // performs the click as the user would

protected:
    void paintEvent(QPaintEvent*) override;
    void enterEvent(QEnterEvent*) override { hover_ = true; update(); }
    void leaveEvent(QEvent*) override { hover_ = false; update(); }
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    QString caption_;
    TFont font_;
    bool hover_ = false;
    bool down_ = false;
};

// A push button showing a bitmap glyph whose bottom-left pixel colour is transparent.
class TBitBtn : public Control<QAbstractButton> {
    Q_OBJECT
public:
    explicit TBitBtn(QWidget* parent, const QString& name);
    void LoadGlyphFromFile(const QString& path);
    void SetGlyph(const QImage& image);
    const QImage& Glyph() const { return glyph_.Image(); }
    void SetHint(const QString& hint) { setToolTip(hint); }
    QString Hint() const { return toolTip(); }
    // Outside the outline (logical pixels) the button neither draws nor takes the mouse.
    void SetWindowShape(const QPainterPath& outline);
    void Click() { Dispatch([this] { if (OnClick) OnClick(); }); }
    // Glyph and shape for the screen's density now.
    bool MatchScreenDensity();  // true when the glyph or the mask changed
    double ShownDensity() const { return glyph_.ShownDensity(); }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    void RebuildGlyph();
    bool UpdateShape();
    ScreenBitmap glyph_;
    QPainterPath outline_;
    qreal shape_ratio_ = 0;
};

}  // namespace ksr
