#pragma once
// Numbers of the message-table entries of the built-in TIFF reader
// (raster/tiff/reader/TiffReader*.cpp, raster/tiff/reader/TiffLzw.cpp, raster/tiff/reader/PackBits.cpp). It also
// uses the error table's "Неподдерживаемая версия TIFF" and
// "Неподдерживаемая компрессия" (core/Errors.h), msgTiffCorrupted "TIF file
// corrupted" and msgImageTooLarge (raster/RasterIoMessages.h).

constexpr int msgTiffIllegalDimensions = 2800;      // "TIFF: Illegal image dimensions"
constexpr int msgTiffUnsupportedBits = 2801;        // "TIFF: Unsupported Bits Per Sample"
constexpr int msgTiffUnsupportedPhotometric = 2802; // "TIFF: Unsupported photometric interpretation"
constexpr int msgTiffLzwInvalidCode = 2803;         // "TIF LZW: invalid opcode."
// Planar samples and predictors are refused: decoding them as if absent
// would give wrong pixels without a word.
constexpr int msgTiffUnsupportedPlanar = 2804;      // "TIFF: Unsupported planar configuration"
constexpr int msgTiffUnsupportedPredictor = 2805;   // "TIFF: Unsupported predictor"
