/*
 * Turns a vertical drag in pixels into a row move and carries it out on lists. RowsForDistance
 * gives the signed number of rows, PlanRowMove turns that with an index and a count into read,
 * insert and delete positions, and ApplyRowMove performs them on one list. The plan depends on no
 * list's contents, so one plan can be applied to the names and the paths in turn, which keeps them
 * in step.
 */
#include "platform/errors.h"
#include "playlist/row_move.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <string>
#include <vector>

namespace ksr {
namespace {

// The count changes just past half a row: 22 pixels give (22 + 7) / 15 = 1, and 23 give 30 / 15 =
// 2.
TEST(RowsForDistance, FifteenPixelsToARow) {
    const std::pair<int, int> cases[] = {
        {0, 0},  {7, 0},  {8, 1},  {22, 1},  {23, 2},  {37, 2},  {38, 3},  {52, 3},  {65, 4},
        {-7, 0}, {-8, -1}, {-22, -1}, {-23, -2}, {-52, -3}, {-65, -4}, {300, 20},
    };
    for (const auto& [d, rows] : cases) EXPECT_EQ(RowsForDistance(d), rows) << d;
    // |rows| = (|d| + 7) div 15 everywhere.
    for (int d = -1000; d <= 1000; ++d) {
        // Only the size is compared in this loop; the direction is covered by the negative rows of
        // the table above.
        const int expected = (std::abs(d) + 7) / 15;
        ASSERT_EQ(std::abs(RowsForDistance(d)), expected) << d;
    }
}

// The list after moving entry index by d pixels.
QStringList Moved(QStringList list, int index, int d) {
    // The list is taken by value, so the caller's abc stays as it was for the next case. Without a
    // plan the copy is returned unchanged.
    if (const auto steps = PlanRowMove(index, static_cast<int>(list.size()), d)) ApplyRowMove(list, *steps);
    return list;
}

TEST(PlanRowMove, MovesAsTheReleaseHandlerDoes) {
    const QStringList abc{"A", "B", "C"};
    struct Case {
        int index, d;
        QStringList result;
    };
    const Case cases[] = {
        {0, 0, {"A", "B", "C"}},
        {0, 7, {"A", "B", "C"}},
        {0, -7, {"A", "B", "C"}},
        {0, 8, {"B", "A", "C"}},
        {0, 100, {"B", "C", "A"}},
        {2, -8, {"A", "C", "B"}},
        {2, -200, {"C", "A", "B"}},
        {1, 8, {"A", "C", "B"}},
        {2, 8, {"A", "B", "C"}},    // the last one cannot go lower
        {0, -8, {"A", "B", "C"}},   // the first one cannot go higher
        {1, 23, {"A", "C", "B"}},   // two rows asked, one possible
    };
    for (const auto& c : cases) EXPECT_EQ(Moved(abc, c.index, c.d), c.result) << c.index << " by " << c.d;
}

// Positions follow the order insert, then delete. Moving A down in A B C inserts it at 2, giving A
// B A C, and deleting 0 leaves B A C. Moving C up inserts it at 1, giving A C B C, so the original
// is now at 3, not 2.
TEST(PlanRowMove, StepsOfEachDirection) {
    // Down: insert below the target, delete the original.
    const auto down = PlanRowMove(0, 3, 8);
    ASSERT_TRUE(down);
    EXPECT_EQ(down->readAt, 0);
    EXPECT_EQ(down->insertAt, 2);
    EXPECT_EQ(down->deleteAt, 0);
    // Down past the end: inserted at the end.
    const auto far = PlanRowMove(0, 3, 1000);
    ASSERT_TRUE(far);
    // Equal to the count, which means appending; the insert position may be one past the last
    // index.
    EXPECT_EQ(far->insertAt, 3);
    // Up: insert at the target, delete the original, now one lower.
    const auto up = PlanRowMove(2, 3, -8);
    ASSERT_TRUE(up);
    EXPECT_EQ(up->readAt, 2);
    EXPECT_EQ(up->insertAt, 1);
    EXPECT_EQ(up->deleteAt, 3);
    const auto top = PlanRowMove(2, 3, -1000);
    ASSERT_TRUE(top);
    EXPECT_EQ(top->insertAt, 0);
    // Seven pixels round to no rows, so there is no plan, and the next line shows this holds even
    // with nothing selected.
    EXPECT_FALSE(PlanRowMove(1, 3, 7));
    EXPECT_FALSE(PlanRowMove(-1, 0, 7));
}

TEST(PlanRowMove, LongListLosesAndDoublesNothing) {
    QStringList names;
    std::vector<std::string> paths;
    for (int i = 0; i < 60; ++i) {
        names << QString::number(i);
        paths.push_back("/m/" + std::to_string(i));
    }
    // Entry 40 dragged up 30 pixels ends at 38; 38 and 39 move down by one.
    const auto steps = PlanRowMove(40, 60, -30);
    // 30 pixels are (30 + 7) / 15 = 2 rows, hence 40 to 38.
    ASSERT_TRUE(steps);
    ApplyRowMove(names, *steps);
    ApplyRowMove(paths, *steps);  // both lists, the same steps
    ASSERT_EQ(names.size(), 60);
    for (int i = 0; i < 60; ++i) {
        const int expected = i == 38 ? 40 : i == 39 ? 38 : i == 40 ? 39 : i;
        EXPECT_EQ(names[i], QString::number(expected)) << i;
        EXPECT_EQ(paths[static_cast<size_t>(i)], "/m/" + names[i].toStdString()) << i;
    }
}

TEST(PlanRowMove, EveryMoveIsAPermutationThatKeepsTheListsInStep) {
    for (int n = 1; n <= 7; ++n) {
        for (int i = 0; i < n; ++i) {
            // 120 pixels are 8 rows, more than the longest list here, so both ends are overrun
            // from every start.
            for (int d = -120; d <= 120; ++d) {
                QStringList names;
                std::vector<std::string> paths;
                for (int k = 0; k < n; ++k) {
                    names << QString(QChar(u'a' + k));
                    paths.push_back(std::string("/") + char('a' + k));
                }
                const auto steps = PlanRowMove(i, n, d);
                if (!steps) continue;
                ApplyRowMove(names, *steps);
                ApplyRowMove(paths, *steps);
                // The moved entry lands at i + rows, held within the list.
                const int target = std::clamp(i + RowsForDistance(d), 0, n - 1);
                ASSERT_EQ(names[target], QString(QChar(u'a' + i))) << n << " " << i << " " << d;
                // The sorted copy must be a, b, c and so on: a lost or doubled entry would break
                // the run.
                QStringList sorted = names;
                sorted.sort();
                for (int k = 0; k < n; ++k) {
                    ASSERT_EQ(sorted[k], QString(QChar(u'a' + k)));
                    // Each path must still match the name beside it, wherever the two have moved.
                    ASSERT_EQ(paths[static_cast<size_t>(k)], "/" + names[k].toStdString());
                }
            }
        }
    }
}

TEST(PlanRowMove, NothingSelectedFailsWithTheListIndexErrorAndChangesNothing) {
    QStringList list{"A", "B"};
    const auto steps = PlanRowMove(-1, 2, 30);
    // A missing selection still yields a plan once the drag covers a row; the error comes from
    // applying it.
    ASSERT_TRUE(steps);
    try {
        ApplyRowMove(list, *steps);
        FAIL() << "no exception";
    } catch (const KsrError& e) {
        EXPECT_EQ(e.message(), ListIndexMessage(-1));
    }
    // The bad read index has to be caught before the insert, or the list would already have grown
    // when the exception arrived.
    EXPECT_EQ(list, (QStringList{"A", "B"}));

    QStringList empty;
    const auto none = PlanRowMove(-1, 0, -30);
    ASSERT_TRUE(none);
    EXPECT_THROW(ApplyRowMove(empty, *none), KsrError);
    EXPECT_TRUE(empty.isEmpty());
}

}  // namespace
}  // namespace ksr
