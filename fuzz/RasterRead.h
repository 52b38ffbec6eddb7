#pragma once
// Opening an image file with TRaster as the program does, and reading from
// it the way the batch run and the view do: single pixels (which load the
// blocks that hold them), a grey row, and the whole image when it is small.
#include "fuzz/FuzzSupport.h"

#include "core/Exception.h"
#include "raster/Raster.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace fuzz {

// `check`, when given, looks at the raster right after it was opened.
inline void OpenAndReadRaster(const std::string& path, const std::function<void(TRaster&)>& check = {}) {
    TRaster raster;
    try {
        raster.LoadFromFile(path);
        const int32_t w = raster.Width(), h = raster.Height();
        FuzzCheck(w >= 1 && h >= 1 && w <= kMaxRasterSide && h <= kMaxRasterSide);
        if (check) check(raster);
        for (const TPoint p : {TPoint{0, 0}, TPoint{w - 1, h - 1}, TPoint{w / 2, h / 2}, TPoint{w - 1, 0}})
            raster.GetPixel(p.X, p.Y);
        const int32_t count = std::min(w, 1024);
        std::vector<uint8_t> gray(static_cast<size_t>(count));
        raster.GetGrayRow(h / 2, 0, std::max(1, w / count), count, gray.data());
        if (int64_t{w} * h * 4 <= kMaxImageBytes) {
            const TDIB& whole = raster.LoadFullImage();
            FuzzCheck(whole.Width() == w && whole.Height() == h);
        }
    } catch (const Exception&) {
    }
}

}  // namespace fuzz
