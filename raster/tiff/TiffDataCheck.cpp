/*
 * Checks whether the bytes a TIFF directory's strips or tiles really occupy could decode to the
 * size the directory claims. TiffDataCanHoldImage works out the claimed decoded size and sums the
 * stored bytes, clipped to the file, through StoredBytes. It then compares the claim with
 * TiffMaxDecodedBytes of that sum.
 */
#include "raster/tiff/TiffDataCheck.h"

#include <algorithm>
#include <limits>

namespace {

constexpr int64_t kMaxInt64 = std::numeric_limits<int64_t>::max();

// a x b, saturated.
int64_t Times(int64_t a, int64_t b) {
    // A factor of 0 or less gives 0, so a size libtiff could not work out counts as nothing. A
    // product beyond int64 saturates instead of wrapping: Times(2^40, 2^30) gives kMaxInt64.
    if (a <= 0 || b <= 0) return 0;
    return a > kMaxInt64 / b ? kMaxInt64 : a * b;
}

bool IsFaxCode(uint16_t compression) {
    return compression == COMPRESSION_CCITTRLE || compression == COMPRESSION_CCITTFAX3 ||
           compression == COMPRESSION_CCITTFAX4 || compression == COMPRESSION_CCITTRLEW;
}

// Bytes the strips or tiles have in a file of FileSize bytes.
int64_t StoredBytes(TIFF* tif, int64_t fileSize) {
    const uint32_t count = TIFFIsTiled(tif) ? TIFFNumberOfTiles(tif) : TIFFNumberOfStrips(tif);
    int64_t total = 0;
    // The walk stops once the total reaches the file size, since the result is capped there
    // anyway; a huge strip count is then not walked to its end.
    for (uint32_t i = 0; i < count && total < fileSize; ++i) {
        int err = 0;
        const uint64_t offset = TIFFGetStrileOffsetWithErr(tif, i, &err);
        const uint64_t bytes = err ? 0 : TIFFGetStrileByteCountWithErr(tif, i, &err);
        // A strip whose offset or count cannot be read, or which starts past the file's end, adds
        // nothing. One running past the end counts only up to the end.
        if (err || offset >= static_cast<uint64_t>(fileSize)) continue;
        total += static_cast<int64_t>(std::min<uint64_t>(bytes, static_cast<uint64_t>(fileSize) - offset));
    }
    return std::min(total, fileSize);
}

}  // namespace

int64_t TiffMaxDecodedBytes(uint16_t compression, int64_t stored, int64_t rowBytes, int bitsPerPixel) {
    switch (compression) {
        case COMPRESSION_NONE: return stored;
        case COMPRESSION_PACKBITS: return Times(stored, 64);
        // stored * 8 / 9 is the number of 9-bit codes the bytes can hold: 9 stored bytes hold 8
        // codes, so at most 32768 bytes.
        case COMPRESSION_LZW: return Times(stored * 8 / 9, 4096);
        case COMPRESSION_DEFLATE:
        case COMPRESSION_ADOBE_DEFLATE: return Times(stored, 1032);
        case COMPRESSION_JPEG:
        case COMPRESSION_OJPEG: return Times(stored, 4096);
        default: break;
    }
    // Each stored byte may stand for 8 rows, so 10 bytes with rows of 100 bytes allow 8000 bytes.
    if (IsFaxCode(compression) || bitsPerPixel == 1) return Times(Times(stored, 8), rowBytes);
    return Times(stored, 65536);
}

bool TiffDataCanHoldImage(TIFF* tif) {
    uint32_t height = 0;
    uint16_t compression = COMPRESSION_NONE, planar = PLANARCONFIG_CONTIG, samples = 1, bits = 1;
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &height);
    TIFFGetFieldDefaulted(tif, TIFFTAG_COMPRESSION, &compression);
    TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &planar);
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &samples);
    TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &bits);
    const int64_t rowBytes = static_cast<int64_t>(TIFFScanlineSize64(tif));
    // What decoding must produce: every tile in full, or every row of every
    // plane.
    int64_t claimed = 0;
    if (TIFFIsTiled(tif))
        claimed = Times(static_cast<int64_t>(TIFFTileSize64(tif)), TIFFNumberOfTiles(tif));
    else
        claimed = Times(static_cast<int64_t>(TIFFVStripSize64(tif, height)),
                        planar == PLANARCONFIG_SEPARATE ? samples : 1);
    // A claim or row size of 0 means the sizes could not be worked out, and the directory is
    // refused.
    if (claimed <= 0 || rowBytes <= 0) return false;
    const int64_t fileSize = static_cast<int64_t>(TIFFGetSizeProc(tif)(TIFFClientdata(tif)));
    // With separate planes a row holds one sample, so the bits per pixel are the bits per sample
    // alone.
    const int bitsPerPixel = planar == PLANARCONFIG_SEPARATE ? bits : bits * samples;
    return claimed <= TiffMaxDecodedBytes(compression, StoredBytes(tif, fileSize), rowBytes, bitsPerPixel);
}
