#pragma once
// What the first directory says about the image, and which bitmap the
// reader makes of it:
//
// | samples | photometric        | bits  | bitmap  | pixels                          |
// |---------|--------------------|-------|---------|---------------------------------|
// | 1       | 0, 1, 3 (palette)  | 1,4,8 | same    | lines copied, colour table      |
// | 1       | 0, 1               | 16    | 8 bits  | high byte of each sample        |
// | 3       | 2 (RGB)            | 8, 16 | 24 bits | R, G, B to B, G, R              |
// | 4       | 2 (RGB + a sample) | 8, 16 | 24 bits | the fourth sample dropped       |
// | 3       | 8 (CIE L*a*b*)     | 8     | 24 bits | LabToRgb                        |
// | 4       | 5 (CMYK)           | 8     | 24 bits | CmykToRgb                       |
//
// Everything else is refused: other bit depths with "TIFF: Unsupported Bits
// Per Sample", other photometric interpretations (YCbCr, RGB whose samples
// are not all colour, a 16-bit palette) and other sample counts with "TIFF:
// Unsupported photometric interpretation".
#include "raster/dib/DIBPixelFormat.h"
#include "raster/tiff/reader/TiffIfd.h"

#include <cstdint>

struct TTiffImageInfo {
    uint32_t Width = 0;
    uint32_t Height = 0;
    TCardinalArray BitsPerSample;  // an absent tag counts as one value 1
    uint32_t SamplesPerPixel = 1;  // 0 counts as 1
    uint32_t Photometric = 0;
    uint32_t ExtraSamples = 0;     // how many
    uint32_t Compression = 1;
    uint32_t PlanarConfig = 1;
    uint32_t Predictor = 1;
    TCardinalArray StripOffsets;
    TCardinalArray RowsPerStrip;
    TCardinalArray StripByteCounts;
};

TTiffImageInfo ReadImageInfo(const TTiffTags& tags);

// How a row of the file becomes a row of the bitmap.
enum class TTiffLineMode {
    lmCopy,    // the bytes as they are (1, 4, 8 bits with colour table)
    lmGrey16,  // high byte of 16-bit samples
    lmRgb8,    // 8-bit R, G, B (and a dropped fourth sample) to B, G, R
    lmRgb16,   // the same from 16-bit samples
    lmCmyk,    // CmykToRgb
    lmLab,     // LabToRgb
};

struct TTiffPixelLayout {
    int32_t BitmapBits = 0;
    TTiffLineMode Mode = TTiffLineMode::lmCopy;
    int32_t Samples = 1;
    int64_t BytesPerLine = 0;  // of the file: (bits per pixel x width + 7) div 8
};

// Raises EGraphicFormat for the layouts the reader does not take.
TTiffPixelLayout ChoosePixelLayout(const TTiffImageInfo& info);

// The colour table of a 1-sample image (grey levels, or the file's colour
// map for palette images); the grey ramp for the others.
TColorTable MakeTiffColorTable(const TTiffImageInfo& info, const TTiffTags& tags);
