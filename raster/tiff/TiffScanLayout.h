#pragma once
// The sample layouts scans usually come in, which the raster decodes with
// libtiff's codec alone (TIFFReadEncodedTile / TIFFReadEncodedStrip) and
// rearranges in bulk, instead of through libtiff's RGBA conversion pixel by
// pixel: 8-bit unsigned samples, upright, no extra samples, and either R,
// G, B (any codec) or JPEG-compressed YCbCr in one plane (24 bits: B, G, R
// once rearranged), or min-is-black grey (8 bits).
#include <tiffio.h>

// The image of the handle's current directory has such a layout, decoding
// to `bitCount` (24 or 8) bits a pixel.
bool IsUsualScanLayout(TIFF* tif, int bitCount);

// JPEG-compressed YCbCr: libjpeg is to convert it to R, G, B, as libtiff's
// RGBA reading has it do.
bool IsYCbCrJpeg(TIFF* tif);
