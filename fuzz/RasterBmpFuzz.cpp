// TRaster opening a BMP file (headers, colour table, band layout, RLE data
// held whole) and reading blocks, a grey row and the whole image from it.
// Where TDIB's own BMP reader takes the same file too, both must see the
// same picture: two independent readings of the headers and offsets.
#include "fuzz/RasterRead.h"

#include "raster/Stream.h"

#include <algorithm>

namespace {

void SamePicture(TRaster& raster, TDIB& dib) {
    FuzzCheck(raster.Width() == dib.Width() && raster.Height() == dib.Height());
    FuzzCheck(raster.BitCount() == dib.BitCount());
    const int32_t w = raster.Width(), h = raster.Height();
    const int32_t stepX = std::max(1, w / 16), stepY = std::max(1, h / 16);
    for (int32_t y = 0; y < h; y += stepY) {
        for (int32_t x = 0; x < w; x += stepX) FuzzCheck(raster.GetPixel(x, y) == dib.Pixels(x, y));
        FuzzCheck(raster.GetPixel(w - 1, y) == dib.Pixels(w - 1, y));
    }
    if (raster.BitCount() <= 8)
        for (int32_t i = 0; i < raster.ColorCount(); ++i) {
            const TRGBQuad a = raster.ColorTable()[static_cast<size_t>(i)];
            const TRGBQuad b = dib.ColorTable[static_cast<size_t>(i)];
            FuzzCheck(a.rgbRed == b.rgbRed && a.rgbGreen == b.rgbGreen && a.rgbBlue == b.rgbBlue);
        }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TDIB dib;
    try {
        TGlobalMemoryStream stream(data, static_cast<int64_t>(size));
        dib.LoadFromStream(stream);
    } catch (const Exception&) {
        dib.Clear();
    }
    fuzz::OpenAndReadRaster(fuzz::WriteScratch(data, size, ".bmp"), [&](TRaster& raster) {
        if (!dib.GetEmpty()) SamePicture(raster, dib);
    });
    return 0;
}
