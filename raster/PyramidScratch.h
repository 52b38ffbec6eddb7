#pragma once
// The decoded tile of a reduced-resolution subfile that one Draw keeps, so
// that the cells it covers are cut from one decode (raster/RasterDrawPyramid.cpp).
#include "raster/dib/DIB.h"

#include <cstdint>

typedef struct tiff TIFF;

struct TPyramidScratch {
    TDIB Bitmap;              // 32 bits, upright, the subfile's tile size
    TIFF* Level = nullptr;    // the subfile it was decoded from
    int32_t Left = -1;        // its top-left corner in the subfile
    int32_t Top = -1;
};
