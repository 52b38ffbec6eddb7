// The zoom level and the view cache: which cell a pixel belongs to, finding
// tiles and filling them from a bitmap of any zoom.
//
// Cells are counted from the top-left of the image, row by row. Positions at
// a zoom are exact integers (raster/ZoomTable.h): the cell whose corner is
// (cx, cy) starts at (Floor(cx * z), Floor(cy * z)) of the zoomed image and
// its tile measures Ceil(CellWidth * z) x Ceil(CellHeight * z).
#include "raster/Raster.h"

#include "raster/AreaReduce.h"
#include "raster/dib/DIBBlit.h"

#include <algorithm>
#include <cstdint>

void TRaster::SetZoom(uint8_t index) {
    zoomIndex_ = index;
    if (OnZoomChange) OnZoomChange(*this, index);
}

void TRaster::SetCached(bool value) {
    for (TViewCashe& level : viewCache_) level.Clear();
    reduced_.Clear();
    cached_ = value;
    if (value) SizeViewCache();
}

bool TRaster::UsesViewCache() const {
    if (!cached_ || wholeImage_ || zoomIndex_ >= kViewCacheLevels) return false;
    int32_t cellWidth = 0, cellHeight = 0;
    return GetBlockGrid(cellWidth, cellHeight) && cellWidth > 0 && cellHeight > 0;
}

bool TRaster::UsesPyramid() const {
    return UsesViewCache() && usePyramid_ && pyramid_[zoomIndex_] != nullptr;
}

int32_t TRaster::BlockIndex(int32_t x, int32_t y) const {
    int32_t cellWidth = 0, cellHeight = 0;
    if (x < 0 || y < 0 || x > width_ - 1 || y > height_ - 1) return -1;
    if (!GetBlockGrid(cellWidth, cellHeight) || cellWidth <= 0 || cellHeight <= 0) return -1;
    const int64_t columns = (int64_t{width_} + cellWidth - 1) / cellWidth;
    const int64_t index = columns * (y / cellHeight) + x / cellWidth;
    // A file's tiny tiles may number more cells than an index can tell apart.
    return index > INT32_MAX ? -1 : static_cast<int32_t>(index);
}

void TRaster::DropViewTiles(int32_t x, int32_t y) {
    reduced_.Clear();
    const bool anyTile = std::any_of(viewCache_.begin(), viewCache_.end(),
                                     [](const TViewCashe& level) { return level.TilesHeld() > 0; });
    if (!anyTile) return;
    const int32_t cell = BlockIndex(x, y);
    if (cell < 0) return;
    for (TViewCashe& level : viewCache_) level.Drop(static_cast<size_t>(cell));
}

TDIB* TRaster::FindViewTile(uint8_t zoomIndex, const TRect& blockRect) {
    if (zoomIndex >= kViewCacheLevels) return nullptr;
    const int32_t i = BlockIndex(blockRect.Left, blockRect.Top);
    if (i < 0) return nullptr;
    return viewCache_[zoomIndex].Find(static_cast<size_t>(i));
}

namespace {

// The part of a cell that lies in the image, in pixels of a zoom: where it
// starts and how much of the cell's tile the image fills.
struct TZoomedCell {
    int64_t Left, Top;             // Floor(corner * z)
    int64_t Width, Height;         // the tile: Ceil(cell size * z)
    int64_t ImageRight, ImageBottom;  // last zoomed pixel inside the image
};

TZoomedCell ZoomCell(int32_t left, int32_t top, int32_t cellWidth, int32_t cellHeight, int32_t width,
                     int32_t height, uint8_t zoom) {
    TZoomedCell c{};
    c.Left = ZoomFloor(left, zoom);
    c.Top = ZoomFloor(top, zoom);
    c.Width = ZoomCeil(cellWidth, zoom);
    c.Height = ZoomCeil(cellHeight, zoom);
    c.ImageRight = std::min(c.Left + c.Width, ZoomCeil(width, zoom)) - 1;
    c.ImageBottom = std::min(c.Top + c.Height, ZoomCeil(height, zoom)) - 1;
    return c;
}

// Halftone reduction of a cell shown at (sx, sy) of a source at zoom
// `from` onto its tile at zoom `to`; only the part inside the image counts.
TAreaReduction Reduction(const TZoomedCell& s, int32_t sx, int32_t sy, uint8_t from, uint8_t to) {
    TAreaReduction a;
    a.Factor = 1 << (from - to);
    a.OriginX = sx;
    a.OriginY = sy;
    a.ClipLeft = sx;
    a.ClipTop = sy;
    a.ClipRight = static_cast<int32_t>(sx + s.ImageRight - s.Left + 1);
    a.ClipBottom = static_cast<int32_t>(sy + s.ImageBottom - s.Top + 1);
    return a;
}

}  // namespace

TDIB* TRaster::FillViewCache(uint8_t sourceZoom, uint8_t targetZoom, TDIB& source, const TRect& blockRect,
                             const TRect& sourceRect) {
    int32_t cw = 0, ch = 0;
    if (targetZoom >= kViewCacheLevels || sourceZoom > kZoomIndex1To1 || sourceZoom < targetZoom) return nullptr;
    if (!GetBlockGrid(cw, ch) || cw <= 0 || ch <= 0) return nullptr;
    if (blockRect.Right - blockRect.Left + 1 != cw || blockRect.Bottom - blockRect.Top + 1 != ch) return nullptr;
    const int32_t keep = BlockIndex(blockRect.Left, blockRect.Top);
    TViewCashe& level = viewCache_[targetZoom];
    if (keep < 0 || static_cast<size_t>(keep) >= level.Cells()) return nullptr;

    // The cells whose corners lie in the raster area Source shows.
    const uint8_t inverse = static_cast<uint8_t>(kMaxZoomIndex - sourceZoom);  // 1 / z
    const int64_t firstX = std::max<int64_t>(0, ZoomFloor(sourceRect.Left, inverse)) / cw * cw;
    const int64_t firstY = std::max<int64_t>(0, ZoomFloor(sourceRect.Top, inverse)) / ch * ch;
    const int64_t lastX = std::min<int64_t>(width_ - 1, ZoomCeil(int64_t{sourceRect.Right} + 1, inverse) - 1);
    const int64_t lastY = std::min<int64_t>(height_ - 1, ZoomCeil(int64_t{sourceRect.Bottom} + 1, inverse) - 1);
    const int32_t tw = static_cast<int32_t>(ZoomCeil(cw, targetZoom));
    const int32_t th = static_cast<int32_t>(ZoomCeil(ch, targetZoom));
    for (int64_t y = firstY; y <= lastY; y += ch) {
        for (int64_t x = firstX; x <= lastX; x += cw) {
            const TZoomedCell s = ZoomCell(static_cast<int32_t>(x), static_cast<int32_t>(y), cw, ch, width_,
                                           height_, sourceZoom);
            // Only a cell that Source shows whole gets a tile: a tile is
            // complete whenever it exists.
            if (s.Left < sourceRect.Left || s.Top < sourceRect.Top || s.ImageRight > sourceRect.Right ||
                s.ImageBottom > sourceRect.Bottom)
                continue;
            const int32_t cell = BlockIndex(static_cast<int32_t>(x), static_cast<int32_t>(y));
            if (cell < 0) continue;
            TDIB& tile = level.Make(static_cast<size_t>(cell), tw, th);
            const auto sx = static_cast<int32_t>(s.Left - sourceRect.Left);
            const auto sy = static_cast<int32_t>(s.Top - sourceRect.Top);
            if (sourceZoom == targetZoom)
                DIBBitBlt(tile, 0, 0, tw, th, source, sx, sy);
            else
                ReduceByArea(tile, tw, th, source, Reduction(s, sx, sy, sourceZoom, targetZoom));
        }
    }
    level.Trim(static_cast<size_t>(keep));
    return FindViewTile(targetZoom, blockRect);
}
