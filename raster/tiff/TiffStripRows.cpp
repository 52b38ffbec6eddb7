/*
 * Reads a stripped image in a plain scan layout into bottom-up BMP rows, band by band, decoding
 * each strip straight through libtiff's codec. The constructor sets rowsPerStrip_ only when a
 * strip fits in a band and libtiff's strip size equals the computed one, and ReadAll steps through
 * the strips by that count.
 */
#include "raster/tiff/TiffStripRows.h"

#include "raster/tiff/TiffScanLayout.h"

#include <algorithm>

bool TTiffStripRows::Supports(TIFF* tif, int bitCount) {
    return tif && !TIFFIsTiled(tif) && IsUsualScanLayout(tif, bitCount);
}

TTiffStripRows::TTiffStripRows(TIFF* tif, std::string fileName, int bitCount)
    : tif_(tif), fileName_(std::move(fileName)), bytesPerPixel_(bitCount / 8) {
    DecodeYCbCrJpegAsRgb(tif_);
    uint32_t width = 0, height = 0, rowsPerStrip = 0;
    TIFFGetField(tif_, TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tif_, TIFFTAG_IMAGELENGTH, &height);
    TIFFGetFieldDefaulted(tif_, TIFFTAG_ROWSPERSTRIP, &rowsPerStrip);
    // Clamped to INT32_MAX so the signed sizes never turn negative.
    width_ = static_cast<int32_t>(std::min<uint32_t>(width, INT32_MAX));
    height_ = static_cast<int32_t>(std::min<uint32_t>(height, INT32_MAX));
    const int64_t rows = std::min<int64_t>(rowsPerStrip, height_);
    const int64_t stripBytes = rows * width_ * bytesPerPixel_;
    // A strip larger than a band is read row by row on the other route.
    if (rows > 0 && stripBytes <= kBandBytes && TIFFStripSize64(tif_) == static_cast<uint64_t>(stripBytes))
        rowsPerStrip_ = static_cast<int32_t>(rows);
}

void TTiffStripRows::ReadAll(int64_t stride, const TBandSink& sink) {
    const int64_t rowBytes = int64_t{width_} * bytesPerPixel_;
    const int64_t stripBytes = rowBytes * rowsPerStrip_;
    // A band holds whole strips, at least one: if kBandBytes holds 5.3 strips, a band is 5 strips.
    const int32_t bandRows = static_cast<int32_t>(std::max<int64_t>(1, kBandBytes / stripBytes) * rowsPerStrip_);
    std::vector<uint8_t> strip(static_cast<size_t>(stripBytes));
    std::vector<uint8_t> band(static_cast<size_t>(stride * std::min(bandRows, height_)), 0);
    for (int32_t top = 0; top < height_; top += bandRows) {
        const int32_t count = std::min(bandRows, height_ - top);
        for (int32_t row = top; row < top + count; row += rowsPerStrip_) {
            DecodeScanUnit(tif_, TIFFComputeStrip(tif_, static_cast<uint32_t>(row), 0), strip, fileName_);
            const int32_t rows = std::min(rowsPerStrip_, top + count - row);
            for (int32_t r = 0; r < rows; ++r)
                ScanSamplesToBmp(strip.data() + r * rowBytes, band.data() + (top + count - 1 - (row + r)) * stride,
                                 width_, bytesPerPixel_);
        }
        // The sink gets the band's first image row and its row count, with the buffer's rows
        // running bottom-up.
        sink(top, count, band.data());
    }
}
