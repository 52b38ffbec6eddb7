// An image held whole drawn at a reducing zoom from its reduced copy at
// that zoom (raster/ReducedImages.h): the copy's pixel (i, j) is what the
// painter pixel at the image's zoomed position (i, j) shows, so the part of
// R is copied 1:1, at the same positions as drawing from the image puts it.
#include "raster/Raster.h"

#include "raster/BgrToRgb32.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <new>

bool TRaster::DrawFromReducedImage(QPainter& painter, const TRect& r, int32_t originX, int32_t originY) {
    const uint8_t zoom = zoomIndex_;
    TDIB* copy = reduced_.Make(zoom, blocks_.First().Bitmap, width_, height_);
    if (!copy) return false;
    // The zoomed pixels R reaches into, the last one too.
    const int64_t left = ZoomFloor(r.Left, zoom), top = ZoomFloor(r.Top, zoom);
    const int64_t right = std::min<int64_t>(ZoomCeil(int64_t{r.Right} + 1, zoom), copy->Width());
    const int64_t bottom = std::min<int64_t>(ZoomCeil(int64_t{r.Bottom} + 1, zoom), copy->Height());
    if (right <= left || bottom <= top) return true;
    QImage strip(static_cast<int>(right - left), static_cast<int>(bottom - top), QImage::Format_RGB32);
    // Qt answers a failed allocation with a null image, whose bits are null.
    if (strip.isNull()) throw std::bad_alloc();
    for (int64_t j = top; j < bottom; ++j)
        CopyBgrToRgb32(copy->ScanLineReadOnly(static_cast<int32_t>(j)) + left * 3,
                       reinterpret_cast<uint32_t*>(strip.scanLine(static_cast<int>(j - top))), right - left);
    painter.drawImage(QPointF(static_cast<qreal>(originX + left), static_cast<qreal>(originY + top)), strip);
    return true;
}
