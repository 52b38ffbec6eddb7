/*
 * Keeps each reducing zoom's tiles of a whole-held image in a TViewCashe per zoom, indexed row by
 * row over fixed 512-pixel cells. Find and Make go through CellIndex and Level, so a level is
 * re-sized whenever the image's grid changes. Make builds one tile by area-averaging, either from
 * the next finer zoom's tile of the same cell or from the image itself. TReducedRows instead
 * reduces the whole image as its rows arrive and hands the finished picture to TakePicture, which
 * cuts it into one zoom's tiles at once, provided FitsWhole allows it.
 */
#include "raster/ReducedImages.h"

#include "raster/AreaReduce.h"
#include "raster/ZoomTable.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int64_t kCell = TReducedImages::kCellSize;

// Ceiling division: a width of 1300 gives 3 cells, the last one reaching past the image.
int64_t CellsAcross(int32_t size) { return (int64_t{size} + kCell - 1) / kCell; }

// Pixels of a cell's tile at a zoom that show the image (the tile's last
// cells reach past it).
int32_t InsideImage(int32_t cellStart, int32_t imageSize, uint8_t zoom) {
    // The tile's full side, shortened to the zoomed image's remaining part; at 1/2, a cell at 1024
    // of a 1300-pixel width starts at 512 and gives min(256, 650 - 512) = 138 pixels.
    const int64_t start = ZoomFloor(cellStart, zoom);
    return static_cast<int32_t>(std::min(ZoomCeil(kCell, zoom), ZoomCeil(imageSize, zoom) - start));
}

}  // namespace

TRect TReducedImages::CellRectAt(const TPoint& p) {
    const auto left = static_cast<int32_t>(p.X / kCell * kCell);
    const auto top = static_cast<int32_t>(p.Y / kCell * kCell);
    return TRect{left, top, static_cast<int32_t>(left + kCell - 1), static_cast<int32_t>(top + kCell - 1)};
}

// -1 for a corner outside the image or not on a multiple of kCell; otherwise the row-major index,
// e.g. corner (512, 1024) of a 1300-wide image gives 2 * 3 + 1 = 7.
int64_t TReducedImages::CellIndex(const TRect& cell, int32_t width, int32_t height) {
    if (cell.Left < 0 || cell.Top < 0 || cell.Left >= width || cell.Top >= height) return -1;
    if (cell.Left % kCell != 0 || cell.Top % kCell != 0) return -1;
    return cell.Top / kCell * CellsAcross(width) + cell.Left / kCell;
}

TViewCashe& TReducedImages::Level(uint8_t zoomIndex, int32_t width, int32_t height) {
    TViewCashe& level = levels_[zoomIndex];
    const auto cells = static_cast<size_t>(CellsAcross(width) * CellsAcross(height));
    // An unchanged count leaves the level's tiles in place; a changed one re-sizes it.
    if (level.Cells() != cells) level.Resize(cells);
    return level;
}

TDIB* TReducedImages::Find(uint8_t zoomIndex, const TRect& cell, int32_t width, int32_t height) {
    const int64_t index = CellIndex(cell, width, height);
    if (zoomIndex >= levels_.size() || index < 0) return nullptr;
    return Level(zoomIndex, width, height).Find(static_cast<size_t>(index));
}

TDIB* TReducedImages::Make(uint8_t zoomIndex, const TRect& cell, TDIB& image, int32_t width, int32_t height) {
    const int64_t index = CellIndex(cell, width, height);
    if (zoomIndex >= levels_.size() || index < 0) return nullptr;
    TViewCashe& level = Level(zoomIndex, width, height);
    // From the next finer tile (a quarter of its area to average), else from
    // the image; only pixels inside the image count at its edges.
    const auto finerIndex = static_cast<uint8_t>(zoomIndex + 1);
    // The finest level's index plus one lies past levels_, so that level is always made from the
    // image.
    TDIB* finer = finerIndex < levels_.size() ? Find(finerIndex, cell, width, height) : nullptr;
    TAreaReduction a;
    // The finer tile starts at its own origin 0 and is halved; only its pixels that show the image
    // are read.
    if (finer) {
        a.Factor = 2;
        a.ClipRight = InsideImage(cell.Left, width, finerIndex);
        a.ClipBottom = InsideImage(cell.Top, height, finerIndex);
    } else {
        // From the image: averaging starts at the cell's corner and stops at the image's edge.
        a.Factor = 1 << (kZoomIndex1To1 - zoomIndex);  // 1 / z
        a.OriginX = a.ClipLeft = cell.Left;
        a.OriginY = a.ClipTop = cell.Top;
        a.ClipRight = static_cast<int32_t>(std::min<int64_t>(cell.Left + kCell, width));
        a.ClipBottom = static_cast<int32_t>(std::min<int64_t>(cell.Top + kCell, height));
    }
    const auto side = static_cast<int32_t>(ZoomCeil(kCell, zoomIndex));
    TDIB& tile = level.Make(static_cast<size_t>(index), side, side);
    // The tile is allocated at full side, but only its part inside the image is written, so an
    // edge tile's outer pixels carry no image content.
    ReduceByArea(tile, InsideImage(cell.Left, width, zoomIndex), InsideImage(cell.Top, height, zoomIndex),
                 finer ? *finer : image, a);
    // Trimming may drop older tiles of this level, but never the one just made, which is returned.
    level.Trim(static_cast<size_t>(index));
    return &tile;
}

bool TReducedImages::FitsWhole(uint8_t zoomIndex, int32_t width, int32_t height) {
    if (zoomIndex >= kZoomIndex1To1 || width < 1 || height < 1) return false;
    const int64_t cells = CellsAcross(width) * CellsAcross(height);
    const int64_t side = ZoomCeil(kCell, zoomIndex);
    // At 1/2 the side is 256, a row is 768 bytes, so a tile costs 196608 bytes.
    const int64_t tileBytes = side * ((side * 3 + 3) / 4 * 4);  // 24-bit rows padded to 4 bytes
    return cells <= static_cast<int64_t>(TViewCashe::kMaxTiles) && cells * tileBytes <= TViewCashe::kMaxBytes;
}

void TReducedImages::TakePicture(uint8_t zoomIndex, TDIB& picture, int32_t width, int32_t height) {
    if (!FitsWhole(zoomIndex, width, height)) return;
    TViewCashe& level = Level(zoomIndex, width, height);
    // Resizing to the level's own count empties it, so the picture's tiles replace all held ones.
    level.Resize(level.Cells());
    const auto side = static_cast<int32_t>(ZoomCeil(kCell, zoomIndex));
    for (int32_t top = 0; top < height; top += static_cast<int32_t>(kCell)) {
        const int32_t rows = InsideImage(top, height, zoomIndex);
        const auto y = static_cast<int32_t>(ZoomFloor(top, zoomIndex));
        for (int32_t left = 0; left < width; left += static_cast<int32_t>(kCell)) {
            const TRect cell{left, top, static_cast<int32_t>(left + kCell - 1), static_cast<int32_t>(top + kCell - 1)};
            TDIB& tile = level.Make(static_cast<size_t>(CellIndex(cell, width, height)), side, side);
            // Picture column of the cell's left edge, times 3 bytes per 24-bit pixel; only the
            // bytes inside the image are copied.
            const auto x = static_cast<size_t>(ZoomFloor(left, zoomIndex));
            const auto bytes = static_cast<size_t>(InsideImage(left, width, zoomIndex)) * 3;
            for (int32_t j = 0; j < rows; ++j)
                std::memcpy(tile.ScanLine(j), picture.ScanLineReadOnly(y + j) + x * 3, bytes);
        }
    }
}

TReducedRows::TReducedRows(uint8_t zoomIndex, TDIB& image, int32_t width, int32_t height)
    : zoomIndex_(zoomIndex), width_(width), height_(height) {
    // When the tiles would not fit, feed_ stays null and Add and GiveTiles do nothing.
    if (!TReducedImages::FitsWhole(zoomIndex, width, height)) return;
    const auto w = static_cast<int32_t>(ZoomCeil(width, zoomIndex));
    const auto h = static_cast<int32_t>(ZoomCeil(height, zoomIndex));
    picture_.SetSize(w, h, 24);
    TAreaReduction a;
    // The whole image with origin 0, so the picture's squares fall on the same pixels as Make's
    // cell-based ones.
    a.Factor = 1 << (kZoomIndex1To1 - zoomIndex);
    a.ClipRight = width;
    a.ClipBottom = height;
    feed_ = std::make_unique<TAreaRowFeed>(picture_, w, h, image, a);
}

TReducedRows::~TReducedRows() = default;

void TReducedRows::Add(int32_t first, int32_t last) {
    if (feed_) feed_->Add(first, last);
}

void TReducedRows::GiveTiles(TReducedImages& reduced) {
    // The picture is only complete once Add has seen every row.
    if (feed_) reduced.TakePicture(zoomIndex_, picture_, width_, height_);
}

void TReducedImages::Clear() {
    // Called for every pixel set (TRaster::DropViewTiles): a level without
    // tiles is left as it is, since clearing its table costs as much as the
    // table is large.
    for (TViewCashe& level : levels_)
        if (level.TilesHeld() > 0) level.Clear();
}

int64_t TReducedImages::BytesHeld() const {
    int64_t bytes = 0;
    for (const TViewCashe& level : levels_) bytes += level.BytesHeld();
    return bytes;
}

size_t TReducedImages::TilesHeld() const {
    size_t tiles = 0;
    for (const TViewCashe& level : levels_) tiles += level.TilesHeld();
    return tiles;
}
