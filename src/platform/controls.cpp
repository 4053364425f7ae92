/*
 * Draws and drives the window's controls: panels, labels, pictures, shapes, buttons, a list box
 * over its own model, a tabbed page control and timers. Mouse events pass through the Fire methods
 * of MouseEvents, which run the assigned callbacks inside Dispatch. Setters store a value and
 * request a repaint, and paintEvent draws from the stored fields. Pictures are kept at scale 1
 * beside a pixmap built for the screen's density, which MatchScreenDensity renews when the ratio
 * changes. Timers of the same effective interval share one QTimer in a common clock, which slows
 * down after a spell without outside input.
 */
#include "platform/controls.h"

#include <QFile>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <algorithm>
#include <cstring>
#include <map>

#include "platform/dense_pictures.h"
#include "platform/errors.h"
#include "platform/regions.h"

namespace ksr {

QFont TFont::ToQFont() const {
    QFont f(name);
    // The height is taken in pixels and kept at 1 or more, because Qt refuses a pixel size of 0 or
    // below.
    f.setPixelSize(std::max(1, height));
    f.setBold(bold);
    return f;
}

void SetBounds(QWidget* w, int left, int top, int width, int height) {
    w->setGeometry(left, top, std::max(0, width), std::max(0, height));
}

// Local coordinates from the global position and where the window is now: a handler that moves
// the window (a drag) must not see positions the server computed against its old place.
static MouseArgs ArgsOf(QWidget* self, QMouseEvent* e) {
    const QPoint p = self->mapFromGlobal(e->globalPosition()).toPoint();
    return MouseArgs{e->button(), p.x(), p.y()};
}

void MouseEvents::FirePress(QWidget* self, QMouseEvent* e) {
    // Recorded even when OnMouseDown is empty, because FireRelease needs it to recognise a click.
    if (e->button() == Qt::LeftButton) left_pressed_ = true;
    if (OnMouseDown) {
        const MouseArgs a = ArgsOf(self, e);
        Dispatch([&] { OnMouseDown(a); });
    }
}

void MouseEvents::FireMove(QWidget* self, QMouseEvent* e) {
    if (OnMouseMove) {
        const MouseArgs a = ArgsOf(self, e);
        Dispatch([&] { OnMouseMove(a); });
    }
}

void MouseEvents::FireRelease(QWidget* self, QMouseEvent* e) {
    // A click is a left release inside the widget after a left press on it; letting go outside
    // cancels it. It is worked out here because the next statement clears the flag.
    const bool click = e->button() == Qt::LeftButton && left_pressed_ &&
                       self->rect().contains(e->position().toPoint());
    // Cleared before the handlers run, so a handler that spins its own event loop does not leave a
    // stale press behind.
    if (e->button() == Qt::LeftButton) left_pressed_ = false;
    // OnClick comes before OnMouseUp, so its handler must leave this widget alive: OnMouseUp is
    // read from it next.
    if (click && OnClick) Dispatch([&] { OnClick(); });
    if (OnMouseUp) {
        const MouseArgs a = ArgsOf(self, e);
        Dispatch([&] { OnMouseUp(a); });
    }
}

void MouseEvents::FireDoubleClick(QMouseEvent*) {
    if (OnDblClick) Dispatch([&] { OnDblClick(); });
}

// ---------------------------------------------------------------- TPanel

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
        // The light falls from the top left: a raised panel has light top and left edges and dark
        // opposite ones, and any other bevel swaps the two.
        const QColor tl = bevel_ == Bevel::Raised ? light : dark;
        const QColor br = bevel_ == Bevel::Raised ? dark : light;
        p.setPen(tl);
        p.drawLine(0, 0, width() - 1, 0);
        p.drawLine(0, 0, 0, height() - 1);
        p.setPen(br);
        // Drawn after the top and left lines, so the corners they share, top right and bottom
        // left, take this colour.
        p.drawLine(0, height() - 1, width() - 1, height() - 1);
        p.drawLine(width() - 1, 0, width() - 1, height() - 1);
    }
}

// ---------------------------------------------------------------- TLabel

TLabel::TLabel(QWidget* parent, const QString& name) : Control<QWidget>(parent) {
    setObjectName(name);
}

void TLabel::SetCaption(const QString& text) {
    if (caption_ == text) return;  // the same text repaints nothing
    caption_ = text;
    if (auto_size_) FitToCaption();
    update();
}

void TLabel::SetFont(const TFont& f) {
    if (font_ == f) return;
    font_ = f;
    if (auto_size_) FitToCaption();
    update();
}

void TLabel::SetFontColor(TColor c) {
    // A colour does not change the text's extent, so no refit is needed here, unlike in SetFont.
    if (font_.color == c) return;
    font_.color = c;
    update();
}

void TLabel::SetAutoSize(bool on) {
    auto_size_ = on;
    // Switching it off keeps the size the label has at that moment.
    if (on) FitToCaption();
}

void TLabel::FitToCaption() {
    const QFontMetrics m(font_.ToQFont());
    // At least one pixel wide, so an empty caption still leaves a widget one text line high.
    resize(std::max(1, m.horizontalAdvance(caption_)), m.height());
}

void TLabel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (!transparent_) p.fillRect(rect(), ToQColor(color_));
    p.setFont(font_.ToQFont());
    p.setPen(ToQColor(font_.color));
    p.drawText(rect(), int(alignment_) | Qt::TextSingleLine, caption_);
}

// ---------------------------------------------------------------- TImage

TImage::TImage(QWidget* parent, const QString& name) : Control<QWidget>(parent) {
    setObjectName(name);
}

static QString SystemReason(int err) { return QString::fromLocal8Bit(std::strerror(err)); }

static QImage ReadBitmap(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        // errno is read straight after the failed open; if it is 0, the message falls back to the
        // text for a missing file.
        throw KsrError(CannotOpenFileMessage(path, SystemReason(errno ? errno : ENOENT)));
    }
    QImage image;
    // The format is recognised from the content, not from the file's extension. Data that cannot
    // be decoded raises KsrError, as a failed open does.
    if (!image.loadFromData(f.readAll()) || image.isNull()) {
        throw KsrError(QStringLiteral("Bitmap image is not valid"));
    }
    return image;
}

// Pixels of the bottom-left pixel's colour become see-through.
static QImage KeyedByBottomLeft(const QImage& source) {
    // ARGB32 stores one QRgb per pixel, which the cast of scanLine below depends on.
    QImage img = source.convertToFormat(QImage::Format_ARGB32);
    if (img.isNull() || img.height() == 0) return img;
    // Alpha is forced to opaque on both sides of the comparison, so the colour alone counts. With
    // a key of 0xFFFF00FF, a pixel 0x80FF00FF also matches and becomes 0, fully transparent.
    const QRgb key = img.pixel(0, img.height() - 1) | 0xFF000000u;
    for (int y = 0; y < img.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            if ((line[x] | 0xFF000000u) == key) line[x] = 0;
        }
    }
    return img;
}

// The picture for the screen as a pixmap of its density, so that it covers the logical size of
// the scale-1 picture; keyed by its own bottom-left pixel when asked.
static QPixmap DensePixmap(const QString& path, const QImage& picture, qreal ratio, bool keyed, double* density) {
    const DensePicture dense = PickDensePicture(path, picture, ratio);
    *density = dense.density;
    if (dense.image.isNull()) return QPixmap();
    // Keyed before any reduction, so the comparison sees the colours the chosen picture really
    // holds.
    QImage image = keyed ? KeyedByBottomLeft(dense.image) : dense.image;
    // A picture denser than the screen, say 2 on a ratio of 1.5, is reduced. The reported density
    // follows only if the size really changed; otherwise the pixels still belong to the old
    // density.
    if (dense.density > ratio) {
        QImage reduced = ReducedToRatio(image, picture.size(), ratio, ToQColor(clMaroon).rgb());
        if (reduced.size() != image.size()) {
            image = std::move(reduced);
            *density = ratio;
        }
    }
    QPixmap pixmap = QPixmap::fromImage(image);
    // The ratio gives the pixmap its logical size: 64 pixels at density 2 cover 32 logical ones.
    pixmap.setDevicePixelRatio(*density);
    return pixmap;
}

void TImage::LoadFromFile(const QString& path) {
    // Read before anything is stored: if this throws, the old path, picture and pixmap stay as
    // they were.
    QImage image = ReadBitmap(path);
    picture_path_ = path;
    picture_ = std::move(image);
    RebuildPixmap();
}

void TImage::SetPicture(const QImage& image) {
    // This picture has no file, and a leftover path would pair it with the previous picture's file
    // in the rebuild.
    picture_path_.clear();
    picture_ = image;
    RebuildPixmap();
}

void TImage::MatchScreenDensity() {
    // Compared with the ratio of the last build, so calling this on an unchanged screen costs no
    // rebuild.
    if (devicePixelRatioF() != built_ratio_) RebuildPixmap();
}

void TImage::RebuildPixmap() {
    built_ratio_ = devicePixelRatioF();
    pixmap_ = DensePixmap(picture_path_, picture_, built_ratio_, transparent_, &shown_density_);
    update();
}

void TImage::paintEvent(QPaintEvent*) {
    if (pixmap_.isNull()) return;
    QPainter p(this);
    // A picture of another density than the screen's is scaled without smoothing: keyed edges
    // stay hard and nothing is blurred.
    if (stretch_) {
        p.drawPixmap(rect(), pixmap_);
    } else {
        p.drawPixmap(0, 0, pixmap_);
    }
}

// ---------------------------------------------------------------- TShape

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
    // Without smoothing, a 1-pixel pen reaches one pixel beyond the rectangle's width and height,
    // so both are reduced by one: in a 20 x 10 widget, a 19 x 9 rectangle has its outline on the
    // outermost pixels.
    const int pw = pen_visible_ ? 1 : 0;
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
            // The shorter side is the diameter, centred on the longer one: 30 x 20 gives d = 20 at
            // left 5, top 0, drawn 19 wide when there is a pen.
            const int d = std::min(width(), height());
            QRect c((width() - d) / 2, (height() - d) / 2, d - pw, d - pw);
            p.drawEllipse(c);
            break;
        }
        case Kind::RoundRect:
            p.drawRoundedRect(r, 4, 4);
            break;
    }
}

// ---------------------------------------------------------------- TSpeedButton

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

// Runs the click handler from code, without the pressed look and without OnMouseDown or OnMouseUp.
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
    // The pressed look is dropped before the base class handles the release, in case that runs a
    // handler which takes long.
    if (e->button() == Qt::LeftButton) { down_ = false; update(); }
    Control<QWidget>::mouseReleaseEvent(e);
}

void TSpeedButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (hover_ || down_) {
        // Partly transparent lines let the background tint the edge. Swapping them while the
        // button is down, together with the caption's shift by one pixel, makes it look pushed in.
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

// ---------------------------------------------------------------- TBitBtn

TBitBtn::TBitBtn(QWidget* parent, const QString& name) : Control<QAbstractButton>(parent) {
    setObjectName(name);
    // A click leaves the keyboard focus where it was.
    setFocusPolicy(Qt::NoFocus);
}

void TBitBtn::LoadGlyphFromFile(const QString& path) {
    // As in TImage, reading comes first, so a file that fails keeps the old glyph.
    QImage image = ReadBitmap(path);
    glyph_path_ = path;
    glyph_ = std::move(image);
    RebuildGlyph();
}

void TBitBtn::SetGlyph(const QImage& image) {
    glyph_path_.clear();
    glyph_ = image;
    RebuildGlyph();
}

void TBitBtn::RebuildGlyph() {
    built_ratio_ = devicePixelRatioF();
    // A glyph is keyed by its bottom-left pixel in every case, while TImage does so only when it
    // is transparent.
    glyph_pixmap_ = DensePixmap(glyph_path_, glyph_, built_ratio_, true, &shown_density_);
    update();
}

void TBitBtn::SetWindowShape(const QPainterPath& outline) {
    outline_ = outline;
    // No screen has ratio 0, so UpdateShape cannot mistake the new outline for one it has already
    // applied.
    shape_ratio_ = 0;
    UpdateShape();
}

void TBitBtn::UpdateShape() {
    const qreal ratio = devicePixelRatioF();
    // The mask depends on the outline and the ratio, so it is rebuilt only when the ratio differs
    // from the last one used.
    if (outline_.isEmpty() || ratio == shape_ratio_) return;
    shape_ratio_ = ratio;
    // The mask is in logical pixels: it covers every device pixel of the outline, and painting
    // is clipped to the outline itself, so the round edge is as fine as the screen.
    setMask(LogicalCover(DevicePixelsOf(outline_, size(), ratio), ratio));
}

void TBitBtn::MatchScreenDensity() {
    if (devicePixelRatioF() != built_ratio_) RebuildGlyph();
    UpdateShape();
}

void TBitBtn::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (!outline_.isEmpty()) p.setClipPath(outline_);
    const QColor face = ToQColor(clBtnFace);
    p.fillRect(rect(), isDown() ? face.darker(115) : face);
    p.setPen(face.darker(160));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    if (!glyph_pixmap_.isNull()) {
        // A 16 x 16 glyph on a 30 x 30 button lands at x = (30 - 16 + 1) / 2 = 7 and y = (30 - 16
        // + 2) / 2 = 8, and at 8 and 9 while the button is held down.
        const int offset = isDown() ? 1 : 0;
        // One row lower than centred: the round shape's lowest row is then covered by the glyph
        // instead of showing the face beneath it. Placed by the scale-1 glyph's size; a denser
        // glyph is drawn pixel for pixel from there.
        p.drawPixmap((width() - glyph_.width() + 1) / 2 + offset, (height() - glyph_.height() + 2) / 2 + offset,
                     glyph_pixmap_);
    }
    if (!text().isEmpty()) {
        p.setPen(ToQColor(clBtnText));
        p.drawText(rect().translated(isDown() ? 1 : 0, isDown() ? 1 : 0), Qt::AlignCenter, text());
    }
}

// ---------------------------------------------------------------- TListBox

int ListItemsModel::rowCount(const QModelIndex& parent) const {
    // A flat list: the rows hang under the invalid root index, and a row itself has no children.
    return parent.isValid() ? 0 : int(items.size());
}

QVariant ListItemsModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= int(items.size())) return {};
    // Items stay as the raw bytes of file names and are decoded only for display, so a name that
    // does not decode cleanly is still kept exactly.
    return QFile::decodeName(items[size_t(index.row())]);
}

void ListItemsModel::InsertItem(int index, const QByteArray& text) {
    // The change must lie between the begin and end calls, or the view's rows and selection fall
    // out of step with the items. The index is not checked here; TListBox does that before
    // calling.
    beginInsertRows({}, index, index);
    items.insert(items.begin() + index, text);
    endInsertRows();
}

void ListItemsModel::RemoveItem(int index) {
    beginRemoveRows({}, index, index);
    items.erase(items.begin() + index);
    endRemoveRows();
}

void ListItemsModel::ResetItems(std::vector<QByteArray> replacement) {
    beginResetModel();
    items = std::move(replacement);
    endResetModel();
}

void ListItemsModel::ChangeItem(int index, const QByteArray& text) {
    items[size_t(index)] = text;
    const QModelIndex i = this->index(index);
    emit dataChanged(i, i);
}

namespace {
// Gives rows a fixed height read through a pointer to the list box's own field, so a new height
// needs no new delegate.
class FixedRowDelegate : public QStyledItemDelegate {
public:
    FixedRowDelegate(QObject* parent, const int* height) : QStyledItemDelegate(parent), height_(height) {}
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        return QSize(QStyledItemDelegate::sizeHint(option, index).width(), *height_);
    }

private:
    const int* height_;
};
}  // namespace

TListBox::TListBox(QWidget* parent, const QString& name)
    : Control<QListView>(parent), model_(new ListItemsModel(this)) {
    setObjectName(name);
    setModel(model_);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setUniformItemSizes(true);
    setFrameShape(QFrame::NoFrame);
    setItemDelegate(new FixedRowDelegate(this, &item_height_));
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ApplyPalette();
}

// The reference points into the model's vector, so use or copy it before the list changes. An
// index outside the list goes to ThrowListIndex.
const QByteArray& TListBox::Item(int index) const {
    if (index < 0 || index >= Count()) ThrowListIndex(index);
    return model_->items[size_t(index)];
}

void TListBox::Add(const QByteArray& text) { Insert(Count(), text); }

void TListBox::Insert(int index, const QByteArray& text) {
    // Count() itself is allowed and appends, which is how Add works.
    if (index < 0 || index > Count()) ThrowListIndex(index);
    model_->InsertItem(index, text);
}

void TListBox::Delete(int index) {
    if (index < 0 || index >= Count()) ThrowListIndex(index);
    // The view would hand the selection on to a neighbour; the list drops it with its item.
    const bool was_selected = ItemIndex() == index;
    model_->RemoveItem(index);
    if (was_selected) selectionModel()->clearSelection();
}

void TListBox::Clear() { SetItems({}); }

void TListBox::SetItems(std::vector<QByteArray> items) {
    // The model reset also drops the view's selection, so ItemIndex is -1 afterwards, even if the
    // same items come back.
    model_->ResetItems(std::move(items));
}

void TListBox::SetItem(int index, const QByteArray& text) {
    if (index < 0 || index >= Count()) ThrowListIndex(index);
    model_->ChangeItem(index, text);
}

int TListBox::ItemIndex() const {
    const QModelIndexList rows = selectionModel()->selectedIndexes();
    // Selection is limited to a single row, so the first selected index is the whole answer; -1
    // means none.
    return rows.isEmpty() ? -1 : rows.first().row();
}

void TListBox::SetItemIndex(int index) {
    // An index outside the list clears the selection instead of throwing, so -1 is the way to
    // deselect.
    if (index < 0 || index >= Count()) {
        selectionModel()->clearSelection();
        return;
    }
    const QModelIndex i = model_->index(index);
    selectionModel()->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect);
    scrollTo(i);
}

void TListBox::mousePressEvent(QMouseEvent* e) {
    // QListView sees only left presses on a row: a press on empty space or with another button
    // leaves the selection alone.
    if (e->button() == Qt::LeftButton && indexAt(e->position().toPoint()).isValid()) {
        QListView::mousePressEvent(e);
    }
    // Fired after the view has moved the selection, so OnMouseDown already reads the new
    // ItemIndex.
    FirePress(this, e);
    e->accept();
}

void TListBox::mouseDoubleClickEvent(QMouseEvent* e) {
    const QModelIndex at = indexAt(e->position().toPoint());
    if (e->button() == Qt::LeftButton && at.isValid()) {
        // The base handler is not called for a double-click, so the row is selected here.
        selectionModel()->setCurrentIndex(at, QItemSelectionModel::ClearAndSelect);
    }
    FireDoubleClick(e);
    // Qt sends the second press of a double-click as this event alone. Firing a press as well lets
    // OnMouseDown see it and arms the click that the following release completes.
    FirePress(this, e);
}

void TListBox::SetColor(TColor c) {
    color_ = c;
    ApplyPalette();
}

void TListBox::SetFont(const TFont& f) {
    font_ = f;
    setFont(f.ToQFont());
    ApplyPalette();
}

void TListBox::SetFontColor(TColor c) {
    font_.color = c;
    ApplyPalette();
}

void TListBox::SetItemHeight(int h) {
    item_height_ = h;
    // Lays the rows out afresh, since the view does not notice that the field behind the
    // delegate's pointer has changed.
    doItemsLayout();
}

void TListBox::ApplyPalette() {
    // Starts from the current palette so that its other roles survive. System colours are resolved
    // here, so they stay as they are until the next call.
    QPalette pal = palette();
    pal.setColor(QPalette::Base, ToQColor(color_));
    pal.setColor(QPalette::Window, ToQColor(color_));
    pal.setColor(QPalette::Text, ToQColor(font_.color));
    setPalette(pal);
}

// ---------------------------------------------------------------- TPageControl

namespace {
class ButtonTabBar : public QTabBar {
public:
    explicit ButtonTabBar(QWidget* parent) : QTabBar(parent) { setDrawBase(false); }
    QColor face = ToQColor(clBtnFace), text = ToQColor(clBtnText);

protected:
    QSize tabSizeHint(int index) const override {
        const QFontMetrics m(font());
        // Room around the text, part of which becomes the gap between buttons: a 40-pixel text
        // makes a 58-pixel tab, and paintEvent takes 3 off, leaving a face 55 wide.
        return QSize(m.horizontalAdvance(tabText(index)) + 18, m.height() + 8);
    }
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        // Blends linearly per channel: t = 0 gives a and t = 1 gives b.
        auto mix = [](const QColor& a, const QColor& b, double t) {
            return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * t),
                                    float(a.greenF() + (b.greenF() - a.greenF()) * t),
                                    float(a.blueF() + (b.blueF() - a.blueF()) * t));
        };
        // The edges are derived from the face, so they suit any skin: a channel of 128 becomes
        // about 172 for the light edge and 64 for the dark one.
        const QColor light = mix(face, Qt::white, 0.35), dark = mix(face, Qt::black, 0.5);
        for (int i = 0; i < count(); ++i) {
            // A gap between the buttons, as push buttons stand apart.
            const QRect r = tabRect(i).adjusted(1, 1, -2, -2);
            const bool down = i == currentIndex();
            // Pressed in: a face tinted towards the text, so it shows on dark and light skins.
            p.fillRect(r, down ? mix(face, text, 0.2) : face);
            p.setPen(down ? dark : light);
            p.drawLine(r.topLeft(), r.topRight());
            p.drawLine(r.topLeft(), r.bottomLeft());
            p.setPen(down ? light : dark);
            p.drawLine(r.bottomLeft(), r.bottomRight());
            p.drawLine(r.topRight(), r.bottomRight());
            p.setPen(text);
            p.drawText(r.translated(down ? 1 : 0, down ? 1 : 0), Qt::AlignCenter | Qt::TextSingleLine, tabText(i));
        }
    }
};
}  // namespace

TPageControl::TPageControl(QWidget* parent, const QString& name) : QTabWidget(parent) {
    setObjectName(name);
    // Qt wants its tab bar replaced before the first page is added, so this belongs in the
    // constructor.
    setTabBar(new ButtonTabBar(this));
    setDocumentMode(true);  // no frame round the pages: the buttons stand above them
}

void TPageControl::SetButtonColors(TColor face, TColor text) {
    // The cast holds because the constructor installed a ButtonTabBar; putting in another kind of
    // tab bar would break it.
    auto* bar = static_cast<ButtonTabBar*>(tabBar());
    bar->face = ToQColor(face);
    bar->text = ToQColor(text);
    bar->update();
}

// ---------------------------------------------------------------- hidden controls

TTrackBar::TTrackBar(QWidget* parent, const QString& name) : QWidget(parent) {
    setObjectName(name);
    hide();
}

// Values outside 0 ... max_ are pulled to the nearer end: with max_ at 100, 150 becomes 100 and -5
// becomes 0.
void TTrackBar::SetPosition(int value) { position_ = std::clamp(value, 0, max_); }

void TTrackBar::SetMax(int value) {
    // A negative maximum is ignored, as std::clamp needs its upper bound to be no lower than 0.
    if (value < 0) return;
    max_ = value;
    // A lowered maximum takes the position down with it, which keeps the position in range without
    // a call to SetPosition.
    if (position_ > max_) position_ = max_;
}

TMemo::TMemo(QWidget* parent, const QString& name) : QWidget(parent) {
    setObjectName(name);
    Lines.push_back("Memo1");
}

// ---------------------------------------------------------------- TTimer

namespace {
// One wake-up per effective interval drives all timers of that interval.
class TimerClock : public QObject {
public:
    // Made on first use and not deleted, so a TTimer destroyed late in the shutdown can still call
    // Remove.
    static TimerClock& Instance() {
        static TimerClock* clock = new TimerClock;
        return *clock;
    }
    void Add(TTimer* t, int interval) {
        // The key is the timer's own effective interval, not the slowed one, so a timer stays in
        // its slot whatever the pace.
        auto& slot = slots_[interval];
        if (!slot.timer) {
            slot.timer = new QTimer(this);
            slot.timer->setInterval(IntervalFor(interval));
            connect(slot.timer, &QTimer::timeout, this, [this, interval] { Fire(interval); });
        }
        // A timer already listed is not added twice, or it would tick twice per wake-up.
        if (std::find(slot.timers.begin(), slot.timers.end(), t) == slot.timers.end()) slot.timers.push_back(t);
        if (!slot.timer->isActive()) slot.timer->start();
        // Back to full rate, so a timer that has just been enabled starts at its own interval.
        Wake();
    }
    void Remove(TTimer* t, int interval) {
        auto it = slots_.find(interval);
        if (it == slots_.end()) return;
        auto& v = it->second.timers;
        v.erase(std::remove(v.begin(), v.end(), t), v.end());
        // The slot stays in the map with its QTimer stopped, ready for the next Add. Fire may be
        // walking this interval while a tick removes a timer, so the slot must not disappear.
        if (v.empty()) it->second.timer->stop();
    }
    std::function<TTimer::Pace()> pace;
    TTimer::Pace current() const { return pace_; }

protected:
    // Only what comes from outside counts: the ticks' own work (a thumb moved, a caption set)
    // must not keep the clock at full rate.
    bool eventFilter(QObject* watched, QEvent* e) override {
        switch (e->type()) {
            case QEvent::MouseButtonPress: case QEvent::MouseButtonRelease: case QEvent::MouseButtonDblClick:
            case QEvent::MouseMove: case QEvent::KeyPress: case QEvent::KeyRelease: case QEvent::Wheel:
            case QEvent::DragEnter: case QEvent::DragMove: case QEvent::Drop: case QEvent::WindowActivate:
            case QEvent::WindowStateChange: case QEvent::ScreenChangeInternal:
                Wake();
                break;
            case QEvent::Move:
                // Only a top-level window counts: child widgets are also moved by the ticks
                // themselves.
                if (watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow()) Wake();
                break;
            default:
                break;
        }
        // The filter only watches: the base class returns false, so the event goes on to its
        // receiver.
        return QObject::eventFilter(watched, e);
    }

private:
    TimerClock() {
        quiet_.start();
        // The filter sits on the application and so sees the events of its widgets. The clock
        // therefore has to be made after the application object, or input would not wake it.
        if (QCoreApplication::instance()) QCoreApplication::instance()->installEventFilter(this);
        if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
            for (QScreen* screen : QGuiApplication::screens()) WatchScreen(screen);
            connect(app, &QGuiApplication::screenAdded, this, [this](QScreen* screen) {
                WatchScreen(screen);
                Wake();
            });
            connect(app, &QGuiApplication::screenRemoved, this, [this] { Wake(); });
            connect(app, &QGuiApplication::primaryScreenChanged, this, [this] { Wake(); });
        }
    }
    struct Slot {
        QTimer* timer = nullptr;
        std::vector<TTimer*> timers;
    };
    // A slower pace only lengthens intervals: a timer already slower than the pace's bound keeps
    // its own.
    int IntervalFor(int interval) const {
        switch (pace_) {
            case TTimer::Pace::Rest: return std::max(interval, TTimer::kRestIntervalMs);
            case TTimer::Pace::Steady: return std::max(interval, TTimer::kSteadyIntervalMs);
            case TTimer::Pace::Full: break;
        }
        return interval;
    }
    void SetPaceTo(TTimer::Pace p) {
        // Input calls Wake constantly; without this return each mouse move would restart the
        // running timers and put off their ticks.
        if (pace_ == p) return;
        pace_ = p;
        for (auto& [interval, slot] : slots_) {
            slot.timer->setInterval(IntervalFor(interval));
            // Slots without timers take the new interval but stay stopped.
            if (!slot.timers.empty()) slot.timer->start();
        }
    }
    void Wake() {
        quiet_.restart();
        SetPaceTo(TTimer::Pace::Full);
    }
    void Fire(int interval) {
        // A tick may open a modal loop that removes or adds timers: walk a copy, skip the gone.
        const std::vector<TTimer*> now = slots_[interval].timers;
        for (TTimer* t : now) {
            // Looked up again for each timer, because the tick before may have changed the list.
            // Only pointers are compared, so a timer destroyed meanwhile is not touched.
            const auto& live = slots_[interval].timers;
            if (std::find(live.begin(), live.end(), t) != live.end()) t->Tick();
        }
        if (quiet_.elapsed() >= TTimer::kQuietBeforeSlowingMs) {
            // Asked only after a quiet spell; with no function set, the clock stays at full rate.
            const TTimer::Pace wanted = pace ? pace() : TTimer::Pace::Full;
            // If Steady was wanted last time and Rest is wanted now, this is a fall: Wake restarts
            // the quiet period, and only when that has passed with Rest still wanted does the pace
            // drop. The comparison relies on the order of Pace's enumerators.
            const bool fell = wanted < last_wanted_;
            last_wanted_ = wanted;
            // A fall means something changed on its own (a track that ended while the pace was
            // asked): the ticks see it at full rate first, and slow down at the next check.
            if (fell || wanted == TTimer::Pace::Full) {
                Wake();
                return;
            }
            SetPaceTo(wanted);
        }
    }
    // The screen's size decides the window's limits: a change must reach the next tick at once.
    void WatchScreen(QScreen* screen) {
        connect(screen, &QScreen::geometryChanged, this, [this] { Wake(); });
    }
    std::map<int, Slot> slots_;
    QElapsedTimer quiet_;
    TTimer::Pace pace_ = TTimer::Pace::Full;
    // Starting from Rest, the first answer cannot count as a fall.
    TTimer::Pace last_wanted_ = TTimer::Pace::Rest;
};

// Shorter intervals are raised to the clock's resolution and so share one slot. Add and Remove
// must both be given this value, or a timer would be sought in the wrong slot.
int Effective(int interval) { return std::max(interval, TTimer::kResolutionMs); }
}  // namespace

TTimer::TTimer(QObject* owner, const QString& name, int interval_ms) : QObject(owner), interval_(interval_ms) {
    setObjectName(name);
}

// Leaves the clock before the object is gone, so Fire cannot tick a dead timer. For a disabled
// timer Remove finds nothing to erase.
TTimer::~TTimer() { TimerClock::Instance().Remove(this, Effective(interval_)); }

void TTimer::SetEnabled(bool on) {
    // Enabling a running timer again changes nothing: it neither restarts the interval nor wakes
    // the clock.
    if (enabled_ == on) return;
    enabled_ = on;
    if (on) TimerClock::Instance().Add(this, Effective(interval_));
    else TimerClock::Instance().Remove(this, Effective(interval_));
}

void TTimer::Tick() {
    if (OnTimer) Dispatch(OnTimer);
}

// One function serves the whole clock, not a single timer: a later call replaces the earlier one,
// and an empty function means full rate.
void TTimer::SetPace(std::function<Pace()> pace) { TimerClock::Instance().pace = std::move(pace); }

TTimer::Pace TTimer::CurrentPace() { return TimerClock::Instance().current(); }

}  // namespace ksr
