#pragma once
// The grey-level view of an image that the frame search reads: size,
// horizontal resolution, the grey level of one pixel, of pixels of one row
// or of the rows of a rectangle, and the histogram of a rectangle. TRaster provides it through an adapter (RasterGrayImage.h);
// tests and the template tool provide it over images held in memory.
#include "core/Types.h"

#include <array>
#include <cstdint>

// Counts of grey levels 0..255 (the layout of the raster's histogram).
using TGrayCounts = std::array<int32_t, 256>;

class IGrayImage {
public:
    virtual ~IGrayImage() = default;

    virtual int32_t Width() const = 0;
    virtual int32_t Height() const = 0;
    // Dots per inch; the frame search derives every millimetre size from it.
    virtual double XResolution() const = 0;
    // (R + G + B) div 3 of the pixel, 0..255; 0 (dark) outside the image.
    virtual int32_t GetGray(int32_t x, int32_t y) = 0;
    // GetGray of Count pixels of row Y, columns X0, X0 + Step, ... (Step at
    // least 1), into Gray. The search asks for what it needs of a row at
    // once, so that a view reading its image in pieces reads each piece
    // once. The default calls GetGray pixel by pixel.
    virtual void GetGrayRow(int32_t y, int32_t x0, int32_t step, int32_t count, uint8_t* gray);
    // The rows of R (inclusive), columns R.Left, R.Left + Step, ... up to
    // R.Right (Step at least 1): Rows[i][k] is column R.Left + k * Step of
    // row R.Top + i, 0 outside the image; a null Rows[i] leaves its row out.
    // The default reads row by row with GetGrayRow.
    virtual void GetGrayRect(const TRect& r, int32_t step, uint8_t* const* rows);
    // Histogram of R (inclusive) clipped to the image. The default counts
    // the rows that GetGrayRow gives.
    virtual void GetHistogramRect(TGrayCounts& counts, const TRect& r);
};
