/*
 * Reads a classic TIFF header and its first directory through TFileBytes, which tests every range
 * against the stream length before it seeks. ReadIfd0 takes the byte order from the header, then
 * reads the entry count, the entries and the next-directory offset, and keeps each entry's 4-byte
 * value field as raw bytes. TIfd0's methods and FirstTileOffset read those raw fields later in the
 * recorded byte order. TiffFieldTypeSize lets callers work out how many bytes an entry's values
 * take.
 */
#include "core/TiffDirectory.h"

#include <algorithm>

namespace {

constexpr uint16_t kTagTileOffsets = 324;
constexpr uint16_t kTypeShort = 3;
constexpr uint16_t kTypeLong = 4;
// Each entry is a 2-byte tag, a 2-byte type, a 4-byte count and a 4-byte value field.
constexpr size_t kEntrySize = 12;

// Bytes 0x2A 0x00 give 42 in little-endian order; big-endian order needs 0x00 0x2A.
uint16_t U16(const uint8_t* p, bool bigEndian) {
    return static_cast<uint16_t>(bigEndian ? (p[0] << 8) | p[1] : (p[1] << 8) | p[0]);
}

uint32_t U32(const uint8_t* p, bool bigEndian) {
    uint32_t v = 0;
    // Bytes are shifted in most significant first: p[0] in big-endian order, p[3] in little-endian
    // order.
    for (int i = 0; i < 4; ++i) v = (v << 8) | p[bigEndian ? i : 3 - i];
    return v;
}

}  // namespace

TFileBytes::TFileBytes(std::istream& stream) : stream_(stream) {
    // Flags are cleared first, so an earlier end-of-file does not stop the seek. A failed tellg
    // (-1) or an empty stream gives size 0, and then every read of one byte or more is refused.
    stream_.clear();
    stream_.seekg(0, std::ios::end);
    const std::streamoff end = stream_.tellg();
    size_ = end > 0 ? static_cast<uint64_t>(end) : 0;
}

bool TFileBytes::Read(uint64_t offset, uint8_t* buffer, size_t count) {
    if (!Contains(offset, count)) return false;
    // Clears the flags that a previous short read may have set. The result is true only when all
    // count bytes arrived.
    stream_.clear();
    stream_.seekg(static_cast<std::streamoff>(offset));
    stream_.read(reinterpret_cast<char*>(buffer), static_cast<std::streamsize>(count));
    return static_cast<size_t>(stream_.gcount()) == count;
}

const TIfdEntry* TIfd0::Find(uint16_t tag) const {
    // With duplicate tags, the first entry wins; nullptr when no entry has the tag.
    for (const TIfdEntry& e : Entries)
        if (e.Tag == tag) return &e;
    return nullptr;
}

// The raw field as one number. It is used as an offset when the values do not fit in four bytes.
uint32_t TIfd0::ValueField(const TIfdEntry& e) const { return U32(e.Value, BigEndian); }

std::optional<uint32_t> TIfd0::InlineValue(const TIfdEntry& e) const {
    if (e.Count != 1) return std::nullopt;
    // A single LONG fills the whole field.
    if (e.Type == kTypeLong) return U32(e.Value, BigEndian);
    // A SHORT is left-justified in the value field, whatever the byte order.
    if (e.Type == kTypeShort) return U16(e.Value, BigEndian);
    return std::nullopt;
}

std::optional<TIfd0> ReadIfd0(TFileBytes& file) {
    uint8_t header[8];
    if (!file.Read(0, header, sizeof(header))) return std::nullopt;
    TIfd0 ifd;
    if (header[0] == 'I' && header[1] == 'I')
        ifd.BigEndian = false;
    else if (header[0] == 'M' && header[1] == 'M')
        ifd.BigEndian = true;
    else
        return std::nullopt;
    // After the byte order mark, the 16-bit value must be 42. The 32-bit value that follows is
    // IFD0's offset.
    if (U16(header + 2, ifd.BigEndian) != 42) return std::nullopt;
    ifd.Offset = U32(header + 4, ifd.BigEndian);
    uint8_t countBytes[2];
    if (!file.Read(ifd.Offset, countBytes, 2)) return std::nullopt;
    const uint16_t count = U16(countBytes, ifd.BigEndian);
    // The count is 16-bit, so at most 65 535 · 12 bytes are allocated here.
    std::vector<uint8_t> raw(size_t{count} * kEntrySize);
    if (!file.Read(ifd.Offset + 2, raw.data(), raw.size())) return std::nullopt;
    // For example, 10 entries give 2 + 120 + 4 = 126 bytes.
    ifd.ByteSize = 2 + raw.size() + 4;
    // The next-directory offset closes the directory: without it the file
    // was cut short inside IFD0.
    if (!file.Contains(ifd.Offset, ifd.ByteSize)) return std::nullopt;
    ifd.Entries.resize(count);
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* p = raw.data() + kEntrySize * i;
        TIfdEntry& e = ifd.Entries[i];
        e.Tag = U16(p, ifd.BigEndian);
        e.Type = U16(p + 2, ifd.BigEndian);
        e.Count = U32(p + 4, ifd.BigEndian);
        // The value field is copied as stored, because its meaning depends on the entry's type and
        // count.
        std::copy(p + 8, p + 12, e.Value);
    }
    return ifd;
}

std::optional<uint64_t> FirstTileOffset(TFileBytes& file, const TIfd0& ifd) {
    const TIfdEntry* e = ifd.Find(kTagTileOffsets);
    // Only LONG offsets are accepted. A SHORT TileOffsets entry, or one with no values, gives
    // nullopt.
    if (!e || e->Type != kTypeLong || e->Count == 0) return std::nullopt;
    const uint32_t valueField = ifd.ValueField(*e);
    // With one value, the field holds the offset itself.
    if (e->Count == 1) return valueField;
    uint8_t first[4];
    // The whole Count · 4-byte array must lie inside the file, not only its first offset. The
    // 64-bit product cannot overflow.
    if (!file.Contains(valueField, uint64_t{e->Count} * 4) || !file.Read(valueField, first, 4)) return std::nullopt;
    return U32(first, ifd.BigEndian);
}

uint64_t TiffFieldTypeSize(uint16_t type) {
    switch (type) {
        case 1: case 2: case 6: case 7: return 1;    // BYTE, ASCII, SBYTE, UNDEFINED
        case 3: case 8: return 2;                    // SHORT, SSHORT
        case 4: case 9: case 11: case 13: return 4;  // LONG, SLONG, FLOAT, IFD
        // RATIONAL, SRATIONAL, DOUBLE and the BigTIFF types LONG8, SLONG8 and IFD8.
        case 5: case 10: case 12: case 16: case 17: case 18: return 8;
        default: return 0;
    }
}
