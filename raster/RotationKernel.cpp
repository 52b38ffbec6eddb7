#include "raster/RotationKernel.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <immintrin.h>

namespace {

// Round half to even of a Single: the processor's conversion in its
// default rounding mode (what lrintf does, without the library call).
inline int32_t RoundHalfEven(float f) { return _mm_cvt_ss2si(_mm_set_ss(f)); }

// The source pixel value, as GetPixel gives it (0 outside the image).
template <int Bpp>
inline uint32_t Fetch(const TPixelSource& src, int32_t x, int32_t y) {
    if (x < 0 || y < 0 || x >= src.Width() || y >= src.Height()) return 0;
    if (!src.InBox(x, y)) return src.Pixel(x, y);
    return PixelValue(src.At(x, y), Bpp);
}

// One target pixel whose sample position is (u, v). The source and the
// target may differ in bytes per pixel (an image held whole from a TIFF has
// 32-bit pixels, its result the file's bit count).
template <int SrcBpp, int DstBpp, bool Smooth>
inline void RenderPixel(const TPixelSource& src, float u, float v, uint8_t* dst, uint32_t background) {
    uint32_t colour = background;
    if (u >= 0 && u < static_cast<float>(src.Width()) && v >= 0 && v < static_cast<float>(src.Height())) {
        if constexpr (!Smooth) {
            colour = Fetch<SrcBpp>(src, RoundHalfEven(u), RoundHalfEven(v));
        } else {
            const int32_t iu = static_cast<int32_t>(u), iv = static_cast<int32_t>(v);                      // Trunc
            const int32_t cu = iu + (u > static_cast<float>(iu)), cv = iv + (v > static_cast<float>(iv));  // Ceil
            const float fx = u - static_cast<float>(iu), fy = v - static_cast<float>(iv);
            const float gx = 1 - fx, gy = 1 - fy;
            const float w[4] = {(gx + gy) / 4, (fx + gy) / 4, (fx + fy) / 4, (gx + fy) / 4};
            const uint32_t p[4] = {Fetch<SrcBpp>(src, iu, iv), Fetch<SrcBpp>(src, cu, iv),
                                   Fetch<SrcBpp>(src, cu, cv), Fetch<SrcBpp>(src, iu, cv)};
            // Red, green and blue (bytes 0, 1, 2 of the value), each summed
            // as a Single in the order of the four samples.
            colour = 0;
            for (int c = 0; c < 3; ++c) {
                float sum = 0;
                for (int k = 0; k < 4; ++k) sum += static_cast<float>((p[k] >> (8 * c)) & 0xFF) * w[k];
                colour |= static_cast<uint32_t>(RoundHalfEven(sum)) << (8 * c);
            }
        }
    }
    StorePixel(dst, DstBpp, colour);
}

// The segment's sample positions: target column x samples
// u = (tx·c − ty·s) / 2 + Cx, v = (tx·s + ty·c) / 2 + Cy with tx = 2·(x − Ox)
// (RotationTransform.h); ty·s and ty·c are the row's constants.
struct TRowPlace {
    double Cos, Sin, TySin, TyCos, Cx, Cy;
    int64_t Ox;
};

TRowPlace PlaceOfRow(const TRotationTransform& t, int32_t y) {
    const double ty = t.RowTy(y);
    return TRowPlace{t.Cos(),
                     t.Sin(),
                     ty * t.Sin(),
                     ty * t.Cos(),
                     double(t.Center().X),
                     double(t.Center().Y),
                     int64_t{t.OffsetX()} + t.Center().X};
}

template <int SrcBpp, int DstBpp, bool Smooth>
void RenderScalar(const TRotationTransform& t, const TPixelSource& src, uint8_t* first, int32_t y, int32_t x0,
                  int32_t x1, uint32_t background) {
    const float ty = t.RowTy(y);
    for (int32_t x = x0; x <= x1; ++x) {
        float u, v;
        t.SourceOfRow(t.ColumnTx(x), ty, u, v);
        RenderPixel<SrcBpp, DstBpp, Smooth>(src, u, v, first + int64_t{x - x0} * DstBpp, background);
    }
}

// ---- Eight pixels at a time (AVX2) --------------------------------------

#define AVX2_FUNCTION __attribute__((target("avx2")))

// The samples of a group stay where four-byte gathers may read: inside the
// loaded box, with the three bytes after a pixel still in its row.
struct TGatherBox {
    __m256i Left, Top, Right, Bottom;  // Right: the last column a gather may start at
};

template <int Bpp>
AVX2_FUNCTION TGatherBox GatherBoxOf(const TPixelSource& src) {
    const TRect& b = src.Box();
    return TGatherBox{_mm256_set1_epi32(b.Left), _mm256_set1_epi32(b.Top),
                      _mm256_set1_epi32(b.Right - (Bpp == 4 ? 0 : Bpp == 3 ? 1 : 3)), _mm256_set1_epi32(b.Bottom)};
}

// Some lane of (x, y) lies outside the gather box.
AVX2_FUNCTION inline bool OutsideBox(const TGatherBox& box, __m256i x0, __m256i y0, __m256i x1, __m256i y1) {
    const __m256i out =
        _mm256_or_si256(_mm256_or_si256(_mm256_cmpgt_epi32(box.Left, x0), _mm256_cmpgt_epi32(box.Top, y0)),
                        _mm256_or_si256(_mm256_cmpgt_epi32(x1, box.Right), _mm256_cmpgt_epi32(y1, box.Bottom)));
    return !_mm256_testz_si256(out, out);
}

// Byte offsets of the pixels (x, y) from pixel (x of lane 0, y of lane 0).
template <int Bpp>
AVX2_FUNCTION inline __m256i OffsetsFromLane0(__m256i x, __m256i y, __m256i rowStep) {
    const __m256i dx = _mm256_sub_epi32(x, _mm256_broadcastd_epi32(_mm256_castsi256_si128(x)));
    const __m256i dy = _mm256_sub_epi32(y, _mm256_broadcastd_epi32(_mm256_castsi256_si128(y)));
    return _mm256_add_epi32(_mm256_mullo_epi32(dy, rowStep), _mm256_mullo_epi32(dx, _mm256_set1_epi32(Bpp)));
}

AVX2_FUNCTION inline int32_t Lane0(__m256i v) { return _mm256_cvtsi256_si32(v); }

AVX2_FUNCTION inline __m256i Gather(const uint8_t* base, __m256i offsets) {
    return _mm256_i32gather_epi32(reinterpret_cast<const int*>(base), offsets, 1);
}

// Byte `shift / 8` of every lane, as a Single.
AVX2_FUNCTION inline __m256 Channel(__m256i pixels, int shift) {
    return _mm256_cvtepi32_ps(_mm256_and_si256(_mm256_srli_epi32(pixels, shift), _mm256_set1_epi32(0xFF)));
}

// Eight source pixel values in the source's byte order (byte k of a lane is
// byte k of the pixel, or the sum made for it) as the target's byte order:
// a target of one byte takes red (the value's low byte); a one-byte source
// pixel is red, with green and blue 0.
template <int SrcBpp, int DstBpp>
AVX2_FUNCTION inline __m256i ToTarget(__m256i values) {
    if constexpr (SrcBpp != 1 && DstBpp == 1) return _mm256_srli_epi32(values, 16);
    if constexpr (SrcBpp == 1 && DstBpp != 1) return _mm256_slli_epi32(values, 16);
    return values;
}

// Stores eight pixels (bytes 0..Bpp-1 of each lane). `roomAfter`: at least
// four more bytes of the row follow and are written later, so a wider store
// may spill into them.
template <int Bpp>
AVX2_FUNCTION inline void StoreGroup(uint8_t* dst, __m256i values, bool roomAfter) {
    if constexpr (Bpp == 4) {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst), values);
    } else if constexpr (Bpp == 3) {
        const __m256i packed = _mm256_shuffle_epi8(
            values, _mm256_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1, 0, 1, 2, 4, 5, 6, 8, 9,
                                     10, 12, 13, 14, -1, -1, -1, -1));
        const __m128i lo = _mm256_castsi256_si128(packed), hi = _mm256_extracti128_si256(packed, 1);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), lo);  // its last 4 bytes are overwritten next
        if (roomAfter) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 12), hi);
        } else {
            _mm_storel_epi64(reinterpret_cast<__m128i*>(dst + 12), hi);
            const int32_t last = _mm_cvtsi128_si32(_mm_srli_si128(hi, 8));
            std::memcpy(dst + 20, &last, 4);
        }
    } else {
        const __m256i packed = _mm256_shuffle_epi8(
            values, _mm256_setr_epi8(0, 4, 8, 12, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 0, 4, 8, 12, -1, -1,
                                     -1, -1, -1, -1, -1, -1, -1, -1, -1, -1));
        const int32_t lo = _mm256_cvtsi256_si32(packed), hi = _mm_cvtsi128_si32(_mm256_extracti128_si256(packed, 1));
        std::memcpy(dst, &lo, 4);
        std::memcpy(dst + 4, &hi, 4);
    }
}

// Eight consecutive source pixels from p on, one per lane, as a gather of
// them would give them (only bytes 0..Bpp-1 of a lane count): at small angles
// the samples of a group mostly are such a run, and loading it is much
// cheaper than gathering it. Reads up to 32 bytes from p (the box keeps
// slack after its last row).
template <int Bpp>
AVX2_FUNCTION inline __m256i LoadRun(const uint8_t* p) {
    if constexpr (Bpp == 4) {
        return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    } else if constexpr (Bpp == 3) {
        const __m256i bytes = _mm256_inserti128_si256(
            _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p))),
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 12)), 1);
        return _mm256_shuffle_epi8(bytes, _mm256_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1, 0, 1,
                                                           2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1));
    } else {
        return _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)));
    }
}

// The lanes hold the columns x0, x0 + 1, ..., x0 + 7 of one row y0.
AVX2_FUNCTION inline bool IsRun(__m256i x, __m256i y) {
    const __m256i x0 = _mm256_broadcastd_epi32(_mm256_castsi256_si128(x));
    const __m256i y0 = _mm256_broadcastd_epi32(_mm256_castsi256_si128(y));
    const __m256i run = _mm256_add_epi32(x0, _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
    const __m256i same = _mm256_and_si256(_mm256_cmpeq_epi32(x, run), _mm256_cmpeq_epi32(y, y0));
    return _mm256_movemask_epi8(same) == -1;
}

// Bilinear by RasterRotate.cpp's summed weights: w0 = (gx + gy)/4 for (Trunc u,
// Trunc v), w1 = (fx + gy)/4 for (Ceil u, Trunc v), w2 = (fx + fy)/4 for
// (Ceil u, Ceil v), w3 = (gx + fy)/4 for (Trunc u, Ceil v). Multiplying by
// 0.25 is dividing by 4 exactly (the sums are never subnormal). False when
// a sample lies outside the gather box.
template <int Bpp>
AVX2_FUNCTION inline bool SmoothGroup(const TPixelSource& src, const TGatherBox& box, __m256i rowStep, __m256 u,
                                      __m256 v, __m256i& values) {
    const __m256i iu = _mm256_cvttps_epi32(u), iv = _mm256_cvttps_epi32(v);  // Trunc (u, v >= 0)
    const __m256 fiu = _mm256_cvtepi32_ps(iu), fiv = _mm256_cvtepi32_ps(iv);
    const __m256i stepU = _mm256_castps_si256(_mm256_cmp_ps(u, fiu, _CMP_GT_OQ));  // -1 where Ceil = Trunc + 1
    const __m256i stepV = _mm256_castps_si256(_mm256_cmp_ps(v, fiv, _CMP_GT_OQ));
    const __m256i cu = _mm256_sub_epi32(iu, stepU), cv = _mm256_sub_epi32(iv, stepV);
    if (OutsideBox(box, iu, iv, cu, cv)) return false;

    const __m256 one = _mm256_set1_ps(1), quarter = _mm256_set1_ps(0.25f);
    const __m256 fx = _mm256_sub_ps(u, fiu), fy = _mm256_sub_ps(v, fiv);
    const __m256 gx = _mm256_sub_ps(one, fx), gy = _mm256_sub_ps(one, fy);
    const __m256 w0 = _mm256_mul_ps(_mm256_add_ps(gx, gy), quarter);
    const __m256 w1 = _mm256_mul_ps(_mm256_add_ps(fx, gy), quarter);
    const __m256 w2 = _mm256_mul_ps(_mm256_add_ps(fx, fy), quarter);
    const __m256 w3 = _mm256_mul_ps(_mm256_add_ps(gx, fy), quarter);

    const uint8_t* base = src.At(Lane0(iu), Lane0(iv));
    __m256i s0, s1, s2, s3;
    // Every sample's neighbours lie right of it and below it (no position
    // is whole), and the samples are a run: four runs of pixels.
    if (_mm256_movemask_epi8(_mm256_and_si256(stepU, stepV)) == -1 && IsRun(iu, iv)) {
        const uint8_t* below = base + src.RowStep();
        s0 = LoadRun<Bpp>(base), s1 = LoadRun<Bpp>(base + Bpp);
        s2 = LoadRun<Bpp>(below + Bpp), s3 = LoadRun<Bpp>(below);
    } else {
        const __m256i off00 = OffsetsFromLane0<Bpp>(iu, iv, rowStep);
        const __m256i du = _mm256_and_si256(stepU, _mm256_set1_epi32(Bpp));
        const __m256i off01 = _mm256_add_epi32(off00, _mm256_and_si256(stepV, rowStep));
        s0 = Gather(base, off00), s1 = Gather(base, _mm256_add_epi32(off00, du));
        s2 = Gather(base, _mm256_add_epi32(off01, du)), s3 = Gather(base, off01);
    }

    // Each byte of the pixels summed as a Single in the order of the four
    // samples, then rounded half to even. The weights add up to 1 within a
    // few ulps, so a sum never reaches 255.5 and the bytes stay apart.
    values = _mm256_setzero_si256();
    for (int shift = 0; shift < (Bpp == 1 ? 8 : 24); shift += 8) {
        __m256 sum = _mm256_mul_ps(Channel(s0, shift), w0);
        sum = _mm256_add_ps(sum, _mm256_mul_ps(Channel(s1, shift), w1));
        sum = _mm256_add_ps(sum, _mm256_mul_ps(Channel(s2, shift), w2));
        sum = _mm256_add_ps(sum, _mm256_mul_ps(Channel(s3, shift), w3));
        values = _mm256_or_si256(values, _mm256_slli_epi32(_mm256_cvtps_epi32(sum), shift));
    }
    return true;
}

// The pixel at (Round u, Round v), half to even as the processor rounds.
template <int Bpp>
AVX2_FUNCTION inline bool NearestGroup(const TPixelSource& src, const TGatherBox& box, __m256i rowStep, __m256 u,
                                       __m256 v, __m256i& values) {
    const __m256i x = _mm256_cvtps_epi32(u), y = _mm256_cvtps_epi32(v);
    if (OutsideBox(box, x, y, x, y)) return false;
    const uint8_t* base = src.At(Lane0(x), Lane0(y));
    const __m256i pixels = IsRun(x, y) ? LoadRun<Bpp>(base) : Gather(base, OffsetsFromLane0<Bpp>(x, y, rowStep));
    values = _mm256_and_si256(pixels, _mm256_set1_epi32(Bpp == 1 ? 0xFF : 0xFFFFFF));
    return true;
}

// Asks for the source pixels that target row y − kRowsAhead will sample in
// columns x0..x1, one cache line at a time along its slanted path through
// the source: the path enters source rows the processor cannot foresee, and
// waiting for them would cost more than all the arithmetic.
constexpr int32_t kRowsAhead = 3;

template <int Bpp>
void PrefetchRowAhead(const TRotationTransform& t, const TPixelSource& src, int32_t y, int32_t x0, int32_t x1) {
    float u0, v0, u1, v1;
    t.SourceOf(x0, y - kRowsAhead, u0, v0);
    t.SourceOf(x1, y - kRowsAhead, u1, v1);
    const TRect& box = src.Box();
    const int32_t steps = (x1 - x0) * Bpp / 64 + 1;
    for (int32_t i = 0; i <= steps; ++i) {
        const float f = static_cast<float>(i) / static_cast<float>(steps);
        const int32_t x = static_cast<int32_t>(std::clamp(u0 + (u1 - u0) * f, float(box.Left), float(box.Right)));
        const int32_t y0 = static_cast<int32_t>(std::clamp(v0 + (v1 - v0) * f, float(box.Top), float(box.Bottom)));
        __builtin_prefetch(src.At(x, y0));
        __builtin_prefetch(src.At(x, std::min(y0 + 1, box.Bottom)));
    }
}

// Renders whole groups of eight from x0 on (column x0 going to `first`);
// returns the first column not rendered.
template <int SrcBpp, int DstBpp, bool Smooth>
AVX2_FUNCTION int32_t RenderGroups(const TRotationTransform& t, const TPixelSource& src, uint8_t* first, int32_t y,
                                   int32_t x0, int32_t x1, uint32_t background) {
    const TRowPlace p = PlaceOfRow(t, y);
    // tx = 2·(x − Ox) is a whole number a Single holds exactly, so the
    // Double lanes below equal RasterRotate.cpp's Single converted.
    constexpr int64_t kExact = int64_t{1} << 24;
    if (std::llabs(2 * (x0 - p.Ox)) >= kExact || std::llabs(2 * (int64_t{x1} - p.Ox)) >= kExact) return x0;
    // Offsets between the pixels of a group are 32-bit.
    if (std::llabs(src.RowStep()) > (int64_t{1} << 26)) return x0;

    const __m256d cosine = _mm256_set1_pd(p.Cos), sine = _mm256_set1_pd(p.Sin);
    const __m256d tySin = _mm256_set1_pd(p.TySin), tyCos = _mm256_set1_pd(p.TyCos);
    const __m256d half = _mm256_set1_pd(0.5), cx = _mm256_set1_pd(p.Cx), cy = _mm256_set1_pd(p.Cy);
    const __m256d laneLo = _mm256_setr_pd(0, 2, 4, 6), laneHi = _mm256_setr_pd(8, 10, 12, 14);
    const __m256 zero = _mm256_setzero_ps();
    const __m256 width = _mm256_set1_ps(static_cast<float>(src.Width()));
    const __m256 height = _mm256_set1_ps(static_cast<float>(src.Height()));
    const __m256i rowStep = _mm256_set1_epi32(static_cast<int32_t>(src.RowStep()));
    const TGatherBox box = GatherBoxOf<SrcBpp>(src);
    uint8_t backgroundGroup[8 * DstBpp];
    for (int k = 0; k < 8; ++k) StorePixel(backgroundGroup + k * DstBpp, DstBpp, background);

    if (src.Box().Right >= src.Box().Left && src.Box().Bottom >= src.Box().Top)
        PrefetchRowAhead<SrcBpp>(t, src, y, x0, x1);
    int32_t x = x0;
    for (; x <= x1 - 7; x += 8) {
        const __m256d tx = _mm256_set1_pd(2.0 * static_cast<double>(x - p.Ox));
        const __m256d txLo = _mm256_add_pd(tx, laneLo), txHi = _mm256_add_pd(tx, laneHi);
        // u = (tx·c − ty·s) / 2 + Cx and v = (tx·s + ty·c) / 2 + Cy, then Singles.
        const __m256 u = _mm256_set_m128(
            _mm256_cvtpd_ps(_mm256_add_pd(_mm256_mul_pd(_mm256_sub_pd(_mm256_mul_pd(txHi, cosine), tySin), half), cx)),
            _mm256_cvtpd_ps(_mm256_add_pd(_mm256_mul_pd(_mm256_sub_pd(_mm256_mul_pd(txLo, cosine), tySin), half), cx)));
        const __m256 v = _mm256_set_m128(
            _mm256_cvtpd_ps(_mm256_add_pd(_mm256_mul_pd(_mm256_add_pd(_mm256_mul_pd(txHi, sine), tyCos), half), cy)),
            _mm256_cvtpd_ps(_mm256_add_pd(_mm256_mul_pd(_mm256_add_pd(_mm256_mul_pd(txLo, sine), tyCos), half), cy)));
        uint8_t* dst = first + int64_t{x - x0} * DstBpp;
        const int inside = _mm256_movemask_ps(
            _mm256_and_ps(_mm256_and_ps(_mm256_cmp_ps(u, zero, _CMP_GE_OQ), _mm256_cmp_ps(u, width, _CMP_LT_OQ)),
                          _mm256_and_ps(_mm256_cmp_ps(v, zero, _CMP_GE_OQ), _mm256_cmp_ps(v, height, _CMP_LT_OQ))));
        if (inside == 0) {
            std::memcpy(dst, backgroundGroup, sizeof backgroundGroup);
            continue;
        }
        __m256i values;
        if (inside == 0xFF && (Smooth ? SmoothGroup<SrcBpp>(src, box, rowStep, u, v, values)
                                      : NearestGroup<SrcBpp>(src, box, rowStep, u, v, values))) {
            StoreGroup<DstBpp>(dst, ToTarget<SrcBpp, DstBpp>(values), x + 9 <= x1);
            continue;
        }
        // At the image's edges: pixel by pixel, from the same positions.
        alignas(32) float us[8], vs[8];
        _mm256_store_ps(us, u);
        _mm256_store_ps(vs, v);
        for (int k = 0; k < 8; ++k)
            RenderPixel<SrcBpp, DstBpp, Smooth>(src, us[k], vs[k], dst + k * DstBpp, background);
    }
    return x;
}

bool HasAvx2() {
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}

template <int SrcBpp, int DstBpp, bool Smooth>
void RenderSegment(const TRotationTransform& t, const TPixelSource& src, uint8_t* first, int32_t y, int32_t x0,
                   int32_t x1, uint32_t background) {
    const int32_t rest = HasAvx2() ? RenderGroups<SrcBpp, DstBpp, Smooth>(t, src, first, y, x0, x1, background) : x0;
    RenderScalar<SrcBpp, DstBpp, Smooth>(t, src, first + int64_t{rest - x0} * DstBpp, y, rest, x1, background);
}

template <int SrcBpp, int DstBpp>
TSegmentRenderer PickSmooth(bool smooth) {
    return smooth ? &RenderSegment<SrcBpp, DstBpp, true> : &RenderSegment<SrcBpp, DstBpp, false>;
}

template <int SrcBpp>
TSegmentRenderer PickTarget(int dstBpp, bool smooth) {
    switch (dstBpp) {
        case 1: return PickSmooth<SrcBpp, 1>(smooth);
        case 3: return PickSmooth<SrcBpp, 3>(smooth);
        default: return PickSmooth<SrcBpp, 4>(smooth);
    }
}

}  // namespace

TSegmentRenderer PickSegmentRenderer(int srcBpp, int dstBpp, bool smooth) {
    switch (srcBpp) {
        case 1: return PickTarget<1>(dstBpp, smooth);
        case 3: return PickTarget<3>(dstBpp, smooth);
        default: return PickTarget<4>(dstBpp, smooth);
    }
}
