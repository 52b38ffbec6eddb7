#pragma once
// The inner loop of TRaster::Rotate: the target pixels of one row segment,
// sampled from source pixels in memory (TPixelSource), by the rule of
// RasterRotate.cpp kept to the bit (the same Single and Double operations in
// the same order, no fused multiply-add).
//
// Where the processor has AVX2, eight target pixels go together: their
// sample positions in Doubles, weights and sums in Singles, the source
// pixels fetched with gathers. A group whose samples leave the loaded box (the
// image's edges), and whatever remains of a segment, go one pixel at a time
// through the same arithmetic in scalar code, which also serves processors
// without AVX2.
#include "raster/PixelWindow.h"
#include "raster/RotationTransform.h"

#include <cstdint>

// Renders target columns x0..x1 (inclusive) of target row y into `dst`,
// where column x0 goes. Pixels whose sample position lies outside the image
// take `background`.
using TSegmentRenderer = void (*)(const TRotationTransform& t, const TPixelSource& src, uint8_t* dst, int32_t y,
                                  int32_t x0, int32_t x1, uint32_t background);

// The renderer for a source and a target of these bytes per pixel (1, 3 or
// 4; they differ for an image held whole from a TIFF, whose pixels are
// 32-bit while its result has the file's bit count), nearest or smooth.
TSegmentRenderer PickSegmentRenderer(int srcBpp, int dstBpp, bool smooth);
