#pragma once
// Automatic frame search: the four corners of a scanned map sheet's frame,
// in pixels, in the order north-west, north-east, south-east, south-west.
//
// The image is binarised at Threshold (a pixel is dark when its grey level is
// at or below it). Three stages:
//  1. Coarse pass: on 30 scan lines per side, from the border inward, the
//     first dark pixel whose surroundings match that side's frame-mark
//     template (the thick outer frame); a line through the dominant group of
//     these points per side gives coarse corners.
//  2. Refined pass: across each coarse side, 8 to 13 mm inside it, the first
//     dark pixel on each of 30 scan lines (the thin inner frame line); the
//     lines fitted through them cross at the corners.
//  3. With the setting FineFrameSearch, each corner is refined by the fine
//     corner search (FineCornerSearch.h).
#include "batch/framesearch/GrayImage.h"
#include "core/Types.h"

#include <cstdint>

// Result is the caller's record, written in place: it starts as
// errFrameNotFound. When the template file (beside the program) is missing
// it becomes errProgramFileMissing, a stop of the run is requested and the
// template load raises its file error, which propagates; a short or damaged
// template file raises with Result still errFrameNotFound. On success Result
// is errNone and Corners holds the four corners (X column, Y row). Corners
// always ends with length 4; after a failure it holds what it held before.
void FindFrame(IGrayImage& image, uint8_t threshold, TPointsArray& corners, TError& result);
