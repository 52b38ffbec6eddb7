#include "raster/RotationRender.h"

#include "platform/MessagePump.h"
#include "raster/RotationKernel.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Target rows per run (a run is one box of source rows per strip) and
// target columns per strip.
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

// Fills columns from..to (inclusive, window columns) of a row with `byte`.
void FillColumns(uint8_t* row, int bpp, int64_t from, int64_t to, uint8_t byte) {
    if (to >= from) std::memset(row + from * bpp, byte, static_cast<size_t>((to - from + 1) * bpp));
}

}  // namespace

void RenderRotatedRows(const TRotationPixels& rotation, TPixelSource& src, const TRect& window,
                       uint8_t outsideByte, int32_t top, int32_t bottom, TPixelTarget& dst) {
    const TRotationTransform& t = rotation.Transform;
    const int bpp = dst.BytesPerPixel();
    const TRect image{0, 0, t.TargetWidth() - 1, t.TargetHeight() - 1};
    const TRect inner{std::max(window.Left, image.Left), std::max(window.Top, image.Top),
                      std::min(window.Right, image.Right), std::min(window.Bottom, image.Bottom)};
    const bool innerEmpty = inner.Right < inner.Left || inner.Bottom < inner.Top;
    const int64_t lastColumn = int64_t{window.Right} - window.Left;

    // What lies outside the rotated image.
    if (window.Left < image.Left || window.Top < image.Top || window.Right > image.Right ||
        window.Bottom > image.Bottom)
        for (int32_t y = top; y <= bottom; ++y) {
            const int64_t rotatedY = int64_t{y} + window.Top;
            uint8_t* row = dst.Row(y);
            if (innerEmpty || rotatedY < inner.Top || rotatedY > inner.Bottom) {
                FillColumns(row, bpp, 0, lastColumn, outsideByte);
                continue;
            }
            FillColumns(row, bpp, 0, int64_t{inner.Left} - window.Left - 1, outsideByte);
            FillColumns(row, bpp, int64_t{inner.Right} - window.Left + 1, lastColumn, outsideByte);
        }
    if (innerEmpty) return;

    // The rotated rows of top..bottom that lie inside the rotated image.
    const int32_t y0 = static_cast<int32_t>(std::max<int64_t>(int64_t{top} + window.Top, inner.Top));
    const int32_t y1 = static_cast<int32_t>(std::min<int64_t>(int64_t{bottom} + window.Top, inner.Bottom));
    const TSegmentRenderer render = PickSegmentRenderer(src.BytesPerPixel(), bpp, rotation.Smooth);
    for (int32_t runBottom = y1; runBottom >= y0; runBottom -= kRunRows) {
        const int32_t runTop = std::max(y0, runBottom - kRunRows + 1);
        for (int32_t right = inner.Right; right >= inner.Left; right -= kStripColumns) {
            const int32_t left = std::max(inner.Left, right - kStripColumns + 1);
            src.Load(Footprint(t, left, runTop, right, runBottom));
            for (int32_t y = runBottom; y >= runTop; --y) {
                uint8_t* first = dst.Row(y - window.Top) + (int64_t{left} - window.Left) * bpp;
                render(t, src, first, y, left, right, rotation.Background);
                if (left == inner.Left) PumpMessages();  // the row is complete
            }
        }
    }
}
