// TRaster opening a BMP file (headers, colour table, band layout, RLE data
// held whole) and reading blocks, a grey row and the whole image from it.
#include "fuzz/RasterRead.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::OpenAndReadRaster(fuzz::WriteScratch(data, size, ".bmp"));
    return 0;
}
