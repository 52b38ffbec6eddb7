/*
 * Checks whether a directory holds one of the plain 8-bit scan layouts, and decodes and rearranges
 * their strips or tiles without libtiff's RGBA conversion. DecodeYCbCrJpegAsRgb has to come before
 * any decoding, so that DecodeScanUnit yields R, G, B for JPEG YCbCr images. ScanSamplesToBmp then
 * turns each decoded row into B, G, R, or copies grey as it is.
 */
#include "raster/tiff/TiffScanLayout.h"

#include "core/Helpers.h"
#include "core/MessageTable.h"
#include "raster/PixelPacking.h"
#include "raster/RasterMessages.h"
#include "raster/tiff/TiffFile.h"

#include <cstring>

namespace {

bool IsYCbCrJpeg(TIFF* tif) {
    uint16_t photometric = 0, compression = COMPRESSION_NONE;
    TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &photometric);
    // Compression defaults to none, so a file lacking the tag never counts as JPEG.
    TIFFGetFieldDefaulted(tif, TIFFTAG_COMPRESSION, &compression);
    return photometric == PHOTOMETRIC_YCBCR && compression == COMPRESSION_JPEG;
}

}  // namespace

bool IsUsualScanLayout(TIFF* tif, int bitCount) {
    if (!tif) return false;
    uint16_t bits = 0, samples = 0, planar = PLANARCONFIG_CONTIG, orientation = ORIENTATION_TOPLEFT;
    uint16_t format = SAMPLEFORMAT_UINT, photometric = 0, extraCount = 0;
    uint16_t* extra = nullptr;
    TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &samples);
    TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &planar);
    TIFFGetFieldDefaulted(tif, TIFFTAG_ORIENTATION, &orientation);
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLEFORMAT, &format);
    // Any extra sample, such as alpha, rules the layout out.
    TIFFGetField(tif, TIFFTAG_EXTRASAMPLES, &extraCount, &extra);
    // Photometric is read without a default: a file lacking it is rejected.
    if (!TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &photometric)) return false;
    if (bits != 8 || format != SAMPLEFORMAT_UINT || orientation != ORIENTATION_TOPLEFT || extraCount != 0) return false;
    if (bitCount == 24)
        return samples == 3 && planar == PLANARCONFIG_CONTIG && (photometric == PHOTOMETRIC_RGB || IsYCbCrJpeg(tif));
    if (bitCount == 8) return samples == 1 && photometric == PHOTOMETRIC_MINISBLACK;
    return false;
}

void DecodeYCbCrJpegAsRgb(TIFF* tif) {
    if (IsYCbCrJpeg(tif)) TIFFSetField(tif, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);
}

void DecodeScanUnit(TIFF* tif, uint32_t index, std::vector<uint8_t>& unit, const std::string& fileName) {
    TiffClearLastError(tif);
    const auto size = static_cast<tmsize_t>(unit.size());
    const tmsize_t got = TIFFIsTiled(tif) ? TIFFReadEncodedTile(tif, index, unit.data(), size)
                                          : TIFFReadEncodedStrip(tif, index, unit.data(), size);
    TiffCheckCorrupted(tif);
    if (got < 0 || !TiffLastError(tif).empty()) RaiseErrorFmt(MessageText(msgBlockReadErrorFmt), {fileName});
    // Short decode: for a 4000-byte unit of which 3000 bytes came, bytes 3000..3999 are zeroed.
    if (got < size) std::memset(unit.data() + got, 0, static_cast<size_t>(size - got));
}

void ScanSamplesToBmp(const uint8_t* samples, uint8_t* bmp, int32_t count, int bytesPerPixel) {
    if (bytesPerPixel == 3)
        PackColourRow(samples, 3, bmp, count, true);  // R, G, B to B, G, R
    else
        std::memcpy(bmp, samples, static_cast<size_t>(count));
}
