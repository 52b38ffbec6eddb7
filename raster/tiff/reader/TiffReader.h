#pragma once
// The program's own small TIFF reader: the first image of a classic TIFF
// file whose pixels are stored in strips, uncompressed, LZW- or
// PackBits-compressed, read into a TDIB.
//
// What it reads (one sample of 1, 4, 8 or 16 bits; RGB of 8 or 16 bits,
// with or without a fourth sample; CMYK and CIE L*a*b* of 8 bits) and which
// bitmap it makes of it are in raster/tiff/reader/TiffImageInfo.h.
//
// Every size, count and offset the file gives is checked against the file's
// length and the reader's limits before it sizes a buffer or a read, so a
// damaged or hostile file gives an error, never a read outside the data.
// The reader raises nothing but the program's Exception types: the format
// errors as EGraphicFormat, a bad LZW code as a plain Exception ("TIF LZW:
// invalid opcode."), a bitmap beyond memory as EOutOfMemory.
#include "core/Exception.h"
#include "raster/dib/DIB.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class TStream;

// A file the reader cannot take: bad header, unsupported layout, data
// outside the file.
class EGraphicFormat : public Exception {
public:
    using Exception::Exception;
};

// One 12-byte directory entry as the file holds it; Value is the raw
// 4-byte value-or-offset field in the file's byte order.
struct TTiffIfdEntry {
    uint16_t Tag = 0;
    uint16_t Type = 0;
    uint32_t Count = 0;
    std::array<uint8_t, 4> Value{};
};

// One load of one TIFF file; the bitmap it makes is its own.
class TTIFFFile {
public:
    // Seeks the stream to 0, takes that as the start of the TIFF and reads it.
    void Load(TStream& stream);
    // Reads the header, the first directory and all strips into Bitmap()
    // (the strips only after everything that sizes the bitmap is checked).
    void ReadTIFF(TStream& stream);

    TDIB& Bitmap() { return bitmap_; }
    bool BigEndian() const { return bigEndian_; }
    const std::vector<TTiffIfdEntry>& Entries() const { return entries_; }
    // The resolution tags (rounded to whole numbers), 0 when absent, and
    // the unit (1 none, 2 inch, 3 centimetre; 0 when absent).
    int64_t XResolution() const { return xResolution_; }
    int64_t YResolution() const { return yResolution_; }
    uint32_t ResolutionUnit() const { return resolutionUnit_; }

private:
    int64_t start_ = 0;
    std::array<uint8_t, 8> header_{};
    bool bigEndian_ = false;
    std::vector<TTiffIfdEntry> entries_;
    int64_t xResolution_ = 0;
    int64_t yResolution_ = 0;
    uint32_t resolutionUnit_ = 0;
    TDIB bitmap_;
};

// Reads a TIFF from the start of `stream` into `bitmap`. On failure
// `bitmap` is left as it was.
void LoadTiffImage(TStream& stream, TDIB& bitmap);
// Decodes a TIFF file held in memory into `bitmap` (a simple entry point
// for tools and fuzzing). On failure `bitmap` is left as it was.
void DecodeTiffImage(const uint8_t* data, size_t size, TDIB& bitmap);
// The same for a file on disk.
void LoadTiffImage(const std::string& fileName, TDIB& bitmap);
