// View tiles cut from the reduced-resolution subfile of the current zoom.
//
// One decoded subfile tile usually covers many cells (at 1/16 a 256-pixel
// subfile tile covers 16 x 16 tiles of the full image): FillViewCache cuts
// it into the tiles of every cell it shows whole, so drawing a coarse zoom
// decodes each subfile tile once and never touches the full-resolution
// data. A cell that subfile tiles cover only in part (subfile tiles smaller
// than a cell, or not aligned with the cells) is pasted together from each
// of them.
#include "raster/Raster.h"

#include "core/Helpers.h"
#include "core/MessageTable.h"
#include "raster/dib/DIBBlit.h"
#include "raster/PyramidScratch.h"
#include "raster/RasterDrawMessages.h"
#include "raster/tiff/TiffFile.h"
#include "raster/tiff/TiffLayout.h"

#include <tiffio.h>

#include <algorithm>

namespace {

// Decodes the subfile tile with top-left corner (left, top) into the
// scratch bitmap, unless it holds that tile already. libtiff's RGBA tile
// starts at its bottom row, as the bitmap does, so it stands upright; the
// part past the subfile's edge stays black (the alpha byte is ignored).
void DecodePyramidTile(TIFF* level, int32_t left, int32_t top, int32_t tileWidth, int32_t tileHeight,
                       TPyramidScratch& scratch) {
    if (scratch.Level == level && scratch.Left == left && scratch.Top == top) return;
    scratch.Level = nullptr;
    scratch.Bitmap.SetSize(tileWidth, tileHeight, 32);
    TiffClearLastError(level);
    const int ok = TIFFReadRGBATile(level, static_cast<uint32_t>(left), static_cast<uint32_t>(top),
                                    reinterpret_cast<uint32_t*>(scratch.Bitmap.PBits()));
    if (!ok || TiffIsCorrupted(level) || !TiffLastError(level).empty())
        RaiseError(MessageText(msgPyramidReadError));
    SwapRedBlue(scratch.Bitmap);
    scratch.Level = level;
    scratch.Left = left;
    scratch.Top = top;
}

}  // namespace

TDIB* TRaster::MakeViewTileFromPyramid(const TRect& b, TPyramidScratch& scratch) {
    const uint8_t zoom = zoomIndex_;
    TIFF* level = pyramid_[zoom];
    int32_t lw = 0, lh = 0, ptw = 0, pth = 0;
    if (!GetTiffLayout(level, lw, lh, ptw, pth) || lw <= 0 || lh <= 0 || ptw <= 0 || pth <= 0)
        RaiseError(MessageText(msgPyramidReadError));
    const int32_t cell = BlockIndex(b.Left, b.Top);
    if (cell < 0 || static_cast<size_t>(cell) >= viewCache_[zoom].Cells()) return nullptr;

    // The cell's tile in the subfile's pixels, as far as the subfile reaches.
    const int64_t zx = ZoomFloor(b.Left, zoom), zy = ZoomFloor(b.Top, zoom);
    const int64_t tw = ZoomCeil(int64_t{b.Right} - b.Left + 1, zoom);
    const int64_t th = ZoomCeil(int64_t{b.Bottom} - b.Top + 1, zoom);
    const int64_t right = std::min<int64_t>(zx + tw, lw), bottom = std::min<int64_t>(zy + th, lh);
    // A subfile that does not reach the cell leaves it to the full image.
    if (zx >= right || zy >= bottom) return nullptr;

    TDIB* tile = nullptr;
    try {
        for (int64_t top = zy / pth * pth; top < bottom; top += pth) {
            for (int64_t left = zx / ptw * ptw; left < right; left += ptw) {
                DecodePyramidTile(level, static_cast<int32_t>(left), static_cast<int32_t>(top), ptw, pth, scratch);
                const TRect source{static_cast<int32_t>(left), static_cast<int32_t>(top),
                                   static_cast<int32_t>(left + ptw - 1), static_cast<int32_t>(top + pth - 1)};
                // Cuts the decoded tile into every cell it shows whole.
                TDIB* filled = FillViewCache(zoom, zoom, scratch.Bitmap, b, source);
                if (left <= zx && top <= zy && left + ptw >= right && top + pth >= bottom) return filled;
                tile = &viewCache_[zoom].Make(static_cast<size_t>(cell), static_cast<int32_t>(tw),
                                              static_cast<int32_t>(th));
                DIBBitBlt(*tile, static_cast<int32_t>(left - zx), static_cast<int32_t>(top - zy), ptw, pth,
                          scratch.Bitmap, 0, 0);
            }
        }
    } catch (...) {
        // A tile pasted from several subfile tiles is unfinished when one of
        // them cannot be read: it must not be found complete next time.
        viewCache_[zoom].Drop(static_cast<size_t>(cell));
        throw;
    }
    return tile;
}
