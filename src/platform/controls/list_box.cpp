/*
 * Shows rows of byte strings in a list view, either from the list's own model or from another
 * model read through one role. Edits go through the own model, whose begin and end calls keep the
 * view in step; once ShowModel has replaced it, edits throw and changes must come from the other
 * model. Reads go through source_, the unwrapped model, while the view may sit on a proxy that
 * adds each row's place. When the selected row is removed, rowsAboutToBeRemoved raises a flag and
 * the handler set up by Watch clears the selection afterwards.
 */
#include "platform/controls/list_box.h"

#include <QCoreApplication>
#include <QFile>
#include <QIdentityProxyModel>
#include <QStyledItemDelegate>
#include <algorithm>
#include <stdexcept>

#include "platform/errors.h"

namespace ksr {

namespace {
// Where a row stands, as a reader tells it with the row's name.
QString RowPlace(int row, int count) { return QCoreApplication::translate("Controls", "%1 из %2").arg(row + 1).arg(count); }

// Another model's rows as they are, each telling its place too.
class PlacedRows : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    QVariant data(const QModelIndex& index, int role) const override {
        if (role == Qt::AccessibleDescriptionRole && index.isValid()) return RowPlace(index.row(), rowCount());
        return QIdentityProxyModel::data(index, role);
    }
};
}  // namespace

int ListItemsModel::rowCount(const QModelIndex& parent) const {
    // Rows of a flat list have no children, so a valid parent has none.
    return parent.isValid() ? 0 : int(items.size());
}

QVariant ListItemsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= int(items.size())) return {};
    const QByteArray& item = items[size_t(index.row())];
    if (role == kItemBytesRole) return item;
    if (role == Qt::DisplayRole) return QFile::decodeName(item);
    if (role == Qt::AccessibleDescriptionRole) return RowPlace(index.row(), rowCount());
    return {};
}

void ListItemsModel::InsertItem(int index, const QByteArray& text) {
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
// Rows of the list's height, each showing the bytes of the role the list reads.
class FixedRowDelegate : public QStyledItemDelegate {
public:
    FixedRowDelegate(QObject* parent, const int* height, const int* role)
        : QStyledItemDelegate(parent), height_(height), role_(role) {}
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        return QSize(QStyledItemDelegate::sizeHint(option, index).width(), *height_);
    }

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        // Replaces the display text with the bytes of the list's role, so a model need not offer
        // them as its display text.
        option->text = QFile::decodeName(index.data(*role_).toByteArray());
    }

private:
    const int* height_;
    const int* role_;
};
}  // namespace

TListBox::TListBox(QWidget* parent, const QString& name)
    : Control<QListView>(parent), own_(new ListItemsModel(this)), source_(own_) {
    setObjectName(name);
    setModel(own_);
    Watch(own_);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setUniformItemSizes(true);
    setFrameShape(QFrame::NoFrame);
    // The delegate keeps pointers to these members, so a later height or role change reaches it
    // without a new delegate.
    setItemDelegate(new FixedRowDelegate(this, &item_height_, &role_));
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ApplyPalette();
}

// Switches the list for good to rows held elsewhere. The model is not taken over and must stay
// alive while the list reads it.
void TListBox::ShowModel(QAbstractItemModel* model, int role) {
    role_ = role;
    source_ = model;
    // The view leaves the old selection model to its caller.
    QItemSelectionModel* const oldSelection = selectionModel();
    auto* placed = new PlacedRows(this);
    placed->setSourceModel(model);
    setModel(placed);
    delete oldSelection;
    // Connected after the proxy has attached to the model: Qt runs slots in connection order, so
    // the selection is cleared once the proxy has finished the removal.
    Watch(model);
    // Only now is the view off the own model. The null pointer left behind is how RequireOwnItems
    // and Items tell that the rows belong to another model.
    delete own_;
    own_ = nullptr;
}

void TListBox::Watch(QAbstractItemModel* model) {
    connect(model, &QAbstractItemModel::rowsRemoved, this, [this] {
        if (!drop_selection_) return;
        drop_selection_ = false;
        selectionModel()->clearSelection();
    });
}

void TListBox::RequireOwnItems() const {
    if (!own_) throw std::logic_error("a list over another model is edited through that model");
}

QByteArray TListBox::Item(int index) const {
    if (index < 0 || index >= Count()) ThrowListIndex(index);
    return source_->index(index, 0).data(role_).toByteArray();
}

std::vector<QByteArray> TListBox::Items() const {
    if (own_) return own_->items;
    std::vector<QByteArray> items;
    const int n = Count();
    items.reserve(size_t(n));
    for (int i = 0; i < n; ++i) items.push_back(source_->index(i, 0).data(role_).toByteArray());
    return items;
}

void TListBox::Add(const QByteArray& text) { Insert(Count(), text); }

void TListBox::Insert(int index, const QByteArray& text) {
    RequireOwnItems();
    // Count() itself is allowed and appends: with 3 items, 0 to 3 are valid here, but only 0 to 2
    // in Delete.
    if (index < 0 || index > Count()) ThrowListIndex(index);
    own_->InsertItem(index, text);
}

void TListBox::Delete(int index) {
    RequireOwnItems();
    if (index < 0 || index >= Count()) ThrowListIndex(index);
    own_->RemoveItem(index);
}

void TListBox::rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end) {
    // The view would hand the selection on to a neighbour; the list drops it with its item,
    // whoever removes it.
    const int selected = ItemIndex();
    // With row 4 selected, removing rows 2 to 5 sets the flag, while removing 0 to 1 does not. No
    // selection gives -1, which is below any start. This must be worked out before the base call,
    // which may move the selection.
    drop_selection_ = !parent.isValid() && selected >= start && selected <= end;
    QListView::rowsAboutToBeRemoved(parent, start, end);
}

void TListBox::Clear() { SetItems({}); }

void TListBox::SetItems(std::vector<QByteArray> items) {
    RequireOwnItems();
    // A model reset also clears the selection, so ItemIndex is -1 afterwards.
    own_->ResetItems(std::move(items));
}

int TListBox::ItemIndex() const {
    const QModelIndexList rows = selectionModel()->selectedIndexes();
    return rows.isEmpty() ? -1 : rows.first().row();
}

void TListBox::SetItemIndex(int index) {
    // An index out of range, such as -1, deselects instead of throwing as Item does.
    if (index < 0 || index >= Count()) {
        selectionModel()->clearSelection();
        return;
    }
    const QModelIndex i = this->model()->index(index, 0);
    selectionModel()->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect);
    scrollTo(i);
}

void TListBox::mousePressEvent(QMouseEvent* e) {
    // Only a left press on a row reaches the view, so other presses leave the selection alone;
    // OnMouseDown still fires for them. FirePress is called directly because the shared handler
    // would pass every press to the view.
    if (e->button() == Qt::LeftButton && indexAt(e->position().toPoint()).isValid()) {
        QListView::mousePressEvent(e);
    }
    FirePress(this, e);
    e->accept();
}

void TListBox::mouseDoubleClickEvent(QMouseEvent* e) {
    const QModelIndex at = indexAt(e->position().toPoint());
    if (e->button() == Qt::LeftButton && at.isValid()) {
        // Selects before any handler runs, so OnDblClick finds the clicked row in ItemIndex.
        selectionModel()->setCurrentIndex(at, QItemSelectionModel::ClearAndSelect);
    }
    FireDoubleClick(e);
    FirePress(this, e);
}

void TListBox::SetColor(TColor c) {
    color_ = c;
    ApplyPalette();
}

void TListBox::SetFont(const TFont& f) {
    font_ = f;
    setFont(f.ToQFont());
    // A QFont carries no colour, so the font's colour has to go in through the palette.
    ApplyPalette();
}

void TListBox::SetFontColor(TColor c) {
    font_.color = c;
    ApplyPalette();
}

void TListBox::SetItemHeight(int h) {
    item_height_ = h;
    // The delegate reads the new height only when asked, so the rows must be laid out again.
    doItemsLayout();
}

void TListBox::ApplyPalette() {
    // Starts from the current palette so that roles not set here, such as the highlight, keep
    // their colours.
    QPalette pal = palette();
    pal.setColor(QPalette::Base, ToQColor(color_));
    pal.setColor(QPalette::Window, ToQColor(color_));
    pal.setColor(QPalette::Text, ToQColor(font_.color));
    setPalette(pal);
}

}  // namespace ksr
