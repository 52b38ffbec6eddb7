// The program's own TIFF reader (raster/tiff/reader/TiffReader.h): the input is decoded
// from memory into a bitmap that already holds a picture. A file the reader
// takes gives a picture of sane size; a file it refuses raises one of the
// program's exceptions and leaves the bitmap's picture as it was.
//
// For the plain layouts both decode alike (grey or RGB of 8 bits, bilevel
// and 4-bit grey; uncompressed, standard LZW or PackBits, no predictor,
// first row at the top) libtiff is the independent oracle: where it decodes
// the file without complaint, both must give the same colours.
#include "fuzz/FuzzSupport.h"
#include "fuzz/MemoryTiffStream.h"

#include "core/Exception.h"
#include "core/TiffDirectory.h"
#include "raster/dib/DIB.h"
#include "raster/tiff/reader/TiffReader.h"

#include <sstream>
#include <string>
#include <tiffio.h>
#include <vector>

namespace {

constexpr int64_t kMaxComparedPixels = int64_t{1} << 20;

// True when the first directory is one of the plain layouts above.
bool IsPlainLayout(TIFF* tif, uint32_t& w, uint32_t& h) {
    // Defaults for tags libtiff does not know in every layout (the predictor
    // exists only with LZW and Deflate).
    uint16_t bits = 1, samples = 1, photometric = 0, compression = 1, planar = 1, predictor = 1, orientation = 1;
    uint16_t extraCount = 0;
    uint16_t* extra = nullptr;
    if (!TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &w) || !TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &h)) return false;
    if (!TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &photometric)) return false;
    TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &samples);
    TIFFGetFieldDefaulted(tif, TIFFTAG_COMPRESSION, &compression);
    TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &planar);
    TIFFGetFieldDefaulted(tif, TIFFTAG_PREDICTOR, &predictor);
    TIFFGetFieldDefaulted(tif, TIFFTAG_ORIENTATION, &orientation);
    TIFFGetFieldDefaulted(tif, TIFFTAG_EXTRASAMPLES, &extraCount, &extra);
    const bool grey = samples == 1 && (photometric == PHOTOMETRIC_MINISBLACK || photometric == PHOTOMETRIC_MINISWHITE) &&
                      (bits == 1 || bits == 4 || bits == 8);
    const bool rgb = samples == 3 && photometric == PHOTOMETRIC_RGB && bits == 8;
    return (grey || rgb) && extraCount == 0 && !TIFFIsTiled(tif) &&
           (compression == COMPRESSION_NONE || compression == COMPRESSION_LZW ||
            compression == COMPRESSION_PACKBITS) &&
           planar == PLANARCONFIG_CONTIG && predictor == 1 && orientation == ORIENTATION_TOPLEFT && w > 0 && h > 0 &&
           int64_t{w} * h <= kMaxComparedPixels;
}

// libtiff takes an LZW strip whose first byte is 0 and whose second is odd
// for the old, bit-reversed LZW of early writers; the program's reader
// knows only the standard one.
bool HasOldStyleLzw(TIFF* tif, const uint8_t* data, size_t size) {
    uint16_t compression = 1;
    TIFFGetFieldDefaulted(tif, TIFFTAG_COMPRESSION, &compression);
    uint64_t* offsets = nullptr;
    if (compression != COMPRESSION_LZW || !TIFFGetField(tif, TIFFTAG_STRIPOFFSETS, &offsets) || !offsets) return false;
    for (uint32_t s = 0; s < TIFFNumberOfStrips(tif); ++s)
        if (offsets[s] + 1 < size && data[offsets[s]] == 0 && (data[offsets[s] + 1] & 1) != 0) return true;
    return false;
}

// The program's reader takes a layout tag of another type than BYTE, SHORT
// or LONG as absent, libtiff converts it: for such files they differ by
// design, so only files whose layout tags have the proper types are
// compared. IFD0 is read with the program's other, independent reader.
bool HasProperlyTypedLayoutTags(const uint8_t* data, size_t size) {
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    TFileBytes file(in);
    const std::optional<TIfd0> ifd = ReadIfd0(file);
    if (!ifd) return false;
    for (const TIfdEntry& e : ifd->Entries) {
        const bool layout = (e.Tag >= 256 && e.Tag <= 259) || e.Tag == 262 || e.Tag == 273 ||
                            (e.Tag >= 277 && e.Tag <= 279) || e.Tag == 284 || e.Tag == 317 || e.Tag == 338;
        if (layout && e.Type != 1 && e.Type != 3 && e.Type != 4) return false;
    }
    return true;
}

// The pixel's colour as $00BBGGRR, through the colour table at 8 bits or fewer.
uint32_t ColourOf(TDIB& bitmap, int32_t x, int32_t y) {
    const uint32_t v = bitmap.Pixels(x, y);
    if (bitmap.BitCount() > 8) return v;
    const TRGBQuad q = bitmap.ColorTable[v & 0xFF];
    return q.rgbRed | (uint32_t{q.rgbGreen} << 8) | (uint32_t{q.rgbBlue} << 16);
}

void CompareWithLibTiff(const uint8_t* data, size_t size, TDIB& bitmap) {
    fuzz::TMemoryTiffStream stream(data, size);
    TIFF* tif = TiffOpenStream(stream, "r");
    if (!tif) return;
    uint32_t w = 0, h = 0;
    if (IsPlainLayout(tif, w, h) && !HasOldStyleLzw(tif, data, size) && HasProperlyTypedLayoutTags(data, size)) {
        std::vector<uint32_t> rgba(static_cast<size_t>(w) * h);
        TiffClearLastError(tif);
        const int ok = TIFFReadRGBAImageOriented(tif, w, h, rgba.data(), ORIENTATION_TOPLEFT, 1);
        if (ok && TiffLastError(tif).empty() && !TiffIsCorrupted(tif)) {
            FuzzCheck(bitmap.Width() == static_cast<int32_t>(w) && bitmap.Height() == static_cast<int32_t>(h));
            for (uint32_t y = 0; y < h; ++y)
                for (uint32_t x = 0; x < w; ++x) {
                    const uint32_t p = rgba[static_cast<size_t>(y) * w + x];
                    const uint32_t expected = TIFFGetR(p) | (TIFFGetG(p) << 8) | (TIFFGetB(p) << 16);
                    FuzzCheck(ColourOf(bitmap, static_cast<int32_t>(x), static_cast<int32_t>(y)) == expected);
                }
        }
    }
    TIFFClose(tif);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TDIB bitmap;
    bitmap.SetSize(3, 2, 24);
    bitmap.SetPixels(1, 1, 0x123456);
    try {
        DecodeTiffImage(data, size, bitmap);
    } catch (const Exception&) {
        FuzzCheck(bitmap.Width() == 3 && bitmap.Height() == 2 && bitmap.BitCount() == 24);
        FuzzCheck(bitmap.Pixels(1, 1) == 0x123456);
        return 0;
    }
    FuzzCheck(!bitmap.GetEmpty() && bitmap.Width() >= 1 && bitmap.Height() >= 1);
    for (int32_t y : {0, bitmap.Height() - 1}) {
        bitmap.ScanLineReadOnly(y);
        bitmap.Pixels(bitmap.Width() - 1, y);
    }
    CompareWithLibTiff(data, size, bitmap);
    return 0;
}
