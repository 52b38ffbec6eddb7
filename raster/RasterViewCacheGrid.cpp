// The grid of the view cache: cells of the blocks' size, counted from the
// image's top-left corner (BMP bands, TIFF tiles). Opening sizes the cache's
// arrays; drawing fills them with scaled tiles.
//
// A BMP's bands count from its bottom row, which the file stores first, so
// its cells are its bands only when its height is a whole number of bands.
// Otherwise each cell takes the lower rows of one band and the upper rows of
// the next: the grid stays the same (a cell starts on a multiple of the band
// height, itself a multiple of 16, so every cell starts on a whole pixel at
// every reducing zoom), and its tile is made from the rows of both.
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

TRect TRaster::ViewCellRectAt(const TPoint& p) const {
    int32_t cellWidth = 0, cellHeight = 0;
    if (!GetBlockGrid(cellWidth, cellHeight) || cellWidth <= 0 || cellHeight <= 0) return BlockRectAt(p);
    const int32_t left = p.X / cellWidth * cellWidth;
    const int32_t top = p.Y / cellHeight * cellHeight;
    return TRect{left, top, left + cellWidth - 1, top + cellHeight - 1};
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
