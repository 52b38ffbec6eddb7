#pragma once
// The orientation of the current file follows its image: it is fitted to the
// frame corners once they are known, and fitted again after every change of
// the image's geometry (rotation, crop), from the corners moved with it.
#include "batch/ImageState.h"
#include "batch/RunState.h"

// Fits the orientation (and its residuals) of the raster as it is now, from
// the state's pixel corners and the sheet's ground corners.
void FitOrientation(const TBatchRun& run, TImageState& state);

// When the raster carries an orientation (read from its TIFF block), it
// takes the state's orientation, so that a TIFF saved from it never carries
// one that no longer fits its pixels.
void KeepOrientationWithImage(const TBatchRun& run, TImageState& state);
