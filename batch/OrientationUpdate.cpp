#include "batch/OrientationUpdate.h"

#include "core/OrientationFit.h"

void FitOrientation(const TBatchRun& run, TImageState& state) {
    const TRaster& raster = state.Raster;
    ComputeOrientation(raster.Width(), raster.Height(), raster.TileWidth(), raster.TileHeight(),
                       raster.XResolution(), state.Corners, run.Sheet.GroundCorners, state.Dx, state.Dy,
                       state.Orientation);
}

void KeepOrientationWithImage(const TBatchRun& run, TImageState& state) {
    if (state.Raster.HasOrientation()) state.Raster.SetOrientation(state.Orientation, run.Sheet.GroundCorners);
}
