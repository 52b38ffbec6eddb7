// TIFF reading through the program's libtiff binding (raster/tiff/TiffFile.h):
// the input is opened over a stream, its directories are walked and small
// images decoded; then TRaster opens the same file by name (tags,
// orientation block, pyramid levels, tiles or the whole image).
#include "fuzz/MemoryTiffStream.h"
#include "fuzz/RasterRead.h"

#include <tiffio.h>

namespace {

// Directories walked and decoded at most, and the largest image decoded
// here (the raster opens images up to kMaxImageBytes).
constexpr int kMaxDirectories = 8;
constexpr int kMaxDecodedDirectories = 2;
constexpr int64_t kMaxDecodedPixels = int64_t{1} << 20;

struct TFirstImage {
    uint32_t Width = 0, Height = 0, TileWidth = 0, TileHeight = 0;
    bool Tiled = false;
};

void ReadDirectory(TIFF* tif, int index, TFirstImage& first) {
    uint32_t w = 0, h = 0, tw = 0, th = 0;
    uint16_t bits = 0, samples = 0, compression = 0, photometric = 0;
    TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &w);
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &h);
    TIFFGetField(tif, TIFFTAG_TILEWIDTH, &tw);
    TIFFGetField(tif, TIFFTAG_TILELENGTH, &th);
    TIFFGetField(tif, TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFGetField(tif, TIFFTAG_SAMPLESPERPIXEL, &samples);
    TIFFGetField(tif, TIFFTAG_COMPRESSION, &compression);
    TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &photometric);
    if (index == 0) first = {w, h, tw, th, TIFFIsTiled(tif) != 0};
    TiffCheckCorrupted(tif);
    if (index < kMaxDecodedDirectories && w > 0 && h > 0 && int64_t{w} * h <= kMaxDecodedPixels) {
        std::vector<uint32_t> pixels(static_cast<size_t>(w) * h);
        TiffClearLastError(tif);
        TIFFReadRGBAImage(tif, w, h, pixels.data(), 0);
        TiffCheckCorrupted(tif);
    }
}

// True when the raster should open the file too.
bool ReadOverStream(const uint8_t* data, size_t size) {
    fuzz::TMemoryTiffStream stream(data, size);
    TIFF* tif = TiffOpenStream(stream, "r");
    if (!tif) return false;
    TFirstImage first;
    try {
        for (int d = 0; d < kMaxDirectories; ++d) {
            ReadDirectory(tif, d, first);
            if (!TIFFReadDirectory(tif)) break;
        }
    } catch (const Exception&) {
    }
    TIFFClose(tif);
    const int64_t tileBytes = int64_t{first.TileWidth} * first.TileHeight * 4;
    return int64_t{first.Width} * first.Height * 4 <= fuzz::kMaxImageBytes &&
           (!first.Tiled || tileBytes <= fuzz::kMaxImageBytes);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (ReadOverStream(data, size)) fuzz::OpenAndReadRaster(fuzz::WriteScratch(data, size, ".tif"));
    return 0;
}
