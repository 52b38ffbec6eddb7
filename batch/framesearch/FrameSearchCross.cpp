/*
 * Draws a nine-pixel plus sign centred on the rounded point, skipping points that do not convert
 * to pixels.
 */
#include "batch/framesearch/FrameSearchCross.h"

#include "batch/framesearch/FrameSideScan.h"

void DrawCross(TRaster& raster, const TFloatPoint& p, TColor color) {
    int32_t x = 0, y = 0;
    if (!ToSearchPixel(p.X, x) || !ToSearchPixel(p.Y, y)) return;
    for (int32_t i = -4; i <= 4; ++i) raster.SetPixel(x + i, y, color);
    for (int32_t i = -4; i <= 4; ++i) raster.SetPixel(x, y + i, color);
}
