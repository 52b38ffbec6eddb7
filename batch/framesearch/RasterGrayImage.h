#pragma once
// The frame search's view of a TRaster. Pixels are read through the raster
// in pieces and kept here as grey values, so that a pixel read again costs
// a table lookup: an image held in tiles a whole tile at a time (each tile
// is decoded once, GrayTileStore.h), any other image in pieces of rows
// (GrayRowStore.h). From an image held whole, scattered pixels of a row and
// the rows of a rectangle are read as they are asked for, not kept: reading
// them costs about what keeping them would. Kept pieces are bounded by a
// byte budget.
// The view reads each pixel once: do not change the raster while a view on
// it is in use.
#include "batch/framesearch/GrayImage.h"
#include "batch/framesearch/GrayRowStore.h"
#include "batch/framesearch/GrayTileStore.h"
#include "raster/Raster.h"

#include <cstdint>
#include <memory>

class TRasterGrayImage : public IGrayImage {
public:
    // Bytes of grey values kept at most (at least one row or tile is kept).
    static constexpr int64_t kBudgetBytes = int64_t{16} * 1024 * 1024;

    explicit TRasterGrayImage(TRaster& raster, int64_t budgetBytes = kBudgetBytes);

    int32_t Width() const override { return raster_.Width(); }
    int32_t Height() const override { return raster_.Height(); }
    double XResolution() const override { return raster_.XResolution(); }
    int32_t GetGray(int32_t x, int32_t y) override {
        if (x < 0 || y < 0 || x >= raster_.Width() || y >= raster_.Height()) return 0;
        return tiles_ ? tiles_->Get(x, y) : rows_->Get(x, y);
    }
    void GetGrayRow(int32_t y, int32_t x0, int32_t step, int32_t count, uint8_t* gray) override;
    void GetGrayRect(const TRect& r, int32_t step, uint8_t* const* rows) override;

private:
    TRaster& raster_;
    std::unique_ptr<TGrayRowStore> rows_;
    std::unique_ptr<TGrayTileStore> tiles_;
};
