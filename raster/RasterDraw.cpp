// Drawing a raster at the current zoom onto a QPainter.
//
// The rectangle to draw is walked block by block (BMP bands, TIFF tiles, or
// the whole image held in memory), or at reducing zooms cell by cell of the
// view cache; each piece is the part of one block or cell that lies in the
// rectangle. Every piece is placed at its exact zoomed position:
// raster column c starts at painter column Origin + Floor(c * z), so pieces
// meet without gaps or overlaps, and two repaints of neighbouring parts join
// without a seam. A piece ending at the rectangle's own edge also draws the
// last painter pixel the rectangle reaches into.
//
// The pixels of a piece come from
//  - the view cache at reducing zooms (tiles cut from the pyramid, or made
//    from the next finer tile or from the rows of the cell), copied 1:1;
//  - for an image held whole at reducing zooms, its reduced tiles
//    (raster/ReducedImages.h: cells of its own, each tile made from the next
//    finer tile or from the image), copied 1:1;
//    either way a draw given a deadline makes missing tiles only until it
//    has passed (one row of cells at least) and leaves the rest black;
//  - otherwise the block (or the whole image), stretched: averaged over the
//    area when reducing (thin map lines survive), nearest pixel when
//    enlarging.
#include "raster/Raster.h"

#include "core/Helpers.h"
#include "core/MessageTable.h"
#include "raster/AreaReduce.h"
#include "raster/BgrToRgb32.h"
#include "raster/dib/DIBCanvas.h"
#include "raster/PyramidScratch.h"
#include "raster/RasterDrawMessages.h"
#include "raster/RasterMessages.h"
#include "raster/tiff/TiffTileRows.h"

#include <QImage>
#include <QPainter>
#include <QRect>
#include <QRectF>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>

namespace {

// Limits R to the image; false when nothing remains. R is inclusive, so a
// single row or column is not empty.
bool LimitToImage(TRect& r, int32_t width, int32_t height) {
    if (r.Right < r.Left || r.Bottom < r.Top) return false;
    r.Left = std::max(r.Left, 0);
    r.Top = std::max(r.Top, 0);
    r.Right = std::min(r.Right, width - 1);
    r.Bottom = std::min(r.Bottom, height - 1);
    return r.Right >= r.Left && r.Bottom >= r.Top;
}

// One piece: raster pixels [Left, Right) x [Top, Bottom) of a block, and the
// painter pixels [DestLeft, DestRight) x [DestTop, DestBottom) they cover.
struct TPiece {
    int32_t Left, Top, Right, Bottom;
    int64_t DestLeft, DestTop, DestRight, DestBottom;
    int64_t DestWidth() const { return DestRight - DestLeft; }
    int64_t DestHeight() const { return DestBottom - DestTop; }
};

// The painter span of raster span [from, to): starts at Floor(from * z);
// ends at Floor(to * z), or at Ceil(to * z) when `to` closes the rectangle.
void ZoomSpan(int32_t from, int32_t to, bool closing, uint8_t zoom, int64_t origin, int64_t& destFrom,
              int64_t& destTo) {
    destFrom = origin + ZoomFloor(from, zoom);
    destTo = origin + (closing ? ZoomCeil(to, zoom) : ZoomFloor(to, zoom));
}

// Draws block pixels [Left, Right) x [Top, Bottom) of the piece, held in
// `bitmap` whose pixel (0, 0) is raster pixel `corner`, onto the piece's
// painter pixels. Enlarging repeats pixels (nearest pixel); reducing
// averages the raster area each painter pixel shows, counting only pixels of
// the block inside the image.
void DrawFromBlock(QPainter& painter, const TPiece& p, TDIB& bitmap, const TPoint& corner, const TPoint& limit,
                   uint8_t zoom, int32_t originX, int32_t originY) {
    const QRectF target(static_cast<qreal>(p.DestLeft), static_cast<qreal>(p.DestTop),
                        static_cast<qreal>(p.DestWidth()), static_cast<qreal>(p.DestHeight()));
    if (zoom >= kZoomIndex1To1) {
        DIBDraw(painter, target, bitmap,
                QRect(p.Left - corner.X, p.Top - corner.Y, p.Right - p.Left, p.Bottom - p.Top));
        return;
    }
    const auto dw = static_cast<int32_t>(p.DestWidth()), dh = static_cast<int32_t>(p.DestHeight());
    const auto inverse = static_cast<uint8_t>(kMaxZoomIndex - zoom);  // 1 / z
    TAreaReduction a;
    a.Factor = static_cast<int32_t>(ZoomFloor(1, inverse));
    a.OriginX = ZoomFloor(p.DestLeft - originX, inverse) - corner.X;
    a.OriginY = ZoomFloor(p.DestTop - originY, inverse) - corner.Y;
    a.ClipRight = limit.X - corner.X;
    a.ClipBottom = limit.Y - corner.Y;
    TDIB reduced;
    reduced.SetSize(dw, dh, 24);
    ReduceByArea(reduced, dw, dh, bitmap, a);
    DIBDraw(painter, target, reduced, QRect(0, 0, dw, dh));
}

// Saves the painter's state for one Draw and restores it on every way out;
// enlarging repeats pixels (no smoothing).
class TPainterState {
public:
    explicit TPainterState(QPainter& painter) : painter_(painter) {
        painter_.save();
        painter_.setRenderHint(QPainter::SmoothPixmapTransform, false);
    }
    ~TPainterState() { painter_.restore(); }
    TPainterState(const TPainterState&) = delete;
    TPainterState& operator=(const TPainterState&) = delete;

private:
    QPainter& painter_;
};

}  // namespace

struct TRaster::TDrawSession {
    TPyramidScratch Scratch;
    // Missing tiles may still be made: the time is not up, or no tile has
    // been made yet (each draw makes one row of tiles at least).
    bool MayMake = true;
    bool Made = false;
    bool Complete = true;
    int64_t UndrawnTop = INT64_MAX;  // painter row of the first piece left undrawn
};

void TRaster::Draw(QPainter& painter, TRect& r, int32_t x, int32_t y) {
    RefuseReadWhileLoading();
    if (!LimitToImage(r, width_, height_)) return;
    if (zoomIndex_ > kMaxZoomIndex) RaiseError(MessageText(msgInternalError));
    DrawZoomed(painter, r, static_cast<int32_t>(x - ZoomFloor(r.Left, zoomIndex_)),
               static_cast<int32_t>(y - ZoomFloor(r.Top, zoomIndex_)));
}

void TRaster::DrawZoomed(QPainter& painter, TRect& r, int32_t originX, int32_t originY) {
    DrawZoomed(painter, r, originX, originY, std::chrono::steady_clock::time_point::max());
}

bool TRaster::DrawZoomed(QPainter& painter, TRect& r, int32_t originX, int32_t originY,
                         std::chrono::steady_clock::time_point deadline, int64_t* undrawnTop) {
    RefuseReadWhileLoading();
    if (!LimitToImage(r, width_, height_)) return true;
    // A zoom index beyond the table would read past it.
    const uint8_t zoom = zoomIndex_;
    if (zoom > kMaxZoomIndex) RaiseError(MessageText(msgInternalError));
    const bool cache = UsesViewCache();
    // Arrays emptied by an image operation get their cells back here.
    if (cache && viewCache_[zoom].Cells() != ViewCacheCells()) SizeViewCache();

    // An image held whole draws its reduced tiles the way the view cache's
    // tiles are drawn.
    const bool tiles = cache || (wholeImage_ && cached_ && zoom < kViewCacheLevels);

    const TPainterState state(painter);
    TDrawSession session;
    for (int32_t y = r.Top; y <= r.Bottom;) {
        y = tiles ? DrawCachedRow(painter, r, y, originX, originY, session)
                  : DrawBlockRow(painter, r, y, originX, originY);
        if (session.Made && std::chrono::steady_clock::now() >= deadline) session.MayMake = false;
    }
    if (undrawnTop) *undrawnTop = session.UndrawnTop;
    return session.Complete;
}

int32_t TRaster::DrawBlockRow(QPainter& painter, const TRect& r, int32_t y, int32_t originX, int32_t originY) {
    const uint8_t zoom = zoomIndex_;
    int32_t rowEnd = r.Bottom + 1;
    for (int32_t x = r.Left; x <= r.Right;) {
        const TRect b = wholeImage_ ? TRect{0, 0, width_ - 1, height_ - 1} : BlockRectAt({x, y});
        TPiece p{x, y, std::min(b.Right, r.Right) + 1, std::min(b.Bottom, r.Bottom) + 1, 0, 0, 0, 0};
        ZoomSpan(p.Left, p.Right, p.Right == r.Right + 1, zoom, originX, p.DestLeft, p.DestRight);
        ZoomSpan(p.Top, p.Bottom, p.Bottom == r.Bottom + 1, zoom, originY, p.DestTop, p.DestBottom);
        rowEnd = p.Bottom;
        x = p.Right;
        if (p.DestWidth() <= 0 || p.DestHeight() <= 0) continue;
        // The block's pixels inside the image.
        const TPoint limit{std::min(b.Right + 1, width_), std::min(b.Bottom + 1, height_)};
        TDIB& bitmap = wholeImage_ ? blocks_.First().Bitmap : GetBlock({p.Left, p.Top}).Bitmap;
        DrawFromBlock(painter, p, bitmap, {b.Left, b.Top}, limit, zoom, originX, originY);
    }
    return rowEnd;
}

int32_t TRaster::DrawCachedRow(QPainter& painter, const TRect& r, int32_t y, int32_t originX, int32_t originY,
                               TDrawSession& session) {
    // Cells of a row share their rows, so the row's tiles are copied side by
    // side into one strip and the strip is drawn at once: one painter call
    // per row instead of one per tile (at 1/16 a tile is only 16 x 16).
    const uint8_t zoom = zoomIndex_;
    const int32_t rowEnd = std::min(TileCellRectAt({r.Left, y}).Bottom, r.Bottom) + 1;
    int64_t top = 0, bottom = 0, left = 0, right = 0;
    ZoomSpan(y, rowEnd, rowEnd == r.Bottom + 1, zoom, originY, top, bottom);
    ZoomSpan(r.Left, r.Right + 1, true, zoom, originX, left, right);
    if (bottom <= top || right <= left) return rowEnd;
    QImage strip(static_cast<int>(right - left), static_cast<int>(bottom - top), QImage::Format_RGB32);
    // Qt answers a failed allocation with a null image, whose bits are null.
    if (strip.isNull()) throw std::bad_alloc();
    strip.fill(Qt::black);
    uchar* stripBits = strip.bits();
    const qsizetype stripStride = strip.bytesPerLine();
    // Pieces whose tiles are missing when the time is up stay black.
    for (int32_t x = r.Left; x <= r.Right;) {
        const TRect b = TileCellRectAt({x, y});
        const int32_t pieceEnd = std::min(b.Right, r.Right) + 1;
        int64_t from = 0, to = 0;
        ZoomSpan(x, pieceEnd, pieceEnd == r.Right + 1, zoom, originX, from, to);
        x = pieceEnd;
        if (to <= from) continue;
        TDIB* tile = ViewTile(b, session);
        if (!tile) {
            session.Complete = false;
            session.UndrawnTop = std::min(session.UndrawnTop, top);
            continue;
        }
        // The tile's pixel (0, 0) lies at the cell's zoomed corner; never
        // read past the tile.
        const int64_t tx = from - originX - ZoomFloor(b.Left, zoom);
        const int64_t ty = top - originY - ZoomFloor(b.Top, zoom);
        const int64_t w = std::min<int64_t>(to - from, tile->Width() - tx);
        const int64_t h = std::min<int64_t>(bottom - top, tile->Height() - ty);
        if (w <= 0 || h <= 0) continue;
        const uint8_t* row = tile->ScanLineReadOnly(static_cast<int32_t>(ty)) + tx * 3;
        for (int64_t j = 0; j < h; ++j, row += tile->RowStep())
            CopyBgrToRgb32(row, reinterpret_cast<uint32_t*>(stripBits + j * stripStride) + (from - left), w);
    }
    painter.drawImage(QPointF(static_cast<qreal>(left), static_cast<qreal>(top)), strip);
    return rowEnd;
}

TRect TRaster::TileCellRectAt(const TPoint& p) const {
    return wholeImage_ ? TReducedImages::CellRectAt(p) : ViewCellRectAt(p);
}

TDIB* TRaster::ViewTile(const TRect& b, TDrawSession& session) {
    const uint8_t zoom = zoomIndex_;
    TDIB* tile = wholeImage_ ? reduced_.Find(zoom, b, width_, height_) : FindViewTile(zoom, b);
    if (tile) return tile;
    if (!session.MayMake) return nullptr;
    if (wholeImage_)
        tile = reduced_.Make(zoom, b, blocks_.First().Bitmap, width_, height_);
    else if (UsesPyramid())
        tile = MakeViewTileFromPyramid(b, session.Scratch);
    if (!tile && !wholeImage_) tile = MakeViewTileFromBlocks(b);
    if (!tile) RaiseError(MessageText(msgViewCacheError));
    session.Made = true;
    return tile;
}

TDIB* TRaster::MakeViewTileFromBlocks(const TRect& b) {
    // Zooming out step by step reuses the previous level's tiles.
    const uint8_t zoom = zoomIndex_;
    const auto finerZoom = static_cast<uint8_t>(zoom + 1);
    if (finerZoom < kViewCacheLevels) {
        if (TDIB* finer = FindViewTile(finerZoom, b)) {
            const int32_t left = static_cast<int32_t>(ZoomFloor(b.Left, finerZoom));
            const int32_t top = static_cast<int32_t>(ZoomFloor(b.Top, finerZoom));
            const TRect source{left, top, left + finer->Width() - 1, top + finer->Height() - 1};
            return FillViewCache(finerZoom, zoom, *finer, b, source);
        }
    }
    if (b.Left < 0 || b.Top < 0 || b.Left >= width_ || b.Top >= height_) return nullptr;
    // A TIFF tile not in the block cache is decoded for its view tiles
    // alone, as grey or B, G, R bytes: a quarter of the block's 32-bit
    // pixels to make and to average, and the cache keeps its blocks.
    TRasterBlock* cached = nullptr;
    if (fileType_ == ftTiff && tiled_ && !FindBlock({b.Left, b.Top}, cached)) {
        if (TTiffTileRows* reader = TiffTileReader()) {
            TDIB samples;
            reader->ReadTileBmp(b.Left, b.Top, samples);
            return FillViewCache(kZoomIndex1To1, zoom, samples, b, b);
        }
    }
    const TRect block = BlockRectAt({b.Left, b.Top});
    if (block.Left == b.Left && block.Top == b.Top && block.Bottom >= std::min(b.Bottom, height_ - 1))
        return FillViewCache(kZoomIndex1To1, zoom, GetBlock({b.Left, b.Top}).Bitmap, b, b);
    // A cell over two bands.
    TDIB rows;
    GatherCellRows(b, rows);
    return FillViewCache(kZoomIndex1To1, zoom, rows, b, TRect{b.Left, b.Top, b.Right, b.Top + rows.Height() - 1});
}

void TRaster::GatherCellRows(const TRect& b, TDIB& rows) {
    const int32_t bottom = std::min(b.Bottom, height_ - 1);
    SizeBmpBitmap(rows, width_, bottom - b.Top + 1);
    for (int32_t y = b.Top; y <= bottom;) {
        TRasterBlock& block = GetBlock({b.Left, y});
        const int32_t last = std::min(block.Rect.Bottom, bottom);
        const size_t bytes = static_cast<size_t>(rows.RowSize());
        for (; y <= last; ++y)
            std::memcpy(rows.ScanLine(y - b.Top), block.Bitmap.ScanLineReadOnly(y - block.Rect.Top), bytes);
    }
}
