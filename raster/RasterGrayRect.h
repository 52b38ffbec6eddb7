#pragma once
// Grey values of a rectangle of a raster, block by block: each block the
// rectangle touches is fetched once (loaded into the block cache when it is
// not there), however many rows of it the rectangle holds. For images held
// in tiles, where a row crosses more tiles than the block cache keeps, this
// is how a run of rows is read without reading each tile once per row.
#include "raster/Raster.h"

#include <cstdint>

// GetGray of every pixel of R (inclusive, inside the image) into Rows: row
// R.Top + i goes to Rows[i][0 .. R.Right - R.Left]; a null Rows[i] leaves
// its row out (only the rows wanted are read from a block held in memory).
// Raises as GetBlock when a block cannot be read.
void GetGrayRect(TRaster& raster, const TRect& r, uint8_t* const* rows);
// The same for the columns R.Left, R.Left + Step, ... up to R.Right (Step at
// least 1): Rows[i][k] is column R.Left + k * Step of row R.Top + i.
void GetGrayRect(TRaster& raster, const TRect& r, int32_t step, uint8_t* const* rows);

// GetGray of 24- or 32-bit pixels (blue, green, red and, at 32 bits, a byte
// GetGray ignores) at P, P + Step pixels, ...: (blue + green + red) div 3.
void GrayOfBgrPixels(const uint8_t* p, int32_t bytesPerPixel, int32_t step, int32_t count, uint8_t* gray);
