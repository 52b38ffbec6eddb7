/*
 * Registers the image step bodies and manages the per-run image state in the extension table.
 * PrepareImageState builds the state when the run starts, FinishImageFile closes and resets it
 * after each file, and ReleaseImageState drops it at the end. The steps reach the state through
 * ImageStateOf.
 */
#include "batch/ImageSteps.h"

#include "batch/ImageState.h"
#include "core/Exception.h"
#include "core/Settings.h"

#include <memory>

// Resets every per-file field but leaves Raster and RunFiles, which last for the whole run, so
// results claimed for earlier files stay protected.
void TImageState::StartFile() {
    Threshold = 0;
    Corners.clear();
    FrameError = TError{};
    Orientation = TOrientation{};
    Dx = Dy = 0;
    ResultFailed = false;
    SourceToRemove.clear();
    SourceStamp = TFileStamp{};
    SourceRead = false;
    OrientationSaved = false;
}

bool TImageState::SourceChanged(const std::string& path) const {
    // Nothing counts as changed before step 3 has read the source. After that, a stamp of negative
    // size or one that differs from SourceStamp does.
    if (!SourceRead) return false;
    const TFileStamp now = FileStampOf(path);
    return now.Size < 0 || now != SourceStamp;
}

TImageState& ImageStateOf(TBatchRun& run) {
    // dynamic_cast yields null when the run holds no image state or one of another type.
    auto* state = dynamic_cast<TImageState*>(run.ImageState.get());
    if (!state) throw Exception("the batch run was prepared without its image state");
    return *state;
}

namespace {

// The run's raster holds one file at a time. It may be changed (and then
// works on a copy) only when the run marks corners or processes images.
void PrepareImageState(TBatchRun& run) {
    auto state = std::make_unique<TImageState>();
    state->Raster.SetFullInMemory(RasterFullInMemory);
    // The raster is writable only when corners are marked on oriented rasters or images are
    // processed. With MarkFoundCorners on but OrientRasters and ProcessImages off, it stays
    // read-only.
    state->Raster.SetReadOnly(!((MarkFoundCorners && OrientRasters) || ProcessImages));
    // Every source is claimed before the first file runs, so a result can never overwrite a source
    // that is still waiting.
    state->RunFiles.ClaimSources(run.Files);
    run.ImageState = std::move(state);
}

void FinishImageFile(TBatchRun& run) {
    auto* state = dynamic_cast<TImageState*>(run.ImageState.get());
    // Tolerates a run whose image state was never prepared.
    if (!state) return;
    state->Raster.Close();
    state->StartFile();
}

void ReleaseImageState(TBatchRun& run) {
    // The raster is closed before the state holding it is destroyed.
    if (auto* state = dynamic_cast<TImageState*>(run.ImageState.get())) state->Raster.Close();
    run.ImageState.reset();
}

}  // namespace

void InstallImageSteps(TBatchExtensions& extensions) {
    extensions.StepBodies[stepLoad] = RunLoadStep;
    extensions.StepBodies[stepHistogram] = RunHistogramStep;
    extensions.StepBodies[stepFrameSearch] = RunFrameSearchStep;
    extensions.StepBodies[stepHandsOrient] = RunHandsOrientStep;
    extensions.StepBodies[stepRotate] = RunRotateStep;
    extensions.StepBodies[stepCrop] = RunCropStep;
    extensions.StepBodies[stepCopyMove] = RunCopyMoveStep;
    extensions.StepBodies[stepSave] = RunSaveStep;
    extensions.StepBodies[stepOrientData] = RunOrientationDataStep;
    extensions.PrepareRun = PrepareImageState;
    extensions.FinishFile = FinishImageFile;
    extensions.ReleaseRun = ReleaseImageState;
}
