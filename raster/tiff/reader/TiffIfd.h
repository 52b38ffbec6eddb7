#pragma once
// The tags of a TIFF's first image file directory: reading its entries and
// taking single values, arrays and rationals out of them. Values that fit
// into an entry's 4-byte field stand there; longer ones at the offset it
// holds, which is checked against the file like every count.
#include "raster/tiff/reader/TiffReader.h"
#include "raster/tiff/reader/TiffSource.h"

#include <cstdint>
#include <vector>

using TCardinalArray = std::vector<uint32_t>;

// TIFF field types the reader takes values of.
enum : uint16_t {
    kTiffByte = 1,
    kTiffAscii = 2,
    kTiffShort = 3,
    kTiffLong = 4,
    kTiffRational = 5,
    kTiffSByte = 6,
    kTiffSShort = 8,
    kTiffSLong = 9,
};

// The entries of the directory at `offset` (16-bit count, 12-byte entries).
std::vector<TTiffIfdEntry> ReadIfdEntries(TTiffSource& source, int64_t offset);

class TTiffTags {
public:
    TTiffTags(TTiffSource& source, const std::vector<TTiffIfdEntry>& entries)
        : source_(source), entries_(entries) {}

    const TTiffIfdEntry* Find(uint16_t tag) const;
    // The first value of a BYTE, SHORT or LONG tag (SBYTE, SSHORT and SLONG
    // too, their bits taken as unsigned); `absent` when the tag is missing,
    // has no values or has another type.
    uint32_t Value(uint16_t tag, uint32_t absent = 0) const;
    // All values of a BYTE, SHORT or LONG tag (ASCII, SBYTE, SSHORT and
    // SLONG ones too, their bits taken as unsigned); empty when missing or
    // of another type.
    TCardinalArray Array(uint16_t tag) const;
    // Round(numerator / denominator) of a RATIONAL tag, 0 when missing; a
    // denominator of 0 raises "TIF file corrupted".
    int64_t Rational(uint16_t tag) const;

private:
    TTiffSource& source_;
    const std::vector<TTiffIfdEntry>& entries_;
};
