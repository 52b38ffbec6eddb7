#pragma once
// Steps 3 to 11 of the batch run, the image steps:
//   3  load the scan into the run's raster
//   4  grey histogram and binarisation threshold
//   5  automatic frame search, orientation fit and residual check
//   6  manual orientation (through HandsOrientSeam.h)
//   7  rotation, so that the frame stands square
//   8  crop to the frame plus the paper margins
//   9  copy or move the scan to its result name
//  10  save the (changed) image under its result name and format
//  11  store the orientation in the TIFF block or the models ini file
// The orientation is refitted after rotation and crop, so the stored
// orientation always describes the image as it was saved.
#include "batch/BatchExtensions.h"
#include "batch/RunState.h"

// Fills the step bodies of steps 3 to 11 and the run set-up, per-file
// clean-up and release of the image state. Other entries are left alone.
void InstallImageSteps(TBatchExtensions& extensions);

// The bodies, one per step (they act on the run's image state).
TStepEnd RunLoadStep(TBatchRun& run);
TStepEnd RunHistogramStep(TBatchRun& run);
TStepEnd RunFrameSearchStep(TBatchRun& run);
TStepEnd RunHandsOrientStep(TBatchRun& run);
TStepEnd RunRotateStep(TBatchRun& run);
TStepEnd RunCropStep(TBatchRun& run);
TStepEnd RunCopyMoveStep(TBatchRun& run);
TStepEnd RunSaveStep(TBatchRun& run);
TStepEnd RunOrientationDataStep(TBatchRun& run);
