#pragma once
// What plugs into the batch run from outside it: the bodies of the image steps 3
// to 11 with their run-wide image state, the hand-over of the results to the
// preview window, and the DMF coordinate map. The program fills
// BatchExtensions() at start-up; tests pass their own set to ProcessFiles.
//
// A step whose body is missing fails for every file with a clear log line
// ("Ошибка при загрузке растра: этот этап не поддерживается программой"), so
// nothing is reported as done that was not done.
//
// How a step file plugs in: it defines its state as a class derived from
// TRunExtension (the run's raster, threshold, pixel corners, orientation),
// and an install routine that sets PrepareRun (creates that state in
// run.ImageState), FinishFile, ReleaseRun and the bodies it provides. The
// bodies read run.Sheet (nomenclature, ground corners) and the Succeeded
// flags of earlier steps, log through AddLog/AddLogFmt (batch/BatchLog.h)
// and return TStepEnd::Skipped only where a step ends as a skip.
#include "batch/CoordinateMap.h"
#include "batch/RunState.h"

#include <array>
#include <functional>
#include <memory>

// A step body: does the step's work for run.CurrentIndex, logs its own lines
// and sets run.Steps[step].Succeeded on success. It guards its own work;
// what still escapes it fails the step with the raised text as its log line.
using TStepBody = std::function<TStepEnd(TBatchRun& run)>;
using TRunHook = std::function<void(TBatchRun& run)>;
using TCoordinateMapFactory = std::function<std::unique_ptr<TCoordinateMap>(TBatchRun& run)>;

struct TBatchExtensions {
    // Bodies of steps 3 to 11 (entries 0 to 2 are not used: steps 0 to 2 are
    // part of the run itself).
    std::array<TStepBody, kStepCount> StepBodies;
    // Run-wide set-up of the image state (run.ImageState: the run's raster).
    TRunHook PrepareRun;
    // Per-file clean-up, on every way out of a file (closes the raster).
    TRunHook FinishFile;
    // Release at the end of the run, on every way out once prepared.
    TRunHook ReleaseRun;
    // Offers the results in the preview window; called after the closing
    // block, only when the run was neither stopped nor ended by a failure.
    TRunHook HandOver;
    // Creates the run's DMF map at the first sheet of output format 2.
    TCoordinateMapFactory CreateCoordinateMap;
};

// The program's extensions, filled at start-up.
TBatchExtensions& BatchExtensions();
