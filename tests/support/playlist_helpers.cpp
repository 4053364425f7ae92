/*
 * Drives the playlist's list boxes with synthetic mouse events and checks that names and paths
 * still match. The click helpers take a Y in viewport coordinates, normally from RowY or
 * BelowLastY, and send it through SendMouse. Delivery is synchronous, so the handlers have run
 * when a helper returns.
 */
#include "support/playlist_helpers.h"

#include <QApplication>
#include <QMouseEvent>

namespace ksr::test {

void SendMouse(QWidget* target, QEvent::Type type, Qt::MouseButton button, QPoint local) {
    // Qt reports the buttons as they are after the event, so a release no longer contains its own
    // button.
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent e(type, QPointF(local), QPointF(target->mapToGlobal(local)), button, held, Qt::NoModifier);
    QApplication::sendEvent(target, &e);
}

void PressList(TListBox* list, Qt::MouseButton button, int y) {
    SendMouse(list->viewport(), QEvent::MouseButtonPress, button, QPoint(20, y));
}

void ReleaseList(TListBox* list, Qt::MouseButton button, int y) {
    SendMouse(list->viewport(), QEvent::MouseButtonRelease, button, QPoint(20, y));
}

void DoubleClickList(TListBox* list, int y) {
    QWidget* v = list->viewport();
    SendMouse(v, QEvent::MouseButtonPress, Qt::LeftButton, QPoint(20, y));
    SendMouse(v, QEvent::MouseButtonRelease, Qt::LeftButton, QPoint(20, y));
    SendMouse(v, QEvent::MouseButtonDblClick, Qt::LeftButton, QPoint(20, y));
    SendMouse(v, QEvent::MouseButtonRelease, Qt::LeftButton, QPoint(20, y));
}

int RowY(TListBox* list, int row) {
    const QModelIndex index = list->model()->index(row, 0);
    list->scrollTo(index);
    // Lets the scroll and any pending layout take effect before the row is measured. The Y holds
    // only until the list scrolls again.
    QApplication::processEvents();
    return list->visualRect(index).center().y();
}

int BelowLastY(TListBox* list) {
    // An empty list has no last row to measure, so any point near the top is below its items.
    if (list->Count() == 0) return 5;
    const QModelIndex last = list->model()->index(list->Count() - 1, 0);
    return list->visualRect(last).bottom() + 5;
}

std::vector<QByteArray> ItemsOf(const TListBox* list) { return list->Items(); }

::testing::AssertionResult ParallelLists(const TForm1& form) {
    // The sizes are compared first, so that one index is valid in both lists below.
    const auto& names = form.ListBox1->Items();
    const auto& paths = form.ListBox2->Items();
    if (names.size() != paths.size()) {
        return ::testing::AssertionFailure() << names.size() << " names but " << paths.size() << " paths";
    }
    for (size_t i = 0; i < names.size(); ++i) {
        // From "/a/b.mp3" this takes "b.mp3". Without a slash lastIndexOf gives -1, and the whole
        // path is the name.
        const QByteArray expected = paths[i].mid(paths[i].lastIndexOf('/') + 1);
        if (names[i] != expected) {
            return ::testing::AssertionFailure() << "item " << i << ": name '" << names[i].toStdString()
                                                 << "' with path '" << paths[i].toStdString() << "'";
        }
    }
    return ::testing::AssertionSuccess();
}

}  // namespace ksr::test
