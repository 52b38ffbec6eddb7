#pragma once
// Leftovers of earlier runs. A run that is killed or crashes leaves its
// temporary files behind: a result being written (".NAME.PID.N.part" beside
// it) and the work copy of the image it held ("Rstr<n>.bmp" in the
// temporary directory). Nothing in use is ever touched: every temporary
// file of a living program is held locked (platform/TempFile.h).
#include "batch/RunState.h"

// Removes the stale temporary files of earlier runs from every directory
// this run reads from or writes into: the sources' and the results'
// directories, the models ini file's, the program's, and the work copies of
// the temporary directory. Called when a run starts.
void RemoveLeftoversOfEarlierRuns(const TBatchRun& run);
