// Crop: the image cut in place to a rectangle (inclusive). With background,
// the parts of the rectangle outside the image take the background colour
// (white when IsWhiteBackGrnd is on, else black); without, the rectangle is
// first limited to the image and handed back limited.
//
// The result is built in a temporary raster (RasterImageResult.cpp): in
// memory with one copy, or through work copies in bands of this raster's
// RowsPerBlock rows, each written into the result's file with one write.
// The crop of a rotation whose pixels are still to come only narrows the
// window of the rotated image that is to be rendered (PendingRotation.h):
// pixels outside the crop are never computed, and the crop's pixels are
// rendered once, when they are needed.
#include "raster/Raster.h"

#include "core/Helpers.h"
#include "core/MessageTable.h"
#include "core/Settings.h"
#include "platform/MessagePump.h"
#include "raster/dib/DIBBlit.h"
#include "raster/PendingRotation.h"
#include "raster/RasterIoMessages.h"
#include "raster/RasterMessages.h"
#include "raster/Stream.h"

#include <algorithm>
#include <cstring>

namespace {

TRect Intersection(const TRect& a, const TRect& b) {
    return TRect{std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
                 std::min(a.Bottom, b.Bottom)};
}

bool IsEmpty(const TRect& r) { return r.Right < r.Left || r.Bottom < r.Top; }

void Fill(TDIB& bitmap, uint8_t byte) {
    if (!bitmap.GetEmpty()) std::memset(bitmap.PBits(), byte, static_cast<size_t>(bitmap.Size()));
}

}  // namespace

void TRaster::Crop(TRect& r, bool addBackground) {
    RefuseChangeWhileLoading();
    if (readOnly_ || (!wholeImage_ && !workCopy_)) RaiseError(MessageText(msgRasterChangeForbidden));
    const TRect whole{0, 0, width_ - 1, height_ - 1};
    if (r == whole) return;
    // Inclusive: a rectangle of one row or one column is a valid crop; only
    // an inverted one is empty.
    if (IsEmpty(r)) RaiseError(MessageText(msgBadCropRect));
    const TRect inside = Intersection(r, whole);
    if (!addBackground) {
        if (IsEmpty(inside)) RaiseError(MessageText(msgBadCropRect));
        r = inside;
        if (r == whole) return;
    }
    const int64_t w = int64_t{r.Right} - r.Left + 1, h = int64_t{r.Bottom} - r.Top + 1;
    if (w > kMaxRasterSide || h > kMaxRasterSide) RaiseError(MessageText(msgBadImageSize));
    const uint8_t background = IsWhiteBackGrnd ? 255 : 0;
    std::unique_ptr<TRaster> result = MakeResultRaster(static_cast<int32_t>(w), static_cast<int32_t>(h));

    if (wholeImage_) {
        TDIB& dest = result->blocks_.First().Bitmap;
        if (inside != r) Fill(dest, background);
        // A rectangle wholly outside the image is all background.
        if (!IsEmpty(inside))
            DIBBitBlt(dest, inside.Left - r.Left, inside.Top - r.Top, inside.Right - inside.Left + 1,
                      inside.Bottom - inside.Top + 1, blocks_.First().Bitmap, inside.Left, inside.Top);
    } else if (pending_ && !pending_->Cropped()) {
        std::unique_ptr<TPendingRotation> pending = std::move(pending_);
        pending->CropTo(r, background);
        pending->Target.reset();  // the rotation's work copy, never filled, goes
        AdoptResult(*result);
        pending->Target = std::move(bmpStream_);
        pending_ = std::move(pending);
        return;
    } else {
        TDIB band, piece;
        for (int32_t y = r.Bottom; y >= r.Top;) {
            const int32_t rows = std::min(rowsPerBlock_, y - r.Top + 1);
            const TRect bandRect{r.Left, y - rows + 1, r.Right, y};
            SizeBmpBitmap(band, static_cast<int32_t>(w), rows);
            Fill(band, background);
            const TRect part = Intersection(bandRect, inside);
            if (part == bandRect) {
                CopyRectTo(bandRect, band);
            } else if (!IsEmpty(part)) {
                const int32_t pw = part.Right - part.Left + 1, ph = part.Bottom - part.Top + 1;
                SizeBmpBitmap(piece, pw, ph);
                CopyRectTo(part, piece);
                DIBBitBlt(band, part.Left - r.Left, part.Top - bandRect.Top, pw, ph, piece, 0, 0);
            }
            // The result's rows are bottom-up and padded like the band's.
            result->bmpStream_->SetPosition(result->dataOffset_ + int64_t{r.Bottom - y} * result->stride_);
            result->bmpStream_->WriteBuffer(band.PBits(), band.Size());
            y -= rows;
            PumpMessages();
        }
    }
    AdoptResult(*result);
}
