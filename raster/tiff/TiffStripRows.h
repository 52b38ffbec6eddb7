#pragma once
// The strips of a stripped TIFF decoded straight into the rows of a BMP work
// copy, a band of whole strips at a time, for the layouts scans usually come
// in: 8-bit R, G, B (any codec libtiff has), JPEG-compressed YCbCr and 8-bit
// grey (min-is-black), interleaved, upright, in strips of at most a band.
// libtiff's codec hands over each strip's samples (TIFFReadEncodedStrip; a
// JPEG strip converted to R, G, B by libjpeg, as libtiff's RGBA interface
// has it do) and the rows are rearranged in bulk into B, G, R, or copied as
// they are for grey: the pixels libtiff's RGBA conversion gives, without its
// round trip through 32-bit words. Any other layout is not Supported: the
// caller takes the RGBA route (raster/tiff/TiffRowReader.h).
#include <cstdint>
#include <functional>
#include <string>
#include <tiffio.h>
#include <vector>

class TTiffStripRows {
public:
    // Bytes of decoded samples a band holds (whole strips, one at least).
    static constexpr int64_t kBandBytes = int64_t{4} << 20;

    // The image of the handle's current directory decodes so into pixels of
    // `bitCount` bits: 24 (B, G, R) for R, G, B and YCbCr JPEG, 8 (the grey
    // level) for min-is-black grey.
    static bool Supports(TIFF* tif, int bitCount);

    // For a handle that Supports the layout. FileName names the file in
    // messages.
    TTiffStripRows(TIFF* tif, std::string fileName, int bitCount);
    // libtiff agrees on the size of a decoded strip; otherwise the caller
    // takes the RGBA route after all.
    bool Usable() const { return rowsPerStrip_ > 0; }

    // Count rows from image row Top on, as bottom-up BMP rows of `stride`
    // bytes, the band's bottom row first.
    using TBandSink = std::function<void(int32_t top, int32_t count, const uint8_t* rows)>;
    // Decodes the whole image band by band into Sink. Raises "TIF file
    // corrupted" for an impossible read and "Ошибка чтения файла: %s" when
    // a strip cannot be decoded.
    void ReadAll(int64_t stride, const TBandSink& sink);

private:
    TIFF* tif_;
    std::string fileName_;
    int bytesPerPixel_;  // 3 or 1
    int32_t width_ = 0;
    int32_t height_ = 0;
    int32_t rowsPerStrip_ = 0;
};
