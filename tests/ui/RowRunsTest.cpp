// Sorted rows as runs of neighbouring rows, and the selection made of them.
#include "ui/RowRuns.h"

#include <QStringListModel>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

TEST(RowRuns, NeighbouringRowsMakeOneRun) {
    struct TCase {
        std::vector<int> Rows;
        std::vector<TRowRun> Runs;
    };
    const TCase cases[] = {
        {{}, {}},
        {{4}, {{4, 4}}},
        {{0, 1, 2, 5, 6, 9}, {{0, 2}, {5, 6}, {9, 9}}},
        {{3, 3, 4, 4, 7}, {{3, 4}, {7, 7}}},  // a row given twice counts once
        {{0, 2, 4}, {{0, 0}, {2, 2}, {4, 4}}},
    };
    // Each case compares the whole list of runs, and printing the input rows names the failing
    // case in the message.
    for (const TCase& c : cases) EXPECT_EQ(RowRuns(c.Rows), c.Runs) << ::testing::PrintToString(c.Rows);
}

TEST(RowRuns, SelectionHoldsTheRowsInARangePerRun) {
    QStringListModel model(QStringList{"a", "b", "c", "d", "e", "f", "g"});
    // Rows 0–1 and 3–5 are two runs, so two ranges are expected; rows 2 and 6 stay unselected.
    const QItemSelection selection = RowRunSelection(model, {0, 1, 3, 4, 5});
    ASSERT_EQ(selection.size(), 2);
    std::vector<int> rows;
    for (const QModelIndex& index : selection.indexes()) rows.push_back(index.row());
    // The indexes come range by range, so sorting keeps the check from depending on that order.
    std::sort(rows.begin(), rows.end());
    EXPECT_EQ(rows, (std::vector<int>{0, 1, 3, 4, 5}));
}
