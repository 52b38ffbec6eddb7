/*
 * Reads the bytes of a TIFF held in a TStream from a given start, checking every read against the
 * data's length and decoding 16- and 32-bit values in the file's byte order.
 */
#include "raster/tiff/reader/TiffSource.h"

#include "core/MessageTable.h"
#include "raster/RasterIoMessages.h"
#include "raster/Stream.h"

void RaiseGraphicFormat(int id) { throw EGraphicFormat(MessageText(id)); }

void RaiseTiffCorrupted() { RaiseGraphicFormat(msgTiffCorrupted); }

TTiffSource::TTiffSource(TStream& stream, int64_t start) : stream_(stream), start_(start) {
    const int64_t total = stream.Size();
    // A start past the stream's end leaves no data, so any read of more than 0 bytes fails.
    size_ = total > start ? total - start : 0;
}

bool TTiffSource::Holds(int64_t offset, int64_t count) const {
    // The test is written as count <= size_ - offset so that no sum can overflow; with size_ 100,
    // offset 90 and count 20 it fails.
    return offset >= 0 && count >= 0 && offset <= size_ && count <= size_ - offset;
}

void TTiffSource::ReadAt(int64_t offset, void* buffer, int64_t count) {
    if (!Holds(offset, count)) RaiseTiffCorrupted();
    stream_.SetPosition(start_ + offset);
    if (stream_.Read(buffer, count) != count) RaiseTiffCorrupted();
}

std::vector<uint8_t> TTiffSource::ReadAt(int64_t offset, int64_t count) {
    if (!Holds(offset, count)) RaiseTiffCorrupted();
    // Holds is tested before the vector is made, so an oversized count raises instead of
    // allocating.
    std::vector<uint8_t> bytes(static_cast<size_t>(count));
    ReadAt(offset, bytes.data(), count);
    return bytes;
}

uint16_t TTiffSource::U16(const uint8_t* p) const {
    return bigEndian_ ? static_cast<uint16_t>(p[0] << 8 | p[1]) : static_cast<uint16_t>(p[1] << 8 | p[0]);
}

uint32_t TTiffSource::U32(const uint8_t* p) const {
    const uint32_t b0 = p[0], b1 = p[1], b2 = p[2], b3 = p[3];
    return bigEndian_ ? (b0 << 24 | b1 << 16 | b2 << 8 | b3) : (b3 << 24 | b2 << 16 | b1 << 8 | b0);
}
