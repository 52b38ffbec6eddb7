#pragma once
// Reading a TIFF file's bytes at offsets the file itself gives: every read
// is checked against the length of the data first, and 16- and 32-bit
// values follow the file's byte order.
#include "raster/tiff/reader/TiffReader.h"

#include <cstdint>
#include <vector>

class TStream;

class TTiffSource {
public:
    // The TIFF starts at `start` of the stream and runs to its end.
    TTiffSource(TStream& stream, int64_t start);

    int64_t Size() const { return size_; }
    bool BigEndian() const { return bigEndian_; }
    void SetBigEndian(bool value) { bigEndian_ = value; }

    // True when `count` bytes at `offset` (from the start of the TIFF) lie
    // inside the data.
    bool Holds(int64_t offset, int64_t count) const;
    // Reads `count` bytes at `offset`; raises EGraphicFormat "TIF file
    // corrupted" when they are not all there.
    void ReadAt(int64_t offset, void* buffer, int64_t count);
    std::vector<uint8_t> ReadAt(int64_t offset, int64_t count);

    uint16_t U16(const uint8_t* p) const;
    uint32_t U32(const uint8_t* p) const;

private:
    TStream& stream_;
    int64_t start_;
    int64_t size_;
    bool bigEndian_ = false;
};

// "TIF file corrupted".
[[noreturn]] void RaiseTiffCorrupted();
// EGraphicFormat with the text of message `id`.
[[noreturn]] void RaiseGraphicFormat(int id);
