// The grid of the view cache: one cell per block when the blocks form a
// regular grid (BMP bands, TIFF tiles). Opening sizes the cache's arrays;
// drawing fills them with scaled tiles.
#include "raster/Raster.h"

bool TRaster::GetBlockGrid(int32_t& cellWidth, int32_t& cellHeight) const {
    cellWidth = 0;
    cellHeight = 0;
    if (!cached_) return false;
    if (fileType_ == ftBmp && rowsPerBlock_ > 0) {
        cellWidth = width_;
        cellHeight = rowsPerBlock_;
        return true;
    }
    if (fileType_ == ftTiff && tiled_) {
        cellWidth = tileWidth_;
        cellHeight = tileHeight_;
        return true;
    }
    return false;
}

size_t TRaster::ViewCacheCells() const {
    int32_t cellWidth = 0;
    int32_t cellHeight = 0;
    if (!GetBlockGrid(cellWidth, cellHeight) || cellWidth <= 0 || cellHeight <= 0) return 0;
    const int64_t columns = (int64_t{width_} + cellWidth - 1) / cellWidth;
    const int64_t rows = (int64_t{height_} + cellHeight - 1) / cellHeight;
    return static_cast<size_t>(columns * rows);
}

void TRaster::SizeViewCache() {
    const size_t cells = ViewCacheCells();
    for (TViewCashe& level : viewCache_) level.Resize(cells);
}
