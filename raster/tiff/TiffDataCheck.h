#pragma once
// Whether a TIFF directory's strips or tiles can hold the image it claims.
//
// A header is only a claim: a file of 10 KB may say it holds 30000 x 30000
// pixels. Before anything is sized from the claim, the bytes the strips or
// tiles really have in the file (each clipped to the file, all of them
// together at most the file's length) are multiplied by the best ratio the
// compression can reach; a claim beyond that is refused. This is the rule
// the built-in reader applies to its strips (raster/tiff/reader/TiffStrips.h).
//
// Best ratios, decoded bytes per stored byte:
//   none 1; PackBits 64 (2 bytes give at most 128); LZW 4096 x 8 / 9 (a code
//   of at least 9 bits gives at most 4096 bytes); Deflate 1032 (zlib's
//   limit); JPEG 4096 (one bit per 8 x 8 block and component at the
//   coarsest subsampling is about 1400); the fax codes and any codec of a
//   one-bit image: 8 rows per byte (a row can cost as little as one bit);
//   any other codec 65536.
#include <cstdint>
#include <tiffio.h>

// The most bytes `stored` bytes of `compression` decode to, for rows of
// `rowBytes` bytes of `bitsPerPixel` bits a pixel.
int64_t TiffMaxDecodedBytes(uint16_t compression, int64_t stored, int64_t rowBytes, int bitsPerPixel);

// The check above for the current directory of the handle; false also when
// the directory's sizes cannot be worked out.
bool TiffDataCanHoldImage(TIFF* tif);
