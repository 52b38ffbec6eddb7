#pragma once
// The sample layouts scans usually come in, which the raster decodes with
// libtiff's codec alone (TIFFReadEncodedTile / TIFFReadEncodedStrip) and
// rearranges in bulk, instead of through libtiff's RGBA conversion pixel by
// pixel: 8-bit unsigned samples, upright, no extra samples, and either R,
// G, B (any codec) or JPEG-compressed YCbCr in one plane (24 bits: B, G, R
// once rearranged), or min-is-black grey (8 bits). The strips and tiles of
// such an image are decoded and rearranged here, for the readers of both
// (raster/tiff/TiffStripRows.h, TiffTileRows.h).
#include <cstdint>
#include <string>
#include <tiffio.h>
#include <vector>

// The image of the handle's current directory has such a layout, decoding
// to `bitCount` (24 or 8) bits a pixel.
bool IsUsualScanLayout(TIFF* tif, int bitCount);

// Has libjpeg convert a JPEG-compressed YCbCr image into R, G, B samples,
// as libtiff's RGBA reading has it do; any other image decodes as it is.
void DecodeYCbCrJpegAsRgb(TIFF* tif);

// Decodes strip or tile `index` of the handle's image (whichever it is
// stored in) into `unit`, sized to the bytes one decodes to. Bytes libtiff
// gives short of that, saying nothing, are 0: not the previous unit's rest.
// Raises "TIF file corrupted" for an impossible read and "Ошибка чтения
// файла: %s" (FileName) when the unit cannot be decoded.
void DecodeScanUnit(TIFF* tif, uint32_t index, std::vector<uint8_t>& unit, const std::string& fileName);

// Count pixels of decoded samples as BMP pixels: R, G, B rearranged into
// B, G, R (3 bytes a pixel), a grey level copied as it is (1 byte).
void ScanSamplesToBmp(const uint8_t* samples, uint8_t* bmp, int32_t count, int bytesPerPixel);
