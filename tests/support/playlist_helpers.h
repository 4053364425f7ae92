#pragma once
// Helpers of the playlist tests: real mouse events on the list, files of known bytes, the two
// parallel lists and their invariant.
#include <QByteArray>
#include <QEvent>
#include <QPoint>
#include <QString>
#include <gtest/gtest.h>

#include <vector>

#include "support/temp_folder.h"
#include "ui/main_window/form1.h"


namespace ksr::test {

// A mouse event as the window system delivers it; list boxes take theirs on the viewport.
void SendMouse(QWidget* target, QEvent::Type type, Qt::MouseButton button, QPoint local);
void PressList(TListBox* list, Qt::MouseButton button, int y);
void ReleaseList(TListBox* list, Qt::MouseButton button, int y);
// Press, release, double-click, release: what a double-click delivers.
void DoubleClickList(TListBox* list, int y);
// The Y inside the list of the middle of a row, scrolled into view first.
int RowY(TListBox* list, int row);
// A Y below the last item (the list must have room left below it).
int BelowLastY(TListBox* list);

std::vector<QByteArray> ItemsOf(const TListBox* list);

// Both lists equal in length, each name the part of its path after the last "/".
::testing::AssertionResult ParallelLists(const TForm1& form);

}  // namespace ksr::test
