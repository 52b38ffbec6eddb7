// Rotate: the image turned in place about a centre (RotationTransform.h has
// the geometry). Every target pixel takes the source sample at (u, v):
// nearest - the pixel at (Round(u), Round(v)); smooth - four neighbours
// with the weights (gx + gy)/4, (fx + gy)/4, (fx + fy)/4, (gx + fy)/4 (sums,
// not bilinear products; fx = Frac(u), gx = 1 - fx, likewise for v).
// Target pixels whose (u, v) falls outside the image take the background.
// Round is half to even.
//
// The result is built in a temporary raster (RasterImageResult.cpp). An
// image held whole is rotated at once (RotationRender.h renders the rows,
// RotationKernel.h computes the pixels). On work copies the pixels are
// rendered when something needs them (PendingRotation.h): the result's work
// copy is made, named and locked at once, and every check and failure that
// can be known before a pixel is computed happens here.
#include "raster/Raster.h"

#include "core/Helpers.h"
#include "core/MessageTable.h"
#include "raster/PendingRotation.h"
#include "raster/PixelWindow.h"
#include "raster/RasterMessages.h"
#include "raster/RotationRender.h"
#include "raster/RotationTransform.h"
#include "raster/Stream.h"

#include <algorithm>

namespace {

// Rows per write when a rotation is rendered into a work copy.
constexpr int32_t kWriteRows = 128;

}  // namespace

void TRaster::Rotate(TColor color, const TPoint& center, float angle, bool expand, bool smooth) {
    RefuseChangeWhileLoading();
    if (readOnly_ || (!wholeImage_ && !workCopy_)) RaiseError(MessageText(msgRasterChangeForbidden));
    // The image to be rotated is the one the work copy holds.
    FlushBlocks();
    const TRotationTransform transform(center, angle, width_, height_, expand);
    // Blending the indices of a colour table means nothing: palette images
    // take the nearest pixel (grey ramps blend as greys).
    if (bitCount_ <= 8 && !IsGreyColorTable(ImageColorTable(), 1 << bitCount_)) smooth = false;
    std::unique_ptr<TRaster> result = MakeResultRaster(transform.TargetWidth(), transform.TargetHeight());

    if (wholeImage_) {
        TPixelSource source(blocks_.First().Bitmap);
        TPixelTarget target(result->blocks_.First().Bitmap);
        const TRect all{0, 0, transform.TargetWidth() - 1, transform.TargetHeight() - 1};
        RenderRotatedRows(TRotationPixels{transform, smooth, color}, source, all, 0, 0, all.Bottom, target);
        AdoptResult(*result);
        return;
    }
    // This image's work copy is kept for the rendering; the result's work
    // copy becomes this raster's, its pixels still to come.
    auto pending = std::make_unique<TPendingRotation>(std::move(workFile_), std::move(bmpStream_),
                                                      TBmpRows{nullptr, dataOffset_, stride_}, width_, height_,
                                                      bitCount_, transform, smooth, color);
    AdoptResult(*result);
    pending->Target = std::move(bmpStream_);
    pending_ = std::move(pending);
}

void TRaster::ApplyPendingRotation() {
    if (!pending_) return;
    // Held here while it renders: a message handler that reads the raster
    // meanwhile finds neither the rotation nor a stream, and fails instead
    // of rendering it a second time.
    std::unique_ptr<TPendingRotation> pending = std::move(pending_);
    try {
        TPixelTarget target(TBmpRows{pending->Target.get(), dataOffset_, stride_}, width_, height_, bitCount_);
        for (int32_t bottom = height_ - 1; bottom >= 0; bottom -= kWriteRows) {
            const int32_t top = std::max(0, bottom - kWriteRows + 1);
            target.Begin(top, bottom);
            pending->Render(top, bottom, target);
            target.End();
        }
    } catch (...) {
        pending_ = std::move(pending);  // still to come
        throw;
    }
    // The work copy holds the image: it is read as usual from now on, and
    // the image before the rotation goes.
    bmpStream_ = std::move(pending->Target);
}
