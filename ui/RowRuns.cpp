/*
 * Merges a sorted list of rows into runs of neighbouring rows, then selects each run as one range
 * in column 0 of the model.
 */
#include "ui/RowRuns.h"

#include <QAbstractItemModel>

#include <algorithm>

std::vector<TRowRun> RowRuns(const std::vector<int>& rows) {
    std::vector<TRowRun> runs;
    for (int row : rows) {
        // A row inside the last run or just below it extends that run; rows 3, 4, 4, 6 give the
        // runs 3–4 and 6–6.
        if (!runs.empty() && row >= runs.back().First && row <= runs.back().Last + 1)
            runs.back().Last = std::max(runs.back().Last, row);
        else
            runs.push_back({row, row});
    }
    return runs;
}

QItemSelection RowRunSelection(const QAbstractItemModel& model, const std::vector<int>& rows) {
    QItemSelection selection;
    for (const TRowRun& run : RowRuns(rows)) selection.select(model.index(run.First, 0), model.index(run.Last, 0));
    return selection;
}
