// Opening a JPEG file: always decoded whole into the first block, through
// the libjpeg reader of raster/jpeg/JpegCodec.h (a source manager of our own with
// a 512 KB buffer, a silent error manager).
#include "raster/Raster.h"

#include "platform/MessagePump.h"
#include "raster/jpeg/JpegCodec.h"
#include "raster/RasterImageLimits.h"

namespace {

// A few milliseconds of decoding for a scan.
constexpr int32_t kRowsBetweenPumps = 128;

}  // namespace

void TRaster::LoadJpeg(const std::string& fileName) {
    PumpMessages();
    TJpegReader reader(fileName);
    reader.ReadHeader();
    const int32_t bitCount = reader.Components() * 8;
    // Before decompression starts: libjpeg then allocates the coefficients of
    // a progressive image whole, as large as the size the header claims.
    CheckImageSize(reader.Width(), reader.Height(), bitCount);
    reader.StartDecompress();
    width_ = reader.Width();
    height_ = reader.Height();
    bitCount_ = static_cast<uint8_t>(bitCount);
    // The density unit decides: dots per inch, dots per centimetre, or no
    // resolution known (0) when the file gives only an aspect ratio.
    JpegDensityToDpi(reader.DensityUnit(), reader.XDensity(), reader.YDensity(), xResolution_, yResolution_);
    // A JPEG file does not store its quality: 0 means "unknown".
    quality_ = 0;

    TDIB& bitmap = blocks_.First().Bitmap;
    blocks_.First().Forget();
    bitmap.ColorTable = MakeGreyColorTable();
    bitmap.SetSize(width_, height_, bitCount_);
    try {
        // Scan lines go straight into the bitmap's rows, top row first; the
        // window's events are handled every so many rows, so that a large
        // file does not freeze it while it is decoded.
        for (int32_t y = 0; y < height_; ++y) {
            reader.ReadRow(bitmap.ScanLine(y));
            if (y % kRowsBetweenPumps == kRowsBetweenPumps - 1) PumpMessages();
        }
        reader.Finish();
    } catch (...) {
        bitmap.Clear();
        throw;
    }
    // libjpeg delivers R, G, B; the bitmap holds B, G, R.
    SwapRedBlue(bitmap);
    AdoptWholeImage();
    fileType_ = ftJpeg;
}
