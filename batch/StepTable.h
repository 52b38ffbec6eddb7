#pragma once
// The step table of a batch run: which steps the settings enable, which the
// summary names, and the precondition each step needs from earlier steps
// of the same file.
#include "batch/RunState.h"

#include <string>

// Zeroes the step and failure tables, then sets Enabled and Listed from the
// settings and counts the enabled steps (run.EnabledCount).
void InitSteps(TBatchRun& run);

// True when step `step` may run for the current file, given the Succeeded
// flags of the earlier steps and the settings.
bool StepPreconditionHolds(const TBatchRun& run, int step);

// The step's name as the summary shows it ("распознании номенклатуры", ...).
const std::string& StepName(int step);
