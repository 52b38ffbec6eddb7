#include "batch/OrientationUpdate.h"

#include "core/OrientationFit.h"

namespace {

// The corners are pixel positions with a pixel's centre at whole numbers
// (as the frame search and the manual orientation give them); the plate map
// puts pixel (c, r) at [c, c + 1) x [r, r + 1). The fit takes them in the
// plate map's convention, so that the orientation maps the frame corner
// itself, not a point half a pixel beside it, to its ground corner.
TPointsArray InPlateConvention(const TPointsArray& corners) {
    TPointsArray plate = corners;
    for (TFloatPoint& p : plate) p.X += 0.5, p.Y += 0.5;
    return plate;
}

}  // namespace

void FitOrientation(const TBatchRun& run, TImageState& state) {
    const TRaster& raster = state.Raster;
    ComputeOrientation(raster.Width(), raster.Height(), raster.TileWidth(), raster.TileHeight(),
                       raster.XResolution(), InPlateConvention(state.Corners), run.Sheet.GroundCorners, state.Dx,
                       state.Dy, state.Orientation);
}

void KeepOrientationWithImage(const TBatchRun& run, TImageState& state) {
    if (state.Raster.HasOrientation()) state.Raster.SetOrientation(state.Orientation, run.Sheet.GroundCorners);
}
