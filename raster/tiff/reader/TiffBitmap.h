#pragma once
// TTIFFBitmap: a bitmap that loads itself from a TIFF file through the
// program's own reader (raster/tiff/reader/TiffReader.h) instead of from BMP data.
// On failure it keeps the picture it had.
#include "raster/dib/DIB.h"

#include <string>

class TStream;

class TTIFFBitmap : public TDIB {
public:
    // The file extension and the description the bitmap is known under.
    static constexpr const char* kExtension = "TIF";
    static constexpr const char* kDescription = "TIFF-Format";

    void LoadFromStream(TStream& stream);
    void LoadFromFile(const std::string& fileName);
};
