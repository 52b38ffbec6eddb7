#pragma once
// Rows of a list put back into its selection as runs of neighbouring rows,
// one selection range per run: a range per row makes the selection model's
// work grow with the square of the rows selected (10 000 selected files
// would hold a window for seconds).
#include <QItemSelection>

#include <vector>

class QAbstractItemModel;

// Rows First .. Last, both included.
struct TRowRun {
    int First = 0;
    int Last = 0;
    bool operator==(const TRowRun&) const = default;
};

// The runs of neighbouring rows among `rows`, which are sorted ascending
// (a row given twice counts once), top to bottom.
std::vector<TRowRun> RowRuns(const std::vector<int>& rows);

// The selection of those rows in column 0 of the model, a range per run.
QItemSelection RowRunSelection(const QAbstractItemModel& model, const std::vector<int>& rows);
