#include "batch/StepTable.h"

#include "batch/BatchMessages.h"
#include "core/MessageTable.h"
#include "core/Settings.h"

namespace {

// Whether a step is enabled by the settings:
//   0  OrientRasters or CalcFrameCoords or RenameImages
//   1  OrientRasters or CalcFrameCoords
//   2  CalcFrameCoords
//   3  OrientRasters or (ProcessImages and (RotateImages or CropImages or ConvertImages))
//   4  exactly when step 5 is
//   5  (OrientRasters and (TessamorinMode or SearchFrameOnHandsOrient)) or
//      (ProcessImages and (RotateImages or CropImages)): a crop needs the frame too
//   6  OrientRasters and not TessamorinMode
//   7  ProcessImages and RotateImages
//   8  ProcessImages and CropImages
//   9  (OrientRasters or RenameImages) and not step 10
//  10  (ProcessImages and (RotateImages or CropImages or ConvertImages)) or MarkFoundCorners
//  11  OrientRasters
std::array<bool, kStepCount> EnabledBySettings() {
    const bool changesImage = ProcessImages && (RotateImages || CropImages || ConvertImages);
    const bool searchesFrame = (OrientRasters && (TessamorinMode || SearchFrameOnHandsOrient)) ||
                               (ProcessImages && (RotateImages || CropImages));
    const bool savesImage = changesImage || MarkFoundCorners;
    return {
        OrientRasters || CalcFrameCoords || RenameImages,
        OrientRasters || CalcFrameCoords,
        CalcFrameCoords,
        OrientRasters || changesImage,
        searchesFrame,
        searchesFrame,
        OrientRasters && !TessamorinMode,
        ProcessImages && RotateImages,
        ProcessImages && CropImages,
        (OrientRasters || RenameImages) && !savesImage,
        savesImage,
        OrientRasters,
    };
}

// Manual orientation (6), rotation (7) and crop (8) count their failures,
// but the summary never names them.
constexpr std::array<bool, kStepCount> kListed = {true, true, true, true, true, true,
                                                  false, false, false, true, true, true};

}  // namespace

void InitSteps(TBatchRun& run) {
    run.Steps = {};
    run.FailDefs = {};
    run.EnabledCount = 0;
    const auto enabled = EnabledBySettings();
    for (int s = 0; s < kStepCount; ++s) {
        run.Steps[s].Enabled = enabled[s];
        run.FailDefs[s].Listed = kListed[s];
        if (enabled[s]) ++run.EnabledCount;
    }
}

bool StepPreconditionHolds(const TBatchRun& run, int step) {
    auto ok = [&](int s) { return run.Steps[s].Succeeded; };
    switch (step) {
        case stepNomenclature: return true;
        case stepTrapezoid: return ok(stepNomenclature);
        case stepCoordFile: return ok(stepTrapezoid);
        case stepLoad:
            return ok(stepTrapezoid) || !run.Steps[stepTrapezoid].Enabled || (ProcessImages && ConvertImages);
        case stepHistogram:
            return ok(stepLoad) && (ok(stepTrapezoid) || (ProcessImages && (RotateImages || CropImages)));
        case stepFrameSearch: return ok(stepHistogram);
        case stepHandsOrient: return ok(stepLoad) && ok(stepTrapezoid);
        case stepRotate: return ok(stepFrameSearch);
        // Cropping follows a successful rotation step, also one that found
        // the angle too small to rotate; without rotation it needs the frame.
        case stepCrop: return ok(stepRotate) || (!run.Steps[stepRotate].Enabled && ok(stepFrameSearch));
        case stepCopyMove: return ok(stepFrameSearch) || !run.Steps[stepFrameSearch].Enabled;
        case stepSave:
            return ok(stepLoad) &&
                   (ok(stepFrameSearch) || (ProcessImages && (RotateImages || CropImages || ConvertImages)));
        case stepOrientData: return ok(stepFrameSearch) && ok(stepTrapezoid);
        default: return false;
    }
}

const std::string& StepName(int step) {
    static constexpr int kNames[kStepCount] = {
        msgStepNomenclature, msgStepTrapezoid,   msgStepCoordFile, msgStepLoad,
        msgStepHistogram,    msgStepFrameSearch, msgStepHandsOrient, msgStepRotate,
        msgStepCrop,         msgStepCopyMove,    msgStepSave,      msgStepOrientData,
    };
    static const std::string none;
    return step >= 0 && step < kStepCount ? MessageText(kNames[step]) : none;
}
