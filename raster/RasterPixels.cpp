// Pixel access through the block cache: single pixels, grey values, copying
// a rectangle out of the image, and the canvas of an image held whole.
#include "raster/Raster.h"

#include "core/Helpers.h"
#include "core/MessageTable.h"
#include "raster/dib/DIBBlit.h"
#include "raster/RasterMessages.h"

#include <cstring>
#include <utility>

TColor TRaster::GetPixel(int32_t x, int32_t y) {
    RefuseReadWhileLoading();
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    TRasterBlock& block = GetBlock(TPoint{x, y});
    return block.Bitmap.Pixels(x - block.Rect.Left, y - block.Rect.Top);
}

void TRaster::SetPixel(int32_t x, int32_t y, TColor color) {
    RefuseChangeWhileLoading();
    // ReadOnly is not consulted: an image held whole can always be marked
    // on (the frame search draws its corner crosses this way).
    if (!wholeImage_ && !workCopy_) RaiseError(MessageText(msgRasterChangeForbidden));
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    TRasterBlock& block = GetBlock(TPoint{x, y});
    block.Bitmap.SetPixels(x - block.Rect.Left, y - block.Rect.Top, color);
    block.Modified = true;
    empty_ = false;
    DropViewTiles(x, y);
}

int32_t TRaster::GetGray(int32_t x, int32_t y) {
    const TColor c = GetPixel(x, y);
    return static_cast<int32_t>(((c & 0xFF) + ((c >> 8) & 0xFF) + ((c >> 16) & 0xFF)) / 3);
}

void TRaster::CopyRectTo(const TRect& r, TDIB& dest) {
    RefuseReadWhileLoading();
    if (r.Left < 0 || r.Top < 0 || r.Right > width_ - 1 || r.Bottom > height_ - 1)
        RaiseError(MessageText(msgInternalError));
    if (!dest.GetEmpty()) std::memset(dest.PBits(), 0, static_cast<size_t>(dest.Size()));
    if (wholeImage_) {
        DIBBitBlt(dest, 0, 0, r.Right - r.Left + 1, r.Bottom - r.Top + 1, blocks_.First().Bitmap, r.Left, r.Top);
        return;
    }
    if (fileType_ == ftNone) return;
    // Piece by piece, each reaching to its block's right and bottom edges;
    // Dest's bounds clip what lies beyond R.
    int32_t y = r.Top;
    while (y <= r.Bottom) {
        int32_t x = r.Left;
        int32_t pieceHeight = 1;
        while (x <= r.Right) {
            TRasterBlock& block = GetBlock(TPoint{x, y});
            const int32_t pieceWidth = block.Rect.Right - x + 1;
            pieceHeight = block.Rect.Bottom - y + 1;
            DIBBitBlt(dest, x - r.Left, y - r.Top, pieceWidth, pieceHeight, block.Bitmap, x - block.Rect.Left,
                      y - block.Rect.Top);
            x += pieceWidth;
        }
        y += pieceHeight;
    }
}

TDIBCanvas TRaster::GetCanvas() {
    RefuseChangeWhileLoading();
    if (!wholeImage_) RaiseError(MessageText(msgRasterMustBeInMemory));
    reduced_.Clear();  // what is drawn changes the image
    return blocks_.First().Bitmap.Canvas();
}

void SwapRedBlue(TDIB& bitmap) {
    const int32_t bytesPerPixel = bitmap.BitCount() / 8;
    if ((bytesPerPixel != 3 && bytesPerPixel != 4) || bitmap.ColorCount() != 0 || bitmap.GetEmpty()) return;
    for (int32_t y = 0; y < bitmap.Height(); ++y) {
        uint8_t* p = bitmap.ScanLine(y);
        for (int32_t x = 0; x < bitmap.Width(); ++x, p += bytesPerPixel) std::swap(p[0], p[2]);
    }
}
