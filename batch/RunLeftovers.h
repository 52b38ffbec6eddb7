#pragma once
// Leftovers of earlier runs and sessions. A program that is killed or
// crashes leaves its temporary files behind: a result being written
// (".NAME.PID.N.part" beside it) and the work copy of the image it held
// ("Rstr<n>.bmp" in the temporary directory, a run's or the preview's).
// Nothing in use is ever touched: every temporary file of a living program
// is held locked (platform/TempFile.h).
#include "batch/RunState.h"

#include <string>
#include <vector>

// Removes the stale temporary files of earlier runs from every directory
// this run reads from or writes into: the sources' and the results'
// directories, the models ini file's, the program's, and the work copies of
// the temporary directory. Called when a run starts.
void RemoveLeftoversOfEarlierRuns(const TBatchRun& run);

// The same for what the program finds without a run: the program's
// directory (settings, logs), the models ini file's and the results
// directory of the settings, and the work copies of the temporary
// directory. Called at start, once the settings are loaded.
void RemoveLeftoversAtStart();

// The same for files about to be written: the folders of Targets and of
// the files their links lead to, where the temporary files of a write to
// them lie. The preview calls it before it pastes.
void RemoveLeftoversBeside(const std::vector<std::string>& targets);
