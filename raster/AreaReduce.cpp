#include "raster/AreaReduce.h"

#include "raster/dib/DIB.h"
#include "raster/dib/DIBColor.h"

#include <algorithm>
#include <vector>

namespace {

// Running sums of one row of target pixels.
struct TSums {
    explicit TSums(size_t n) : R(n), G(n), B(n), Count(n) {}
    void Clear() {
        std::fill(R.begin(), R.end(), 0u);
        std::fill(G.begin(), G.end(), 0u);
        std::fill(B.begin(), B.end(), 0u);
        std::fill(Count.begin(), Count.end(), 0u);
    }
    std::vector<uint64_t> R, G, B, Count;
};

}  // namespace

void ReduceByArea(TDIB& dest, int32_t w, int32_t h, TDIB& source, const TAreaReduction& a) {
    w = std::min(w, dest.Width());
    h = std::min(h, dest.Height());
    if (w <= 0 || h <= 0 || a.Factor <= 0 || source.GetEmpty()) return;
    TDIB src(source);  // shares the store; decoded when compressed
    src.Decompress();
    const TDIBColorReader reader(src.Image());
    TDIBColorWriter writer(dest.Image());
    const int64_t f = a.Factor;
    const int64_t clipLeft = std::max<int64_t>({a.ClipLeft, 0, a.OriginX});
    const int64_t clipRight = std::min<int64_t>({a.ClipRight, src.Width(), a.OriginX + w * f});
    TSums sums(static_cast<size_t>(w));
    for (int32_t j = 0; j < h; ++j) {
        const int64_t top = std::max<int64_t>({a.OriginY + j * f, a.ClipTop, 0});
        const int64_t bottom = std::min<int64_t>({a.OriginY + (j + 1) * f, a.ClipBottom, src.Height()});
        if (top >= bottom || clipLeft >= clipRight) continue;
        sums.Clear();
        for (int64_t y = top; y < bottom; ++y) {
            const uint8_t* row = src.ScanLineReadOnly(static_cast<int32_t>(y));
            for (int64_t x = clipLeft; x < clipRight; ++x) {
                const auto i = static_cast<size_t>((x - a.OriginX) / f);
                const uint32_t c = reader.Color(row, static_cast<int32_t>(x));
                sums.R[i] += RedOf(c);
                sums.G[i] += GreenOf(c);
                sums.B[i] += BlueOf(c);
                ++sums.Count[i];
            }
        }
        uint8_t* out = dest.ScanLine(j);
        for (size_t i = 0; i < static_cast<size_t>(w); ++i) {
            const uint64_t n = sums.Count[i];
            if (n == 0) continue;
            writer.SetColor(out, static_cast<int32_t>(i),
                            MakeRGB(static_cast<uint32_t>((sums.R[i] + n / 2) / n),
                                    static_cast<uint32_t>((sums.G[i] + n / 2) / n),
                                    static_cast<uint32_t>((sums.B[i] + n / 2) / n)));
        }
    }
}
