#pragma once
// The frame search's view of a TRaster: every pixel read goes through the
// raster's GetGray and its block cache.
#include "batch/GrayImage.h"
#include "raster/Raster.h"

class TRasterGrayImage : public IGrayImage {
public:
    explicit TRasterGrayImage(TRaster& raster) : raster_(raster) {}

    int32_t Width() const override { return raster_.Width(); }
    int32_t Height() const override { return raster_.Height(); }
    double XResolution() const override { return raster_.XResolution(); }
    int32_t GetGray(int32_t x, int32_t y) override { return raster_.GetGray(x, y); }
    void GetHistogramRect(TGrayCounts& counts, const TRect& r) override { raster_.GetHistogramRect(counts, r); }

private:
    TRaster& raster_;
};
