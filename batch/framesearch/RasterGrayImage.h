#pragma once
// The frame search's view of a TRaster. What the search reads most are
// scattered pixels and short runs of many rows (template squares, strips
// along the frame, the scan lines across a side), so each kind of raster is
// read the way that costs least:
// - 24- and 32-bit pixels held in memory, or a BMP read from its file in
//   bands (mapped into memory): straight from the rows (RasterPixelRows.h),
//   the rows of a rectangle with a few rows read ahead;
// - an image held in tiles: a whole tile at a time, kept as grey values, so
//   that each tile is decoded once (GrayTileStore.h);
// - any other image: pieces of rows read through the raster and kept as
//   grey values (GrayRowStore.h); the rows of a rectangle of an image held
//   whole at fewer bits are read through its block.
// Kept values are bounded by a byte budget. Reads fail as the raster's do
// (its file read error), also when a mapped file shrinks while it is read.
// The view reads each pixel once: do not change the raster, nor its file,
// while a view on it is in use.
#include "batch/framesearch/GrayImage.h"
#include "batch/framesearch/GrayRowStore.h"
#include "batch/framesearch/GrayTileStore.h"
#include "batch/framesearch/RasterPixelRows.h"
#include "raster/Raster.h"

#include <cstdint>
#include <memory>
#include <vector>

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
        if (pixels_) {
            const uint8_t gray = pixels_->Gray(x, y);
            CheckPixels();
            return gray;
        }
        return tiles_ ? tiles_->Get(x, y) : rows_->Get(x, y);
    }
    void GetGrayRow(int32_t y, int32_t x0, int32_t step, int32_t count, uint8_t* gray) override;
    void GetGrayRect(const TRect& r, int32_t step, uint8_t* const* rows) override;

private:
    // Raises the raster's file read error when a mapped page was lost.
    void CheckPixels() const {
        if (pixels_->Failed()) RaiseLostPage();
    }
    [[noreturn]] void RaiseLostPage() const;
    // The rows of R inside the image straight from their pixels or from the
    // block of an image held whole; those outside are 0.
    void ReadRectDirect(const TRect& r, int32_t step, uint8_t* const* rows);

    TRaster& raster_;
    std::unique_ptr<TRasterPixelRows> pixels_;  // when Valid
    std::unique_ptr<TGrayTileStore> tiles_;
    std::unique_ptr<TGrayRowStore> rows_;
    std::vector<uint8_t*> insideRows_;  // ReadRectDirect's row starts
};
