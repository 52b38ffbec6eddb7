// Steps 7 and 8 of the batch run: rotate the image so that the frame's left
// side stands vertical, and crop it to the frame plus the paper margins. The
// frame corners move with the pixels, and the orientation is fitted again
// from them after each change.
#include "batch/BatchLog.h"
#include "batch/ImageState.h"
#include "batch/ImageStepMessages.h"
#include "batch/ImageSteps.h"
#include "batch/OrientationUpdate.h"
#include "core/Helpers.h"
#include "core/MessageTable.h"
#include "core/Numbers.h"
#include "core/Settings.h"
#include "core/SettingRanges.h"
#include "raster/RotationTransform.h"

#include <cmath>
#include <exception>
#include <numbers>

namespace {

constexpr TColor kWhite = 0xFFFFFF;
constexpr TColor kBlack = 0;

// The tilt of the frame's left side from the vertical, in degrees: 0 for an
// upright frame, positive when the south-west corner lies to the right of
// the north-west one.
double FrameTilt(const TPointsArray& c) {
    const TFloatPoint& nw = c[0];
    const TFloatPoint& sw = c[3];
    return 90.0 - std::atan2(sw.Y - nw.Y, sw.X - nw.X) * 180.0 / std::numbers::pi;
}

bool Oriented(const TBatchRun& run) { return run.Steps[stepTrapezoid].Succeeded; }

void RotateImage(TBatchRun& run, TImageState& state, double angle) {
    if (!TessamorinMode) AddLog(run, MessageText(msgRotating), true);
    TPointsArray& c = state.Corners;
    // The middle of the top side in X, of the left side in Y.
    const TPoint center{RoundToInt32((c[0].X + c[1].X) / 2), RoundToInt32((c[0].Y + c[3].Y) / 2)};
    const float singleAngle = static_cast<float>(angle);
    TRaster& raster = state.Raster;
    // The corners move exactly as the rotation moves the pixels under them.
    const TRotationTransform transform(center, singleAngle, raster.Width(), raster.Height(), false);
    raster.Rotate(IsWhiteBackGrnd ? kWhite : kBlack, center, singleAngle, false, SmoothRotate);
    for (TFloatPoint& p : c) p = transform.TargetOf(p);
    if (Oriented(run)) {
        FitOrientation(run, state);
        KeepOrientationWithImage(run, state);
    }
}

// The crop margins, each within its range (a settings file may hold any
// integer): one out of range is refused with its own line, and the step
// fails before any arithmetic uses it.
void CheckCropMargins(TBatchRun& run) {
    const struct {
        const char* Key;
        int32_t Value;
    } margins[] = {{"CropLeft", CropLeft}, {"CropTop", CropTop}, {"CropRight", CropRight}, {"CropBottom", CropBottom}};
    for (const auto& m : margins) {
        if (InSettingRange(m.Value, kCropMarginRange)) continue;
        AddLogFmt(run, MessageText(msgCropMarginOutOfRangeFmt),
                  {std::string(m.Key), m.Value, static_cast<int32_t>(kCropMarginRange.Min),
                   static_cast<int32_t>(kCropMarginRange.Max)},
                  true);
        throw Exception(MessageText(msgCropError));
    }
}

// One side of the crop rectangle: a side middle (pixels) pushed outwards by
// a margin (millimetres; Sign -1 left and up, +1 right and down). Worked
// out in doubles, so that an image claiming an absurd resolution cannot
// overflow it; a side that no image coordinate can hold fails the step.
int32_t CropSide(double middle, int32_t marginMm, double dpi, int sign) {
    const double side = std::nearbyint(middle) + sign * std::nearbyint(MmToPixels(marginMm, dpi));
    int32_t result = 0;
    if (!TryRoundToInt32(side, result)) throw Exception(MessageText(msgCropError));
    return result;
}

// The frame's side middles pushed outwards by the crop margins.
TRect CropRect(const TPointsArray& c, double dpi) {
    return TRect{CropSide((c[0].X + c[3].X) / 2, CropLeft, dpi, -1), CropSide((c[0].Y + c[1].Y) / 2, CropTop, dpi, -1),
                 CropSide((c[1].X + c[2].X) / 2, CropRight, dpi, +1),
                 CropSide((c[3].Y + c[2].Y) / 2, CropBottom, dpi, +1)};
}

}  // namespace

TStepEnd RunRotateStep(TBatchRun& run) {
    TImageState& state = ImageStateOf(run);
    try {
        if (state.Corners.size() != 4) throw Exception(MessageText(msgRotateError));
        const double angle = FrameTilt(state.Corners);
        // A tilt too small to be worth a rotation leaves the image as it is.
        if (std::fabs(angle) >= RotateMinAng) {
            RotateImage(run, state, angle);
            AddLogFmt(run, MessageText(msgRotatedFmt), {angle}, true);
        }
        run.Steps[stepRotate].Succeeded = true;
    } catch (const std::exception&) {
        AddLog(run, MessageText(msgRotateError), true);
    }
    return TStepEnd::Ran;
}

TStepEnd RunCropStep(TBatchRun& run) {
    TImageState& state = ImageStateOf(run);
    try {
        if (state.Corners.size() != 4) throw Exception(MessageText(msgCropError));
        if (!TessamorinMode) AddLog(run, MessageText(msgCropping), true);
        CheckCropMargins(run);
        TRect rect = CropRect(state.Corners, state.Raster.XResolution());
        state.Raster.Crop(rect, AddBackGrndOnCrop);
        // Rect as the crop handed it back (limited to the image without
        // added background).
        for (TFloatPoint& p : state.Corners) {
            p.X -= rect.Left;
            p.Y -= rect.Top;
        }
        if (Oriented(run)) {
            FitOrientation(run, state);
            KeepOrientationWithImage(run, state);
        }
        AddLog(run, MessageText(msgCropped), true);
        run.Steps[stepCrop].Succeeded = true;
    } catch (const std::exception&) {
        AddLog(run, MessageText(msgCropError), true);
    }
    return TStepEnd::Ran;
}
