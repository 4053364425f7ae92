#pragma once
#include "platform/errors.h"

#include <optional>

namespace ksr {

// Rows an entry moves for a vertical drag of d pixels: the integer nearest to
// d / 15 (15 pixels to a row, not the list's 13-pixel rows).
int RowsForDistance(int d);

// The three list operations of a move: read the item at readAt, insert that text
// at insertAt, delete the item at deleteAt.
struct MoveSteps {
    int readAt, insertAt, deleteAt;
};

// The steps that move entry index of a list of count items by a drag of d pixels;
// none when the drag is under one row. index may be -1 (nothing selected): the
// steps then name -1 and the list's read of it fails.
std::optional<MoveSteps> PlanRowMove(int index, int count, int d);

// Carries the steps out on a list of the QList or std::vector kind. An index out
// of range raises the list index error, before anything changes.
template <class List>
void ApplyRowMove(List& list, MoveSteps steps) {
    const auto size = static_cast<long long>(list.size());
    if (steps.readAt < 0 || steps.readAt >= size) ThrowListIndex(steps.readAt);
    if (steps.insertAt < 0 || steps.insertAt > size) ThrowListIndex(steps.insertAt);
    if (steps.deleteAt < 0 || steps.deleteAt > size) ThrowListIndex(steps.deleteAt);  // after the insert
    const auto item = list[steps.readAt];
    if constexpr (requires { list.removeAt(0); }) {
        list.insert(steps.insertAt, item);
    } else {
        list.insert(list.begin() + steps.insertAt, item);
    }
    if constexpr (requires { list.removeAt(0); }) {
        list.removeAt(steps.deleteAt);
    } else {
        list.erase(list.begin() + steps.deleteAt);
    }
}

}  // namespace ksr
