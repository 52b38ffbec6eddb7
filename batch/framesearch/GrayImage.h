#pragma once
// The grey-level view of an image that the frame search reads: size,
// horizontal resolution, the grey level of one pixel and the histogram of a
// rectangle. TRaster provides it through an adapter (RasterGrayImage.h);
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
    // Histogram of R (inclusive) clipped to the image. The default counts
    // GetGray pixel by pixel.
    virtual void GetHistogramRect(TGrayCounts& counts, const TRect& r);
};
