/*
 * Loads a bitmap from a TIFF stream or file through LoadTiffImage.
 */
#include "raster/tiff/reader/TiffBitmap.h"

#include "raster/Stream.h"
#include "raster/tiff/reader/TiffReader.h"

void TTIFFBitmap::LoadFromStream(TStream& stream) {
    LoadTiffImage(stream, *this);
}

void TTIFFBitmap::LoadFromFile(const std::string& fileName) {
    // The file is opened read-only, and decoding goes through LoadFromStream.
    TFileStream stream(fileName, TFileMode::fmOpenRead);
    LoadFromStream(stream);
}
