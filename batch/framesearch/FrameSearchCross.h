#pragma once
// Marks a found frame corner on the image.
#include "core/Types.h"
#include "raster/Raster.h"

// A 9 x 9 pixel cross through TRaster.SetPixel: the pixels
// (Round(P.X) + i, Round(P.Y)) for i = -4..4, then (Round(P.X),
// Round(P.Y) + i). Round sends halves to the even neighbour (100.5 gives
// 100). Pixels outside the image are left alone, and so is a point too far
// out to be a pixel position. The batch run draws in yellow (65535).
void DrawCross(TRaster& raster, const TFloatPoint& p, TColor color);
