#pragma once
// The controls the player's windows are built from, with the behaviour the player relies on:
// captions that repaint only when they change, pictures with stretch and colour-key transparency,
// shapes, flat and bitmap buttons, list boxes with their selection rules, and mouse events that
// run through the default handler.
#include <QAbstractButton>
#include <QAbstractListModel>
#include <QEvent>
#include <QFont>
#include <QImage>
#include <QListView>
#include <QMouseEvent>
#include <QPainterPath>
#include <QPixmap>
#include <QTabWidget>
#include <QWidget>
#include <functional>
#include <vector>

#include "platform/colors.h"
#include "platform/dispatcher.h"


namespace ksr {

struct MouseArgs {
    Qt::MouseButton button = Qt::NoButton;
    int x = 0;
    int y = 0;
};

// A control's font: family as asked for, pixel height, style and colour.
struct TFont {
    QString name = QStringLiteral("MS Sans Serif");
    int height = 11;  // character height in pixels
    bool bold = false;
    TColor color = clWindowText;
    QFont ToQFont() const;
    bool operator==(const TFont&) const = default;
};

// Mouse events of a control, each run through the default handler. A click is a left press and
// release inside the control, as the original controls report it.
class MouseEvents {
public:
    std::function<void()> OnClick;
    std::function<void()> OnDblClick;
    std::function<void(const MouseArgs&)> OnMouseDown;
    std::function<void(const MouseArgs&)> OnMouseMove;
    std::function<void(const MouseArgs&)> OnMouseUp;

protected:
    void FirePress(QWidget* self, QMouseEvent* e);
    void FireMove(QWidget* self, QMouseEvent* e);
    void FireRelease(QWidget* self, QMouseEvent* e);
    void FireDoubleClick(QMouseEvent* e);

private:
    bool left_pressed_ = false;
};

// Shared shell of the controls: mouse events bound, tracking on so moves come without a button.
// A control keeps every mouse event it gets, with or without a handler for it: the parent's
// handlers run only for the parent's own area, never for a press that a child took. A disabled
// control lets the mouse through to whatever lies under it, as a hidden one does.
template <class Base>
class Control : public Base, public MouseEvents {
public:
    explicit Control(QWidget* parent) : Base(parent) { this->setMouseTracking(true); }

protected:
    void mousePressEvent(QMouseEvent* e) override {
        Base::mousePressEvent(e);
        FirePress(this, e);
        e->accept();
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        Base::mouseMoveEvent(e);
        FireMove(this, e);
        e->accept();
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        Base::mouseReleaseEvent(e);
        FireRelease(this, e);
        e->accept();
    }
    // The double click first, then the press it also is (once: Qt's default would press again).
    void mouseDoubleClickEvent(QMouseEvent* e) override {
        FireDoubleClick(e);
        this->mousePressEvent(e);
    }
    void changeEvent(QEvent* e) override {
        if (e->type() == QEvent::EnabledChange) {
            this->setAttribute(Qt::WA_TransparentForMouseEvents, !this->isEnabled());
        }
        Base::changeEvent(e);
    }
};

void SetBounds(QWidget* w, int left, int top, int width, int height);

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
    void SetPicture(const QImage& image);
    const QImage& Picture() const { return picture_; }
    void SetStretch(bool on) { stretch_ = on; RebuildPixmap(); }
    void SetTransparent(bool on) { transparent_ = on; RebuildPixmap(); }
    // Shows the denser file beside the loaded one that suits the screen now (see dense_pictures.h);
    // the density shown is the screen's own where a denser picture had to be brought down to it.
    void MatchScreenDensity();
    double ShownDensity() const { return shown_density_; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    void RebuildPixmap();
    QImage picture_;
    QString picture_path_;  // empty for a picture set in code: it has no denser files
    QPixmap pixmap_;
    double shown_density_ = 1.0;
    qreal built_ratio_ = 0;  // the screen ratio pixmap_ was made for
    bool stretch_ = false;
    bool transparent_ = false;
};

class TShape : public Control<QWidget> {
    Q_OBJECT
public:
    enum class Kind { Rectangle, Ellipse, Circle, RoundRect };
    TShape(QWidget* parent, const QString& name, Kind kind);
    void SetBrushColor(TColor c) { brush_ = c; update(); }
    TColor BrushColor() const { return brush_; }
    void SetPen(bool visible, TColor color = clBlack) { pen_visible_ = visible; pen_ = color; update(); }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    Kind kind_;
    TColor brush_ = clWhite;
    TColor pen_ = clBlack;
    bool pen_visible_ = true;
};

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
    const QImage& Glyph() const { return glyph_; }
    void SetHint(const QString& hint) { setToolTip(hint); }
    QString Hint() const { return toolTip(); }
    // Outside the outline (logical pixels) the button neither draws nor takes the mouse.
    void SetWindowShape(const QPainterPath& outline);
    void Click() { Dispatch([this] { if (OnClick) OnClick(); }); }
    // Glyph and shape for the screen's density now.
    void MatchScreenDensity();
    double ShownDensity() const { return shown_density_; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    void RebuildGlyph();
    void UpdateShape();
    QImage glyph_;
    QString glyph_path_;
    QPixmap glyph_pixmap_;
    double shown_density_ = 1.0;
    qreal built_ratio_ = 0;
    QPainterPath outline_;
    qreal shape_ratio_ = 0;
};

// Items are bytes (paths as the file system holds them), shown through the locale's decoding.
class ListItemsModel : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    void InsertItem(int index, const QByteArray& text);
    void RemoveItem(int index);
    void ResetItems(std::vector<QByteArray> replacement);
    void ChangeItem(int index, const QByteArray& text);
    std::vector<QByteArray> items;
};

class TListBox : public Control<QListView> {
    Q_OBJECT
public:
    explicit TListBox(QWidget* parent, const QString& name);

    int Count() const { return int(model_->items.size()); }
    const QByteArray& Item(int index) const;  // raises the list index error
    const std::vector<QByteArray>& Items() const { return model_->items; }
    void Add(const QByteArray& text);
    void Insert(int index, const QByteArray& text);
    void Delete(int index);
    void Clear();
    // Replaces every item at once (the selection is dropped).
    void SetItems(std::vector<QByteArray> items);
    void SetItem(int index, const QByteArray& text);

    // -1 when no item is selected. Selection follows its item when others are inserted or deleted;
    // deleting the selected item drops the selection.
    int ItemIndex() const;
    void SetItemIndex(int index);
    bool Selected(int index) const { return index >= 0 && index == ItemIndex(); }

    void SetColor(TColor c);
    void SetFont(const TFont& f);
    void SetFontColor(TColor c);
    const TFont& Font() const { return font_; }
    void SetItemHeight(int h);
    int ItemHeight() const { return item_height_; }

protected:
    // The list reacts to a left press on an item only: another button, or a press below the
    // last item, leaves the selection as it was.
    void mousePressEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;

private:
    void ApplyPalette();
    ListItemsModel* model_;
    TColor color_ = clWhite;
    TFont font_;
    int item_height_ = 13;
};

// A page control whose tabs are drawn as buttons: flat faces in the given colours, the
// active page's button pressed in.
class TPageControl : public QTabWidget {
    Q_OBJECT
public:
    TPageControl(QWidget* parent, const QString& name);
    void SetButtonColors(TColor face, TColor text);
};

// Hidden controls that only hold values.
class TTrackBar : public QWidget {
    Q_OBJECT
public:
    explicit TTrackBar(QWidget* parent, const QString& name);
    int Position() const { return position_; }
    int Max() const { return max_; }
    int Min() const { return 0; }
    void SetPosition(int value);
    void SetMax(int value);

private:
    int position_ = 0;
    int max_ = 10;
};

class TMemo : public QWidget {
    Q_OBJECT
public:
    explicit TMemo(QWidget* parent, const QString& name);
    std::vector<QByteArray> Lines;
};

// A timer of the main window. Its ticks never come faster than every 16 ms; timers of the same
// effective interval share one wake-up and tick in the order they were created.
class TTimer : public QObject {
    Q_OBJECT
public:
    TTimer(QObject* owner, const QString& name, int interval_ms);
    ~TTimer() override;
    std::function<void()> OnTimer;
    int Interval() const { return interval_; }
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool on);
    static constexpr int kResolutionMs = 16;
    void Tick();  // one tick through the default handler

    // How fast the timers need to tick, asked after every tick once no input came for a second:
    // Full while something is held or dragged; Steady while only playback moves on (a track
    // plays), which its shown times and thumbs follow closely enough at 100 ms; Rest when an
    // idle tick changes nothing. Any input to the application, a change of the screens, or a
    // pace that fell since the last check (something changed by itself) brings the full rate
    // back at once.
    enum class Pace { Rest, Steady, Full };
    static constexpr int kSteadyIntervalMs = 100;
    static constexpr int kRestIntervalMs = 1000;
    static constexpr int kQuietBeforeSlowingMs = 1000;
    static void SetPace(std::function<Pace()> pace);
    static Pace CurrentPace();

private:
    int interval_;
    bool enabled_ = false;
};

}  // namespace ksr
