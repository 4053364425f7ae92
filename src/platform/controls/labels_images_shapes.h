#pragma once
// Controls that show and take clicks but hold no value: panels, labels, images and shapes.
#include <QImage>
#include <QPixmap>
#include <QString>

#include "platform/controls/bitmaps.h"
#include "platform/controls/control.h"

namespace ksr {

class TPanel : public Control<QWidget> {
    Q_OBJECT
public:
    enum class Bevel { None, Raised, Lowered };
    explicit TPanel(QWidget* parent, const QString& name);
    void SetColor(TColor c);
    TColor Color() const { return color_; }
    void SetBevel(Bevel b) { bevel_ = b; update(); }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    TColor color_ = clBtnFace;
    Bevel bevel_ = Bevel::None;
};

class TLabel : public Control<QWidget> {
    Q_OBJECT
public:
    explicit TLabel(QWidget* parent, const QString& name);
    void SetCaption(const QString& text);
    const QString& Caption() const { return caption_; }
    void SetFont(const TFont& f);
    const TFont& Font() const { return font_; }
    void SetFontColor(TColor c);
    void SetAlignment(Qt::Alignment a) { alignment_ = a; update(); }
    void SetAutoSize(bool on);
    void SetTransparent(bool on) { transparent_ = on; update(); }
    void SetColor(TColor c) { color_ = c; update(); }
    void SetHint(const QString& hint) { setToolTip(hint); }
    QString Hint() const { return toolTip(); }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    void FitToCaption();
    QString caption_;
    TFont font_;
    TColor color_ = clBtnFace;
    Qt::Alignment alignment_ = Qt::AlignLeft | Qt::AlignTop;
    bool auto_size_ = false;
    bool transparent_ = false;
};

class TImage : public Control<QWidget> {
    Q_OBJECT
public:
    explicit TImage(QWidget* parent, const QString& name);
    // Raises "Cannot open file ..." or "Bitmap image is not valid"; the old picture stays then.
    void LoadFromFile(const QString& path);
    // What LoadFromFile of the same file gives, taken from an image that loaded it.
    void LoadLike(const TImage& loaded);
    void SetPicture(const QImage& image);
    void SetPicture(const DeferredPicture& picture);
    const QImage& Picture() const { return bitmap_.Image(); }
    void SetStretch(bool on) { stretch_ = on; RebuildPixmap(); }
    void SetTransparent(bool on) { transparent_ = on; RebuildPixmap(); }
    // Shows the denser file beside the loaded one that suits the screen now (see dense_pictures.h);
    // the density shown is the screen's own where a denser picture had to be brought down to it.
    bool MatchScreenDensity();  // true when the picture had to be remade
    double ShownDensity() const { return bitmap_.ShownDensity(); }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    void RebuildPixmap();
    ScreenBitmap bitmap_;
    bool stretch_ = false;
    bool transparent_ = false;
};

class TShape : public Control<QWidget> {
    Q_OBJECT
public:
    enum class Kind { Rectangle, Ellipse, Circle, RoundRect };
    TShape(QWidget* parent, const QString& name, Kind kind);
    void SetBrushColor(TColor c) { brush_ = c; update(); }
    void SetPen(bool visible, TColor color = clBlack) { pen_visible_ = visible; pen_ = color; update(); }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    Kind kind_;
    TColor brush_ = clWhite;
    TColor pen_ = clBlack;
    bool pen_visible_ = true;
};

}  // namespace ksr
