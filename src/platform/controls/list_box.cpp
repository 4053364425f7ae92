/*
 * A single-selection list whose items stay bytes in ListItemsModel and are decoded only for
 * display. The list box checks indexes before handing them to the model, which does not check them
 * itself when inserting or removing. The model announces each change to the view, and the
 * selection model is the one record of which item is chosen. Mouse handling is overridden so that
 * the view and the control's own handlers each see a press once.
 */
#include "platform/controls/list_box.h"

#include <QFile>
#include <QStyledItemDelegate>
#include <algorithm>

#include "platform/errors.h"

namespace ksr {

int ListItemsModel::rowCount(const QModelIndex& parent) const {
    // The list is flat: a valid parent is an item, and items have no children.
    return parent.isValid() ? 0 : int(items.size());
}

QVariant ListItemsModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= int(items.size())) return {};
    return QFile::decodeName(items[size_t(index.row())]);
}

void ListItemsModel::InsertItem(int index, const QByteArray& text) {
    // The vector may change only between the begin and end calls; otherwise the view's persistent
    // indexes, and with them the selection, would no longer match the rows.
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

namespace {
class FixedRowDelegate : public QStyledItemDelegate {
public:
    // Takes the address of the height, not its value, so a later SetItemHeight is seen without a
    // new delegate. The pointed-to field must outlive the delegate's use.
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

const QByteArray& TListBox::Item(int index) const {
    if (index < 0 || index >= Count()) ThrowListIndex(index);
    return model_->items[size_t(index)];
}

void TListBox::Add(const QByteArray& text) { Insert(Count(), text); }

void TListBox::Insert(int index, const QByteArray& text) {
    if (index < 0 || index > Count()) ThrowListIndex(index);
    model_->InsertItem(index, text);
}

void TListBox::Delete(int index) {
    if (index < 0 || index >= Count()) ThrowListIndex(index);
    // The view would hand the selection on to a neighbour; the list drops it with its item.
    const bool was_selected = ItemIndex() == index;
    // The selection has to be read before this call, since afterwards the index may already name
    // the neighbour.
    model_->RemoveItem(index);
    if (was_selected) selectionModel()->clearSelection();
}

void TListBox::Clear() { SetItems({}); }

void TListBox::SetItems(std::vector<QByteArray> items) {
    // A model reset makes the view drop its selection and current item, so no clearing is needed
    // here.
    model_->ResetItems(std::move(items));
}

int TListBox::ItemIndex() const {
    const QModelIndexList rows = selectionModel()->selectedIndexes();
    return rows.isEmpty() ? -1 : rows.first().row();
}

void TListBox::SetItemIndex(int index) {
    if (index < 0 || index >= Count()) {
        selectionModel()->clearSelection();
        return;
    }
    const QModelIndex i = model_->index(index);
    selectionModel()->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect);
    scrollTo(i);
}

void TListBox::mousePressEvent(QMouseEvent* e) {
    // Any other press skips the view's handler, which would change the selection, but still
    // reaches OnMouseDown below.
    if (e->button() == Qt::LeftButton && indexAt(e->position().toPoint()).isValid()) {
        QListView::mousePressEvent(e);
    }
    FirePress(this, e);
    e->accept();
}

void TListBox::mouseDoubleClickEvent(QMouseEvent* e) {
    const QModelIndex at = indexAt(e->position().toPoint());
    if (e->button() == Qt::LeftButton && at.isValid()) {
        // The view's double-click handler is not called, so the item is selected here, before the
        // handlers run and may ask for ItemIndex.
        selectionModel()->setCurrentIndex(at, QItemSelectionModel::ClearAndSelect);
    }
    FireDoubleClick(e);
    // FirePress directly, not mousePressEvent, so the view does not process the same press as
    // well.
    FirePress(this, e);
}

void TListBox::SetColor(TColor c) {
    color_ = c;
    ApplyPalette();
}

void TListBox::SetFont(const TFont& f) {
    font_ = f;
    setFont(f.ToQFont());
    // A QFont carries no colour; the font's colour reaches the items through the palette.
    ApplyPalette();
}

void TListBox::SetFontColor(TColor c) {
    font_.color = c;
    ApplyPalette();
}

void TListBox::SetItemHeight(int h) {
    item_height_ = h;
    // The view keeps the row sizes it has worked out, so a new height shows only after a fresh
    // layout.
    doItemsLayout();
}

void TListBox::ApplyPalette() {
    QPalette pal = palette();
    pal.setColor(QPalette::Base, ToQColor(color_));
    pal.setColor(QPalette::Window, ToQColor(color_));
    pal.setColor(QPalette::Text, ToQColor(font_.color));
    setPalette(pal);
}

}  // namespace ksr
