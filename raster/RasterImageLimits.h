#pragma once
// Sanity limits on image sizes read from files, checked before any buffer
// is sized from them: a damaged or hostile header must give an error, not
// an attempt to allocate (or decode) gigabytes of nothing.
#include "core/Helpers.h"
#include "core/MessageTable.h"
#include "raster/Raster.h"
#include "raster/RasterIoMessages.h"

#include <cstdint>

// The largest image held whole in memory (JPEG, RLE BMP, FullInMemory).
inline constexpr int64_t kMaxWholeImageBytes = int64_t{8} << 30;
// The largest TIFF tile a block, a band or a pyramid read decodes (32 bits a
// pixel): one such tile and a band stay within 64 MB.
inline constexpr int64_t kMaxTileBytes = int64_t{32} << 20;
// The largest tile read block by block: the cache's ten blocks then hold at
// most 40 MB (1024 x 1024 tiles). A TIFF of larger tiles is read band by
// band into a work copy instead.
inline constexpr int64_t kMaxBlockTileBytes = int64_t{4} << 20;

// Raises "Размер изображения слишком велик" unless 1 <= width, height <=
// kMaxRasterSide and the pixels at `bitsPerPixel` fit kMaxWholeImageBytes
// (pass 0 to check the sides only).
inline void CheckImageSize(int64_t width, int64_t height, int64_t bitsPerPixel) {
    bool ok = width >= 1 && height >= 1 && width <= kMaxRasterSide && height <= kMaxRasterSide;
    if (ok && bitsPerPixel > 0) ok = (width * bitsPerPixel + 31) / 32 * 4 * height <= kMaxWholeImageBytes;
    if (!ok) RaiseError(MessageText(msgImageTooLarge));
}
