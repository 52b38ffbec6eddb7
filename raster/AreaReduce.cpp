// Area reduction, row by row: each source row of a target row's squares is
// summed into one running sum per target pixel and channel, and the target
// pixel is the rounded mean (sum + n / 2) / n, n being the counted pixels of
// its square. The rows of the usual scans (8-bit grey, 24 and 32 bits) are
// summed by loops that know the pixel size and the factor, which the
// compiler unrolls and vectorises: a full-resolution block shrinks to 1/16
// at memory speed. Other formats read each pixel's colour through the
// colour reader. Either way the sums, and so the pixels, are the same.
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

class TRowSummer {
public:
    TRowSummer(const TDIBSharedImage& image, const TAreaReduction& a) : reader_(image), a_(a) {
        kind_ = KindOf(image);
        if (kind_ != TRowKind::Palette8) return;
        for (int i = 0; i < 256; ++i) {
            const auto index = static_cast<uint8_t>(i);
            palette_[size_t(i)] = reader_.Color(&index, 0);
        }
    }
    bool Grey() const { return kind_ == TRowKind::Grey8; }

    // Adds the counted pixels of one source row to the sums.
    void Add(const uint8_t* row, const TColumns& c, TSums& sums) const {
        const int64_t interiorFrom = a_.OriginX + c.First * a_.Factor;
        const int64_t interiorTo = a_.OriginX + c.Last * a_.Factor;
        AddPixels(row, c.ClipLeft, std::min(interiorFrom, c.ClipRight), sums);
        if (c.First < c.Last) AddInterior(row, c, sums);
        AddPixels(row, std::max(interiorTo, c.ClipLeft), c.ClipRight, sums);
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

    void AddInterior(const uint8_t* row, const TColumns& c, TSums& sums) const {
        switch (a_.Factor) {
            case 2: return AddInteriorOf<2>(row, c, sums);
            case 4: return AddInteriorOf<4>(row, c, sums);
            case 8: return AddInteriorOf<8>(row, c, sums);
            case 16: return AddInteriorOf<16>(row, c, sums);
            default: AddPixels(row, a_.OriginX + c.First * a_.Factor, a_.OriginX + c.Last * a_.Factor, sums);
        }
    }

    // Whole squares of F source columns per target pixel.
    template <int F>
    void AddInteriorOf(const uint8_t* row, const TColumns& c, TSums& sums) const {
        const int64_t from = a_.OriginX + c.First * F;
        switch (kind_) {
            case TRowKind::Grey8: {
                const uint8_t* p = row + from;
                for (int64_t i = c.First; i < c.Last; ++i, p += F) {
                    uint32_t s = 0;
                    for (int k = 0; k < F; ++k) s += p[k];
                    sums.B[size_t(i)] += s;
                }
                return;
            }
            case TRowKind::Bgr24: return AddChannels<F, 3>(row + from * 3, c, sums);
            case TRowKind::Bgrx32: return AddChannels<F, 4>(row + from * 4, c, sums);
            default: AddPixels(row, from, a_.OriginX + c.Last * F, sums);
        }
    }

    // Blue, green, red bytes at the start of each Bytes-sized pixel.
    template <int F, int Bytes>
    static void AddChannels(const uint8_t* p, const TColumns& c, TSums& sums) {
        for (int64_t i = c.First; i < c.Last; ++i, p += F * Bytes) {
            uint32_t b = 0, g = 0, r = 0;
            for (int k = 0; k < F; ++k) {
                b += p[k * Bytes];
                g += p[k * Bytes + 1];
                r += p[k * Bytes + 2];
            }
            sums.B[size_t(i)] += b;
            sums.G[size_t(i)] += g;
            sums.R[size_t(i)] += r;
        }
    }

    TDIBColorReader reader_;
    const TAreaReduction& a_;
    TRowKind kind_;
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
    const TRowSummer summer(src.Image(), a);
    const TColumns columns = ColumnsOf(a, w, src.Width());
    if (columns.ClipLeft >= columns.ClipRight) return;
    TSums sums(static_cast<size_t>(w));
    TDIBColorWriter writer(dest.Image());
    for (int32_t j = 0; j < h; ++j) {
        const int64_t top = std::max<int64_t>({a.OriginY + int64_t{j} * a.Factor, a.ClipTop, 0});
        const int64_t bottom =
            std::min<int64_t>({a.OriginY + (int64_t{j} + 1) * a.Factor, a.ClipBottom, src.Height()});
        if (top >= bottom) continue;
        sums.Clear();
        for (int64_t y = top; y < bottom; ++y) summer.Add(src.ScanLineReadOnly(static_cast<int32_t>(y)), columns, sums);
        WriteRow(dest, writer, j, w, a, columns, bottom - top, sums, summer.Grey());
    }
}
