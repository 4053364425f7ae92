#pragma once
// The list box over a model of byte items, and its selection rules.
#include <QAbstractListModel>
#include <QByteArray>
#include <QListView>
#include <vector>

#include "platform/controls/control.h"

namespace ksr {

// The role under which a list's model hands out an item's bytes.
constexpr int kItemBytesRole = Qt::UserRole;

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
    std::vector<QByteArray> items;
};

// A list box shows its own items, or those of another model (one column of it, by the role that
// hands out the bytes): several lists then show one set of entries and cannot disagree. Editing
// goes through the list's own items only; a list over another model is edited through that model.
class TListBox : public Control<QListView> {
    Q_OBJECT
public:
    explicit TListBox(QWidget* parent, const QString& name);

    // Shows model's rows, each item being the bytes under role; the list's own items are dropped.
    void ShowModel(QAbstractItemModel* model, int role);

    int Count() const { return source_->rowCount(); }
    QByteArray Item(int index) const;  // raises the list index error
    std::vector<QByteArray> Items() const;
    void Add(const QByteArray& text);
    void Insert(int index, const QByteArray& text);
    void Delete(int index);
    void Clear();
    // Replaces every item at once (the selection is dropped).
    void SetItems(std::vector<QByteArray> items);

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

protected:
    // The list reacts to a left press on an item only: another button, or a press below the
    // last item, leaves the selection as it was.
    void mousePressEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end) override;

private:
    void ApplyPalette();
    void Watch(QAbstractItemModel* model);
    void RequireOwnItems() const;
    ListItemsModel* own_;              // null once another model is shown
    QAbstractItemModel* source_;
    int role_ = kItemBytesRole;
    bool drop_selection_ = false;      // the selected item is being removed
    TColor color_ = clWhite;
    TFont font_;
    int item_height_ = 13;
};

}  // namespace ksr
