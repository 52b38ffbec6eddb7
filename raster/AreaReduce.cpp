// Area reduction, row by row: the source rows of a target row's squares are
// summed into one running sum per target pixel and channel, and the target
// pixel is the rounded mean (sum + n / 2) / n, n being the counted pixels of
// its square. In the usual scans (8-bit grey, 24 and 32 bits) the whole
// squares are summed down first, byte by byte (a loop the compiler
// vectorises, built for AVX2 too), and across once per target row, so that
// a picture shrinks at about the speed its bytes are read; pixels of
// partial squares at the edges, and other formats, go pixel by pixel
// through the colour reader. The sums, and so the pixels, are the same
// either way.
#include "raster/AreaReduce.h"

#include "raster/dib/DIB.h"
#include "raster/dib/DIBColor.h"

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

// Adds a row's bytes to the sums of the bytes above them.
__attribute__((target_clones("avx2", "default"))) void SumDown(const uint8_t* row, uint16_t* sums, size_t count) {
    for (size_t i = 0; i < count; ++i) sums[i] = static_cast<uint16_t>(sums[i] + row[i]);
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

    // Adds the counted pixels of one source row to the sums (the whole
    // squares' bytes wait in the running sums down the rows).
    void Add(const uint8_t* row, TSums& sums) {
        const int64_t interiorFrom = a_.OriginX + c_.First * a_.Factor;
        const int64_t interiorTo = a_.OriginX + c_.Last * a_.Factor;
        AddPixels(row, c_.ClipLeft, std::min(interiorFrom, c_.ClipRight), sums);
        if (c_.First < c_.Last) {
            if (down_.empty()) {
                AddPixels(row, interiorFrom, interiorTo, sums);
            } else {
                SumDown(row + interiorFrom * bytes_, down_.data(), down_.size());
                // 257 rows of 255 fill 16 bits.
                if (++rowsDown_ == 257) Flush(sums);
            }
        }
        AddPixels(row, std::max(interiorTo, c_.ClipLeft), c_.ClipRight, sums);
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

uint8_t Mean(uint32_t sum, uint32_t n) { return static_cast<uint8_t>((sum + n / 2) / n); }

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

void ReduceByArea(TDIB& dest, int32_t w, int32_t h, TDIB& source, const TAreaReduction& a) {
    w = std::min(w, dest.Width());
    h = std::min(h, dest.Height());
    // 32-bit sums hold any square up to 4096 pixels a side.
    if (w <= 0 || h <= 0 || a.Factor <= 0 || a.Factor > 4096 || source.GetEmpty()) return;
    TDIB src(source);  // shares the store; decoded when compressed
    src.Decompress();
    const TColumns columns = ColumnsOf(a, w, src.Width());
    if (columns.ClipLeft >= columns.ClipRight) return;
    TRowSummer summer(src.Image(), a, columns);
    TSums sums(static_cast<size_t>(w));
    TDIBColorWriter writer(dest.Image());
    for (int32_t j = 0; j < h; ++j) {
        const int64_t top = std::max<int64_t>({a.OriginY + int64_t{j} * a.Factor, a.ClipTop, 0});
        const int64_t bottom =
            std::min<int64_t>({a.OriginY + (int64_t{j} + 1) * a.Factor, a.ClipBottom, src.Height()});
        if (top >= bottom) continue;
        sums.Clear();
        for (int64_t y = top; y < bottom; ++y) summer.Add(src.ScanLineReadOnly(static_cast<int32_t>(y)), sums);
        summer.Flush(sums);
        WriteRow(dest, writer, j, w, a, columns, bottom - top, sums, summer.Grey());
    }
}
