// Area reduction, row by row: the source rows of a target row's squares are
// summed into one running sum per target pixel and channel, and the target
// pixel is the rounded mean (sum + n / 2) / n, n being the counted pixels of
// its square. In the usual scans (8-bit grey, 24 and 32 bits) the whole
// squares are summed down first, byte by byte, and across once per target
// row, so that a picture shrinks at about the speed its bytes are read;
// pixels of partial squares at the edges, and other formats, go pixel by
// pixel through the colour reader. The sums, and so the pixels, are the same
// either way. The rows that come together are summed down 64 columns at a
// time (AVX2; 32 with SSE2), the sums held in registers across all the rows:
// summed row after row over the whole width, the sums (twice a sheet's
// width in bytes) would go to and fro between the caches once per row. A
// decoder feeds its rows as they come (TAreaRowFeed), while they are still
// in the processor's caches.
#include "raster/AreaReduce.h"

#include "raster/dib/DIB.h"
#include "raster/dib/DIBColor.h"

#include <immintrin.h>

#include <algorithm>
#include <array>
#include <vector>

namespace {

// How the source's pixels are summed.
enum class TRowKind { Grey8, Palette8, Bgr24, Bgrx32, AnyFormat };

// Sums of one target row: one array per channel (grey: blue alone).
struct TSums {
    explicit TSums(size_t n) : B(n), G(n), R(n) {}
    void Clear() {
        std::fill(B.begin(), B.end(), 0u);
        std::fill(G.begin(), G.end(), 0u);
        std::fill(R.begin(), R.end(), 0u);
    }
    std::vector<uint32_t> B, G, R;
};

// The target columns of a row: Full squares [First, Last) lie wholly inside
// the counted columns; the columns before and after them (partial squares at
// the clip's edges) go pixel by pixel.
struct TColumns {
    int64_t ClipLeft = 0, ClipRight = 0;  // counted source columns
    int64_t First = 0, Last = 0;          // target pixels with a full square
};

// Adds the bytes [from, from + count) of n rows to the sums of the bytes
// above them, a step of columns at a time with its sums held in registers
// over all n rows; returns the columns done (the rest: SumDown).
__attribute__((target("avx2"))) size_t SumDownAvx2(const uint8_t* const* rows, size_t n, size_t from,
                                                   uint16_t* sums, size_t count) {
    size_t i = 0;
    for (; i + 64 <= count; i += 64) {
        __m256i s[4];
        for (int k = 0; k < 4; ++k) s[k] = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(sums + i) + k);
        for (size_t r = 0; r < n; ++r) {
            const auto* p = reinterpret_cast<const __m128i*>(rows[r] + from + i);
            for (int k = 0; k < 4; ++k) s[k] = _mm256_add_epi16(s[k], _mm256_cvtepu8_epi16(_mm_loadu_si128(p + k)));
        }
        for (int k = 0; k < 4; ++k) _mm256_storeu_si256(reinterpret_cast<__m256i*>(sums + i) + k, s[k]);
    }
    return i;
}

size_t SumDownSse2(const uint8_t* const* rows, size_t n, size_t from, uint16_t* sums, size_t count) {
    const __m128i zero = _mm_setzero_si128();
    size_t i = 0;
    for (; i + 32 <= count; i += 32) {
        __m128i s[4];
        for (int k = 0; k < 4; ++k) s[k] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(sums + i) + k);
        for (size_t r = 0; r < n; ++r) {
            const auto* p = reinterpret_cast<const __m128i*>(rows[r] + from + i);
            for (int k = 0; k < 2; ++k) {
                const __m128i b = _mm_loadu_si128(p + k);
                s[2 * k] = _mm_add_epi16(s[2 * k], _mm_unpacklo_epi8(b, zero));
                s[2 * k + 1] = _mm_add_epi16(s[2 * k + 1], _mm_unpackhi_epi8(b, zero));
            }
        }
        for (int k = 0; k < 4; ++k) _mm_storeu_si128(reinterpret_cast<__m128i*>(sums + i) + k, s[k]);
    }
    return i;
}

void SumDown(const uint8_t* const* rows, size_t n, size_t from, uint16_t* sums, size_t count) {
    static const bool avx2 = __builtin_cpu_supports("avx2");
    size_t i = avx2 ? SumDownAvx2(rows, n, from, sums, count) : SumDownSse2(rows, n, from, sums, count);
    for (; i < count; ++i) {
        uint16_t s = sums[i];
        for (size_t r = 0; r < n; ++r) s = static_cast<uint16_t>(s + rows[r][from + i]);
        sums[i] = s;
    }
}

// Sums of whole squares of f columns of Bytes-sized pixels (blue, green,
// red at their start; grey: one byte), for target pixels [first, last).
// Inlined with f constant for the zooms' factors, so the inner loop is
// unrolled for each.
template <int Bytes>
inline __attribute__((always_inline)) void SumAcross(const uint16_t* p, int64_t f, int64_t first, int64_t last,
                                                     TSums& sums) {
    for (int64_t i = first; i < last; ++i, p += f * Bytes) {
        uint32_t b = 0, g = 0, r = 0;
        for (int64_t k = 0; k < f; ++k) {
            b += p[k * Bytes];
            if constexpr (Bytes > 1) {
                g += p[k * Bytes + 1];
                r += p[k * Bytes + 2];
            }
        }
        sums.B[size_t(i)] += b;
        if constexpr (Bytes > 1) {
            sums.G[size_t(i)] += g;
            sums.R[size_t(i)] += r;
        }
    }
}

template <int Bytes>
void SumAcrossOf(const uint16_t* p, int64_t f, int64_t first, int64_t last, TSums& sums) {
    switch (f) {
        case 2: return SumAcross<Bytes>(p, 2, first, last, sums);
        case 4: return SumAcross<Bytes>(p, 4, first, last, sums);
        case 8: return SumAcross<Bytes>(p, 8, first, last, sums);
        case 16: return SumAcross<Bytes>(p, 16, first, last, sums);
        default: return SumAcross<Bytes>(p, f, first, last, sums);
    }
}

class TRowSummer {
public:
    TRowSummer(const TDIBSharedImage& image, const TAreaReduction& a, const TColumns& c)
        : reader_(image), a_(a), c_(c) {
        kind_ = KindOf(image);
        bytes_ = kind_ == TRowKind::Grey8 ? 1 : kind_ == TRowKind::Bgr24 ? 3 : kind_ == TRowKind::Bgrx32 ? 4 : 0;
        if (bytes_ > 0 && c_.First < c_.Last)
            down_.assign(static_cast<size_t>((c_.Last - c_.First) * a_.Factor * bytes_), 0);
        if (kind_ != TRowKind::Palette8) return;
        for (int i = 0; i < 256; ++i) {
            const auto index = static_cast<uint8_t>(i);
            palette_[size_t(i)] = reader_.Color(&index, 0);
        }
    }
    bool Grey() const { return kind_ == TRowKind::Grey8; }

    // Adds the counted pixels of n source rows to the sums (the whole
    // squares' bytes wait in the running sums down the rows).
    void Add(const uint8_t* const* rows, size_t n, TSums& sums) {
        const int64_t interiorFrom = a_.OriginX + c_.First * a_.Factor;
        const int64_t interiorTo = a_.OriginX + c_.Last * a_.Factor;
        for (size_t r = 0; r < n; ++r) {
            AddPixels(rows[r], c_.ClipLeft, std::min(interiorFrom, c_.ClipRight), sums);
            AddPixels(rows[r], std::max(interiorTo, c_.ClipLeft), c_.ClipRight, sums);
        }
        if (c_.First >= c_.Last) return;
        if (down_.empty()) {
            for (size_t r = 0; r < n; ++r) AddPixels(rows[r], interiorFrom, interiorTo, sums);
            return;
        }
        // 257 rows of 255 fill 16 bits.
        for (size_t done = 0; done < n;) {
            const size_t take = std::min(n - done, static_cast<size_t>(257 - rowsDown_));
            SumDown(rows + done, take, static_cast<size_t>(interiorFrom * bytes_), down_.data(), down_.size());
            done += take;
            rowsDown_ += static_cast<int>(take);
            if (rowsDown_ == 257) Flush(sums);
        }
    }

    // Moves the sums down the rows into the target pixels' sums: at the end
    // of every target row.
    void Flush(TSums& sums) {
        if (rowsDown_ == 0) return;
        const uint16_t* p = down_.data();
        switch (bytes_) {
            case 1: SumAcrossOf<1>(p, a_.Factor, c_.First, c_.Last, sums); break;
            case 3: SumAcrossOf<3>(p, a_.Factor, c_.First, c_.Last, sums); break;
            default: SumAcrossOf<4>(p, a_.Factor, c_.First, c_.Last, sums); break;
        }
        std::fill(down_.begin(), down_.end(), uint16_t{0});
        rowsDown_ = 0;
    }

private:
    static TRowKind KindOf(const TDIBSharedImage& image) {
        switch (image.BitCount) {
            case 8: {
                for (int i = 0; i < 256; ++i) {
                    const TRGBQuad& q = image.ColorTable[size_t(i)];
                    if (q.rgbRed != i || q.rgbGreen != i || q.rgbBlue != i) return TRowKind::Palette8;
                }
                return TRowKind::Grey8;
            }
            case 24: return TRowKind::Bgr24;
            case 32: return TRowKind::Bgrx32;
            default: return TRowKind::AnyFormat;
        }
    }

    // Source columns [from, to), each into its target pixel's sums.
    void AddPixels(const uint8_t* row, int64_t from, int64_t to, TSums& sums) const {
        for (int64_t x = from; x < to; ++x) {
            const auto i = static_cast<size_t>((x - a_.OriginX) / a_.Factor);
            if (kind_ == TRowKind::Grey8) {
                sums.B[i] += row[x];
                continue;
            }
            const uint32_t c = kind_ == TRowKind::Palette8 ? palette_[row[x]] : reader_.Color(row, int32_t(x));
            sums.B[i] += BlueOf(c);
            sums.G[i] += GreenOf(c);
            sums.R[i] += RedOf(c);
        }
    }

    TDIBColorReader reader_;
    const TAreaReduction& a_;
    const TColumns& c_;
    TRowKind kind_;
    int bytes_ = 0;                // bytes of a pixel summed down; 0: pixel by pixel
    std::vector<uint16_t> down_;   // the whole squares' bytes summed down the rows
    int rowsDown_ = 0;
    std::array<uint32_t, 256> palette_{};
};

// Columns of target pixels 0 .. w - 1 for the reduction's clip.
TColumns ColumnsOf(const TAreaReduction& a, int32_t w, int32_t sourceWidth) {
    TColumns c;
    const int64_t f = a.Factor;
    c.ClipLeft = std::max<int64_t>({a.ClipLeft, 0, a.OriginX});
    c.ClipRight = std::min<int64_t>({a.ClipRight, sourceWidth, a.OriginX + w * f});
    // Whole squares: their first column at or after ClipLeft, their end at
    // or before ClipRight.
    c.First = (c.ClipLeft - a.OriginX + f - 1) / f;
    c.Last = std::max(c.First, (c.ClipRight - a.OriginX) / f);
    return c;
}

// The counted columns of target pixel i.
int64_t ColumnsIn(const TAreaReduction& a, const TColumns& c, int64_t i) {
    const int64_t from = std::max(c.ClipLeft, a.OriginX + i * a.Factor);
    const int64_t to = std::min(c.ClipRight, a.OriginX + (i + 1) * a.Factor);
    return std::max<int64_t>(0, to - from);
}

uint8_t Mean(uint32_t sum, uint32_t n) {
    // A whole square counts a power of two: a shift, where a division would
    // cost as much as summing the square.
    if ((n & (n - 1)) == 0) return static_cast<uint8_t>((sum + n / 2) >> __builtin_ctz(n));
    return static_cast<uint8_t>((sum + n / 2) / n);
}

// Writes the means of one target row; pixels with nothing counted stay.
void WriteRow(TDIB& dest, TDIBColorWriter& writer, int32_t j, int32_t w, const TAreaReduction& a,
              const TColumns& c, int64_t rows, const TSums& sums, bool grey) {
    uint8_t* out = dest.ScanLine(j);
    const int64_t first = std::max<int64_t>(0, (c.ClipLeft - a.OriginX) / a.Factor);
    const int64_t last = std::min<int64_t>(w, (c.ClipRight - a.OriginX + a.Factor - 1) / a.Factor);
    const bool bytes24 = dest.BitCount() == 24;
    for (int64_t i = first; i < last; ++i) {
        const int64_t n = ColumnsIn(a, c, i) * rows;
        if (n == 0) continue;
        const auto k = size_t(i);
        const uint8_t b = Mean(sums.B[k], uint32_t(n));
        const uint8_t g = grey ? b : Mean(sums.G[k], uint32_t(n));
        const uint8_t r = grey ? b : Mean(sums.R[k], uint32_t(n));
        if (bytes24) {
            out[3 * i] = b;
            out[3 * i + 1] = g;
            out[3 * i + 2] = r;
        } else {
            writer.SetColor(out, int32_t(i), MakeRGB(r, g, b));
        }
    }
}

}  // namespace

struct TAreaRowFeed::TState {
    TState(TDIB& dest, int32_t w, int32_t h, TDIB& source, const TAreaReduction& a, const TColumns& c)
        : Dest(dest), Source(source), W(w), H(h), A(a), Columns(c), Summer(source.Image(), A, Columns),
          Sums(static_cast<size_t>(w)), Writer(dest.Image()) {}

    // The counted source rows of target row j: [Top(j), Bottom(j)).
    int64_t Top(int64_t j) const { return std::max<int64_t>({A.OriginY + j * A.Factor, A.ClipTop, 0}); }
    int64_t Bottom(int64_t j) const {
        return std::min<int64_t>({A.OriginY + (j + 1) * A.Factor, A.ClipBottom, Source.Height()});
    }

    TDIB& Dest;
    TDIB& Source;
    const int32_t W, H;
    const TAreaReduction A;
    const TColumns Columns;
    TRowSummer Summer;
    TSums Sums;  // of the target row under way
    TDIBColorWriter Writer;
    std::vector<const uint8_t*> Rows;
};

TAreaRowFeed::TAreaRowFeed(TDIB& dest, int32_t w, int32_t h, TDIB& source, const TAreaReduction& a) {
    w = std::min(w, dest.Width());
    h = std::min(h, dest.Height());
    // 32-bit sums hold any square up to 4096 pixels a side.
    if (w <= 0 || h <= 0 || a.Factor <= 0 || a.Factor > 4096 || source.GetEmpty()) return;
    source.Decompress();
    const TColumns columns = ColumnsOf(a, w, source.Width());
    if (columns.ClipLeft >= columns.ClipRight) return;
    state_ = std::make_unique<TState>(dest, w, h, source, a, columns);
}

TAreaRowFeed::~TAreaRowFeed() = default;

void TAreaRowFeed::Add(int32_t first, int32_t last) {
    if (!state_) return;
    TState& s = *state_;
    const TAreaReduction& a = s.A;
    // Rows above target row 0 or beyond the last one, or outside the clip,
    // count for nothing.
    int64_t y = std::max<int64_t>({first, a.ClipTop, 0, a.OriginY});
    const int64_t end =
        std::min<int64_t>({last, a.ClipBottom, s.Source.Height(), a.OriginY + int64_t{s.H} * a.Factor});
    while (y < end) {
        const int64_t j = (y - a.OriginY) / a.Factor;
        const int64_t bottom = s.Bottom(j);
        const int64_t stop = std::min(end, bottom);
        s.Rows.clear();
        for (; y < stop; ++y) s.Rows.push_back(s.Source.ScanLineReadOnly(static_cast<int32_t>(y)));
        s.Summer.Add(s.Rows.data(), s.Rows.size(), s.Sums);
        if (y < bottom) continue;  // its last rows are still to come
        s.Summer.Flush(s.Sums);
        WriteRow(s.Dest, s.Writer, static_cast<int32_t>(j), s.W, a, s.Columns, bottom - s.Top(j), s.Sums,
                 s.Summer.Grey());
        s.Sums.Clear();
    }
}

void ReduceByArea(TDIB& dest, int32_t w, int32_t h, TDIB& source, const TAreaReduction& a) {
    if (source.GetEmpty()) return;
    TDIB src(source);  // shares the store; decoded when compressed
    TAreaRowFeed feed(dest, w, h, src, a);
    feed.Add(0, src.Height());
}
