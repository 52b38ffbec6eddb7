#pragma once
// The seam between the batch run's step 6 and the manual orientation window.
//
// HandsOrient(Raster, Corners, FrameFound): Corners holds the four pixel
// corners NW, NE, SE, SW on entry (found by the frame search, or predicted
// from the sheet size when FrameFound is false). True when the operator
// accepted four corners (Corners then holds them); false when the file was
// skipped or the run stopped. A raised failure fails the step.
//
// The manual orientation window installs itself here at start-up; tests
// install a fake that sets corners.
#include "core/Types.h"

#include <functional>

class TRaster;

using THandsOrientFunc = std::function<bool(TRaster& raster, TPointsArray& corners, bool frameFound)>;

// The installed function; empty until something installs one.
THandsOrientFunc& HandsOrientHook();
