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
// strip of columns) and the target written a run of rows at a time, so that
// memory stays bounded and no block is read twice per row, whatever the angle.
#include "raster/Raster.h"

#include "core/Helpers.h"
#include "core/MessageTable.h"
#include "platform/MessagePump.h"
#include "raster/PixelWindow.h"
#include "raster/RasterMessages.h"
#include "raster/RotationTransform.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <emmintrin.h>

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

// Round half to even of a Single: the processor's conversion in its
// default rounding mode (what lrintf does, without the library call).
inline int32_t RoundHalfEven(float f) { return _mm_cvt_ss2si(_mm_set_ss(f)); }

// Bytes 0..3 at p (blue, green, red and one more) as four float lanes.
inline __m128 BgrLanes(const uint8_t* p) {
    int32_t bytes;
    std::memcpy(&bytes, p, 4);
    const __m128i zero = _mm_setzero_si128();
    const __m128i b = _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(bytes), zero), zero);
    return _mm_cvtepi32_ps(b);
}

// The source pixel value, as GetPixel gives it (0 outside the image).
template <int Bpp>
inline uint32_t Fetch(const TPixelSource& src, int32_t x, int32_t y) {
    if (x < 0 || y < 0 || x >= src.Width() || y >= src.Height()) return 0;
    if (!src.InBox(x, y)) return src.Pixel(x, y);
    return PixelValue(src.At(x, y), Bpp);
}

// One strip of one target row: columns x1 down to x0.
template <int SrcBpp, int DstBpp, bool Smooth>
void RenderRow(const TRotationTransform& t, const TPixelSource& src, uint8_t* dst, int32_t y, int32_t x0, int32_t x1,
               uint32_t background) {
    const float ty = t.RowTy(y);
    const float width = static_cast<float>(src.Width());
    const float height = static_cast<float>(src.Height());
    for (int32_t x = x1; x >= x0; --x) {
        float u, v;
        t.SourceOfRow(t.ColumnTx(x), ty, u, v);
        uint32_t colour = background;
        if (u >= 0 && u < width && v >= 0 && v < height) {
            if constexpr (!Smooth) {
                colour = Fetch<SrcBpp>(src, RoundHalfEven(u), RoundHalfEven(v));
            } else {
                const int32_t iu = static_cast<int32_t>(u), iv = static_cast<int32_t>(v);  // Trunc
                const int32_t cu = iu + (u > static_cast<float>(iu)), cv = iv + (v > static_cast<float>(iv));  // Ceil
                const float fx = u - static_cast<float>(iu), fy = v - static_cast<float>(iv);
                const float gx = 1 - fx, gy = 1 - fy;
                const float w[4] = {(gx + gy) / 4, (fx + gy) / 4, (fx + fy) / 4, (gx + fy) / 4};
                // Red, green and blue are summed as Singles in the order of
                // the four samples, one SSE lane each (the very operations of
                // three scalar sums), then rounded half to even.
                __m128 sum = _mm_setzero_ps();
                bool bgr = false;  // lanes hold B, G, R instead of R, G, B
                // 24 and 32 bits with the four samples (and, at 24 bits, the
                // byte after them) in the loaded box: four-byte loads.
                if (SrcBpp != 1 && iv >= src.Box().Top && cv <= src.Box().Bottom && iu >= src.Box().Left &&
                    cu + (SrcBpp == 3 ? 1 : 0) <= src.Box().Right) {
                    const uint8_t* p00 = src.At(iu, iv);
                    const uint8_t* p01 = src.At(iu, cv);
                    const int64_t dx = int64_t{cu - iu} * SrcBpp;
                    const uint8_t* q[4] = {p00, p00 + dx, p01 + dx, p01};
                    for (int k = 0; k < 4; ++k) sum = _mm_add_ps(sum, _mm_mul_ps(BgrLanes(q[k]), _mm_set1_ps(w[k])));
                    bgr = true;
                } else {
                    const uint32_t p[4] = {Fetch<SrcBpp>(src, iu, iv), Fetch<SrcBpp>(src, cu, iv),
                                           Fetch<SrcBpp>(src, cu, cv), Fetch<SrcBpp>(src, iu, cv)};
                    for (int k = 0; k < 4; ++k) {
                        const __m128i c = _mm_setr_epi32(static_cast<int>(p[k] & 0xFF),
                                                         static_cast<int>((p[k] >> 8) & 0xFF),
                                                         static_cast<int>((p[k] >> 16) & 0xFF), 0);
                        sum = _mm_add_ps(sum, _mm_mul_ps(_mm_cvtepi32_ps(c), _mm_set1_ps(w[k])));
                    }
                }
                alignas(16) int32_t rgb[4];
                _mm_store_si128(reinterpret_cast<__m128i*>(rgb), _mm_cvtps_epi32(sum));
                const int red = bgr ? 2 : 0, blue = bgr ? 0 : 2;
                colour = static_cast<uint32_t>(rgb[red]) | static_cast<uint32_t>(rgb[1]) << 8 |
                         static_cast<uint32_t>(rgb[blue]) << 16;
            }
        }
        StorePixel(dst + int64_t{x} * DstBpp, DstBpp, colour);
    }
}

using TRowRenderer = void (*)(const TRotationTransform&, const TPixelSource&, uint8_t*, int32_t, int32_t, int32_t,
                              uint32_t);

template <int SrcBpp, int DstBpp>
TRowRenderer PickSmooth(bool smooth) {
    return smooth ? &RenderRow<SrcBpp, DstBpp, true> : &RenderRow<SrcBpp, DstBpp, false>;
}

template <int SrcBpp>
TRowRenderer PickTarget(int dstBpp, bool smooth) {
    switch (dstBpp) {
        case 1: return PickSmooth<SrcBpp, 1>(smooth);
        case 3: return PickSmooth<SrcBpp, 3>(smooth);
        default: return PickSmooth<SrcBpp, 4>(smooth);
    }
}

TRowRenderer PickRenderer(int srcBpp, int dstBpp, bool smooth) {
    switch (srcBpp) {
        case 1: return PickTarget<1>(dstBpp, smooth);
        case 3: return PickTarget<3>(dstBpp, smooth);
        default: return PickTarget<4>(dstBpp, smooth);
    }
}

// Renders the whole target, a run of rows at a time from the bottom up, each
// run strip by strip from the right, letting the message loop run once per
// target row.
void RenderRotation(const TRotationTransform& t, TPixelSource& src, TPixelTarget& dst, bool smooth,
                    uint32_t background) {
    const TRowRenderer render = PickRenderer(src.BytesPerPixel(), dst.BytesPerPixel(), smooth);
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
