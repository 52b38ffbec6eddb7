// Steps 3 to 6 of the batch run: load the scan, measure its histogram, find
// the sheet frame automatically or let the operator set it, and fit the
// orientation to the sheet's ground corners.
#include "batch/BatchLog.h"
#include "batch/BatchMessages.h"
#include "batch/framesearch/FrameSearch.h"
#include "batch/framesearch/FrameSearchThreshold.h"
#include "batch/HandsOrientSeam.h"
#include "batch/ImageState.h"
#include "batch/ImageStepMessages.h"
#include "batch/ImageSteps.h"
#include "batch/OrientationUpdate.h"
#include "batch/framesearch/RasterGrayImage.h"
#include "core/FileUtils.h"
#include "core/Helpers.h"
#include "core/MessageTable.h"
#include "core/Settings.h"
#include "core/SheetFrame.h"

#include <algorithm>
#include <cmath>
#include <exception>

namespace {

constexpr const char* kTemplateFileName = "Tessamorin.img";

void Succeed(TBatchRun& run, int step) { run.Steps[step].Succeeded = true; }

// An image without a resolution gets the default one (at least 10 dpi), so
// that millimetre sizes and the orientation fit have a scale.
void EnsureResolution(TBatchRun& run, TRaster& raster) {
    if (raster.XResolution() != 0) return;
    raster.SetResolution(std::max(10.0f, DefaultResolution));
    AddLog(run, MessageText(msgUnknownResolution), true);
    AddLogFmt(run, MessageText(msgDefaultResolutionFmt), {raster.XResolution()}, true);
}

// Where the corners should be when no frame was found: the first corner
// FirstPntX/FirstPntY millimetres from the image's top-left, the others
// from the sheet's side lengths on the paper.
TPointsArray PredictedCorners(const TBatchRun& run, double dpi) {
    const TPointsArray& g = run.Sheet.GroundCorners;
    if (g.size() != 4 || run.Sheet.Nom.Scale <= 0) throw Exception(MessageText(msgHandsOrientError));
    double a = 0, b = 0, c = 0, diagonal = 0;
    FrameSideLengths(g[0].X, g[0].Y, g[1].X, g[1].Y, g[2].X, g[2].Y, g[3].X, g[3].Y, a, b, c, diagonal);
    const double scale = run.Sheet.Nom.Scale;
    auto px = [dpi](double mm) { return MmToPixels(mm, dpi); };
    auto mmOnMap = [scale](double km) { return km / scale * 1000000.0; };
    TFloatPoint nw{px(FirstPntX), px(FirstPntY)};
    TFloatPoint ne{nw.X + px(mmOnMap(a)), nw.Y};
    TFloatPoint se{ne.X, ne.Y + px(mmOnMap(b))};
    TFloatPoint sw{se.X - px(mmOnMap(c)), se.Y};
    return {nw, ne, se, sw};
}

}  // namespace

TStepEnd RunLoadStep(TBatchRun& run) {
    TImageState& state = ImageStateOf(run);
    AddLog(run, MessageText(msgLoadingRaster), true);
    try {
        const std::string& source = run.Files[static_cast<size_t>(run.CurrentIndex)];
        const TFileStamp opened = FileStampOf(source);
        state.Raster.LoadFromFile(source);
        // A file replaced or rewritten while it was being opened has no
        // identity to keep (Size -1): every later check refuses it.
        state.SourceStamp = FileStampOf(source) == opened ? opened : TFileStamp{};
        state.SourceRead = true;
        Succeed(run, stepLoad);
    } catch (const std::exception& e) {
        AddLog(run, MessageText(msgLoadRasterError), true);
        // The raised text itself: LastErrorMessage may still hold an older
        // failure when this one did not come through the raise routines.
        AddLog(run, e.what(), true);
    }
    return TStepEnd::Ran;
}

TStepEnd RunHistogramStep(TBatchRun& run) {
    TImageState& state = ImageStateOf(run);
    AddLog(run, MessageText(msgBuildingHistogram), true);
    try {
        THistogram counts{};
        state.Raster.GetHistogram(counts, true);
        state.Threshold = HistogramThreshold(counts);
        AddLogFmt(run, MessageText(msgThresholdFmt), {static_cast<int>(state.Threshold)}, true);
        Succeed(run, stepHistogram);
    } catch (const std::exception& e) {
        AddLog(run, MessageText(msgHistogramError), true);
        AddLog(run, e.what(), true);
    }
    return TStepEnd::Ran;
}

TStepEnd RunFrameSearchStep(TBatchRun& run) {
    TImageState& state = ImageStateOf(run);
    AddLog(run, MessageText(msgSearchingFrame), true);
    state.FrameError = TError{};
    try {
        EnsureResolution(run, state.Raster);
        TRasterGrayImage image(state.Raster);
        FindFrame(image, state.Threshold, state.Corners, state.FrameError);
        const bool oriented = run.Steps[stepTrapezoid].Succeeded;
        float worst = 0;
        if (oriented) {
            FitOrientation(run, state);
            worst = std::max(state.Dx, state.Dy);
        }
        // Written so that a residual that is not a number counts as too large.
        const bool tooLarge = oriented && !(worst <= MaxFrameError);
        if (state.FrameError.Failed()) {
            AddLog(run, state.FrameError.Msg, true);
        } else if (tooLarge) {
            AddLogFmt(run, MessageText(msgFrameTooLargeFmt), {worst - MaxFrameError}, true);
        } else {
            AddLog(run, MessageText(msgFrameFound), true);
            if (oriented) {
                AddLogFmt(run, MessageText(msgResidualsFmt), {state.Dx, state.Dy}, true);
                KeepOrientationWithImage(run, state);
            }
            Succeed(run, stepFrameSearch);
        }
    } catch (const std::exception& e) {
        // A missing template file has also requested the run's stop.
        AddLog(run, RaisedFailureText(state.FrameError, kTemplateFileName, e), true);
    }
    return TStepEnd::Ran;
}

TStepEnd RunHandsOrientStep(TBatchRun& run) {
    TImageState& state = ImageStateOf(run);
    try {
        const bool frameFound = run.Steps[stepFrameSearch].Succeeded;
        // Without the frame search the image may still lack a resolution.
        EnsureResolution(run, state.Raster);
        if (!frameFound) state.Corners = PredictedCorners(run, state.Raster.XResolution());
        AddLog(run, MessageText(msgHandsOrienting), false);
        const THandsOrientFunc& handsOrient = HandsOrientHook();
        if (!handsOrient) throw Exception(MessageText(msgNoHandsOrientation));
        TPointsArray corners = state.Corners;
        if (!handsOrient(state.Raster, corners, frameFound)) {
            // The operator skipped the file: a frame the search found is not
            // accepted either, so nothing is rotated, cropped or oriented by it.
            run.Steps[stepFrameSearch].Succeeded = false;
            return TStepEnd::Ran;
        }
        if (corners.size() != 4) throw Exception(MessageText(msgHandsOrientError));
        state.Corners = corners;
        FitOrientation(run, state);
        KeepOrientationWithImage(run, state);
        Succeed(run, stepHandsOrient);
        // A frame set by hand counts as found for the later steps.
        Succeed(run, stepFrameSearch);
        AddLogFmt(run, MessageText(msgHandsOrientedFmt), {ShortenFileName(state.Raster.FileName())}, false);
        AddLogFmt(run, MessageText(msgResidualsFmt), {state.Dx, state.Dy}, false);
    } catch (const std::exception& e) {
        run.Steps[stepHandsOrient].Succeeded = false;
        run.Steps[stepFrameSearch].Succeeded = false;
        AddLog(run, MessageText(msgHandsOrientError), false);
        if (std::string(e.what()) != MessageText(msgHandsOrientError)) AddLog(run, e.what(), false);
    }
    return TStepEnd::Ran;
}
