// Rotate: the image turned in place about a centre (RotationTransform.h has
// the geometry). Every target pixel takes the source sample at (u, v):
// nearest - the pixel at (Round(u), Round(v)); smooth - four neighbours
// with the weights (gx + gy)/4, (fx + gy)/4, (fx + fy)/4, (gx + fy)/4 (sums,
// not bilinear products; fx = Frac(u), gx = 1 - fx, likewise for v).
// Target pixels whose (u, v) falls outside the image take the background.
// Round is half to even.
//
// The result is built in a temporary raster (RasterImageResult.cpp). The
// source is read in boxes (the footprint of a run of target rows times a
// strip of columns, copied close together: PixelWindow.h) and the target
// written a run of rows at a time, so that memory stays bounded and no block
// is read twice per row, whatever the angle. The pixels themselves are
// computed by RotationKernel.h.
#include "raster/Raster.h"

#include "core/Helpers.h"
#include "core/MessageTable.h"
#include "platform/MessagePump.h"
#include "raster/PixelWindow.h"
#include "raster/RasterMessages.h"
#include "raster/RotationKernel.h"
#include "raster/RotationTransform.h"

#include <algorithm>
#include <cmath>

namespace {

// Target rows per run (whole multiples of nothing in particular: the run is
// one write into the result's work copy) and target columns per strip.
constexpr int32_t kRunRows = 128;
constexpr int32_t kStripColumns = 1024;

// The source rectangle the target rectangle (x0..x1, y0..y1) samples from,
// with a margin for rounding and for the neighbours of smooth sampling.
TRect Footprint(const TRotationTransform& t, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    float minU = 1e30f, maxU = -1e30f, minV = 1e30f, maxV = -1e30f;
    for (int32_t y : {y0, y1})
        for (int32_t x : {x0, x1}) {
            float u, v;
            t.SourceOf(x, y, u, v);
            minU = std::min(minU, u), maxU = std::max(maxU, u);
            minV = std::min(minV, v), maxV = std::max(maxV, v);
        }
    auto clampInt = [](float f) { return static_cast<int32_t>(std::max(-2e9f, std::min(2e9f, f))); };
    return TRect{clampInt(std::floor(minU)) - 2, clampInt(std::floor(minV)) - 2, clampInt(std::ceil(maxU)) + 2,
                 clampInt(std::ceil(maxV)) + 2};
}

// Renders the whole target, a run of rows at a time from the bottom up, each
// run strip by strip from the right, letting the message loop run once per
// target row.
void RenderRotation(const TRotationTransform& t, TPixelSource& src, TPixelTarget& dst, bool smooth,
                    uint32_t background) {
    const TSegmentRenderer render = PickSegmentRenderer(src.BytesPerPixel(), dst.BytesPerPixel(), smooth);
    for (int32_t bottom = t.TargetHeight() - 1; bottom >= 0; bottom -= kRunRows) {
        const int32_t top = std::max(0, bottom - kRunRows + 1);
        dst.Begin(top, bottom);
        for (int32_t right = t.TargetWidth() - 1; right >= 0; right -= kStripColumns) {
            const int32_t left = std::max(0, right - kStripColumns + 1);
            src.Load(Footprint(t, left, top, right, bottom));
            for (int32_t y = bottom; y >= top; --y) {
                render(t, src, dst.Row(y), y, left, right, background);
                if (left == 0) PumpMessages();  // the row is complete
            }
        }
        dst.End();
    }
}

}  // namespace

void TRaster::Rotate(TColor color, const TPoint& center, float angle, bool expand, bool smooth) {
    if (readOnly_ || (!wholeImage_ && !workCopy_)) RaiseError(MessageText(msgRasterChangeForbidden));
    const TRotationTransform transform(center, angle, width_, height_, expand);
    // Blending the indices of a colour table means nothing: palette images
    // take the nearest pixel (grey ramps blend as greys).
    if (bitCount_ <= 8 && !IsGreyColorTable(ImageColorTable(), 1 << bitCount_)) smooth = false;
    std::unique_ptr<TRaster> result = MakeResultRaster(transform.TargetWidth(), transform.TargetHeight());

    if (wholeImage_) {
        TPixelSource source(blocks_.First().Bitmap);
        TPixelTarget target(result->blocks_.First().Bitmap);
        RenderRotation(transform, source, target, smooth, color);
    } else {
        // The work copy must hold every change before it is read directly.
        FlushBlocks();
        TPixelSource source(TBmpRows{bmpStream_.get(), dataOffset_, stride_}, width_, height_, bitCount_,
                            [this](int32_t x, int32_t y) { return GetPixel(x, y); });
        TPixelTarget target(TBmpRows{result->bmpStream_.get(), result->dataOffset_, result->stride_},
                            result->width_, result->height_, result->bitCount_);
        RenderRotation(transform, source, target, smooth, color);
    }
    AdoptResult(*result);
}
