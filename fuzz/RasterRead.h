#pragma once
// Opening an image file with TRaster as the program does, and reading from
// it the way the batch run and the view do: single pixels (which load the
// blocks that hold them), a grey row, a sparse histogram, a corner copied
// out, and the whole image, saved as BMP and read back, when it is small.
#include "fuzz/FuzzSupport.h"

#include "core/Exception.h"
#include "raster/Raster.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace fuzz {

inline constexpr int64_t kMaxWholeImagePixels = int64_t{1} << 20;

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
        TDIB corner;
        corner.SetSize(std::min(w, 16), std::min(h, 16), 24);
        raster.CopyRectTo(TRect{0, 0, corner.Width() - 1, corner.Height() - 1}, corner);
        // The whole-image steps only on small images: they visit every pixel.
        if (int64_t{w} * h <= kMaxWholeImagePixels) {
            THistogram histogram{};
            raster.GetHistogram(histogram, true);
            const TDIB& whole = raster.LoadFullImage();
            FuzzCheck(whole.Width() == w && whole.Height() == h);
            // What the batch run does with an image it opened: save it.
            const std::string saved = ScratchPath("-saved.bmp");
            raster.SaveBmp(saved);
            TDIB back;
            back.LoadFromFile(saved);
            FuzzCheck(back.Width() == w && back.Height() == h);
            std::remove(saved.c_str());
        }
    } catch (const Exception&) {
    }
}

}  // namespace fuzz
