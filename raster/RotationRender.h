#pragma once
// Rendering the pixels of a rotation (TRaster::Rotate; RotationTransform.h
// has the geometry, RotationKernel.h the arithmetic) into rows, for any
// window of the rotated image: the whole of it, or the rectangle a crop
// takes out of it, which may reach beyond the rotated image (those parts
// take the crop's background).
//
// The source is read in boxes: the footprint of a run of target rows times a
// strip of columns, copied close together (PixelWindow.h), so that memory
// stays bounded whatever the angle and no source row is read twice per run.
// Runs go from the bottom up, strips from the right, and the message loop
// runs once per finished row.
#include "core/Types.h"
#include "raster/PixelWindow.h"
#include "raster/RotationTransform.h"

#include <cstdint>

struct TRotationPixels {
    const TRotationTransform& Transform;
    bool Smooth;          // four samples blended, else the nearest one
    uint32_t Background;  // pixels whose sample lies outside the source
};

// Renders rows top..bottom of `window` (a rectangle, inclusive, in the
// rotated image's pixels; its row 0 is the rotated image's row window.Top)
// into dst.Row(top) .. dst.Row(bottom), pixel (x, y) of the window at
// dst.Row(y) + x pixels. The parts of the window outside the rotated image
// get `outsideByte` in every byte.
void RenderRotatedRows(const TRotationPixels& rotation, TPixelSource& src, const TRect& window,
                       uint8_t outsideByte, int32_t top, int32_t bottom, TPixelTarget& dst);
