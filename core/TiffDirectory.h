#pragma once
// A minimal, defensive reader of a classic TIFF's first image file directory
// (IFD0), for the orientation block: it needs the first tile offset and a
// few private entries, not the image. Every offset and count taken from the
// file is checked against the file's length before it is followed.
#include <cstdint>
#include <istream>
#include <optional>
#include <vector>

// Random access to a stream that refuses any range outside it.
class TFileBytes {
public:
    explicit TFileBytes(std::istream& stream);
    uint64_t Size() const { return size_; }
    bool Contains(uint64_t offset, uint64_t count) const { return offset <= size_ && count <= size_ - offset; }
    bool Read(uint64_t offset, uint8_t* buffer, size_t count);

private:
    std::istream& stream_;
    uint64_t size_ = 0;
};

struct TIfdEntry {
    uint16_t Tag = 0;
    uint16_t Type = 0;
    uint32_t Count = 0;
    uint8_t Value[4] = {};  // as stored: the value itself or its offset
};

struct TIfd0 {
    bool BigEndian = false;
    uint64_t Offset = 0;
    uint64_t ByteSize = 0;  // entry count, entries and the next-directory offset
    std::vector<TIfdEntry> Entries;

    const TIfdEntry* Find(uint16_t tag) const;
    // The value field as a 32-bit number in the file's byte order.
    uint32_t ValueField(const TIfdEntry& e) const;
    // The single SHORT or LONG value held in the entry; nullopt otherwise.
    std::optional<uint32_t> InlineValue(const TIfdEntry& e) const;
};

// IFD0 of a classic TIFF ("II" or "MM", 42); nullopt when the header or the
// directory is not wholly inside the file.
std::optional<TIfd0> ReadIfd0(TFileBytes& file);

// The first offset of IFD0's TileOffsets (tag 324). Only LONG offsets whose
// array lies inside the file count.
std::optional<uint64_t> FirstTileOffset(TFileBytes& file, const TIfd0& ifd);

// Byte size of one value of a TIFF field type; 0 for a type it does not know.
uint64_t TiffFieldTypeSize(uint16_t type);
