#include "playlist/row_move.h"

#include "platform/rounding.h"

namespace ksr {

// A drag counts rows of its own size, not the list's 13-pixel rows.
constexpr int kDragPixelsPerRow = 15;

int RowsForDistance(int d) { return RoundHalfEvenDivInt(d, kDragPixelsPerRow); }

std::optional<MoveSteps> PlanRowMove(int index, int count, int d) {
    const int rows = RowsForDistance(d);
    if (rows == 0) return std::nullopt;
    const long long i = index;
    if (d > 0) {
        // Insert below the target, then drop the original: the entry ends at p - 1.
        long long p = i + 1 + rows;
        if (p >= count) p = count;
        return MoveSteps{index, static_cast<int>(p), index};
    }
    // Insert above, so the original has moved one down when it is dropped.
    long long p = i + rows;
    if (p < 0) p = 0;
    return MoveSteps{index, static_cast<int>(p), index + 1};
}

}  // namespace ksr
