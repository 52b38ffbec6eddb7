#include "raster/tiff/TiffScanLayout.h"

bool IsYCbCrJpeg(TIFF* tif) {
    uint16_t photometric = 0, compression = COMPRESSION_NONE;
    TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &photometric);
    TIFFGetFieldDefaulted(tif, TIFFTAG_COMPRESSION, &compression);
    return photometric == PHOTOMETRIC_YCBCR && compression == COMPRESSION_JPEG;
}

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
    TIFFGetField(tif, TIFFTAG_EXTRASAMPLES, &extraCount, &extra);
    if (!TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &photometric)) return false;
    if (bits != 8 || format != SAMPLEFORMAT_UINT || orientation != ORIENTATION_TOPLEFT || extraCount != 0) return false;
    if (bitCount == 24)
        return samples == 3 && planar == PLANARCONFIG_CONTIG && (photometric == PHOTOMETRIC_RGB || IsYCbCrJpeg(tif));
    if (bitCount == 8) return samples == 1 && photometric == PHOTOMETRIC_MINISBLACK;
    return false;
}
