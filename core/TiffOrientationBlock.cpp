// The orientation block is found through IFD0 of the TIFF: its position
// follows from the first tile offset. Everything read from the file (the
// directory offset, the entry count, the tile offset and its array) is
// checked against the file's length before it is used, so a damaged or
// hostile file reads as "no block" instead of sending us outside the file.
#include "core/TiffOrientationBlock.h"

#include "core/ExtendedBytes.h"
#include "core/GeometryMessages.h"
#include "core/Helpers.h"
#include "core/MessageTable.h"

#include <algorithm>
#include <fstream>
#include <optional>
#include <vector>

namespace {

constexpr uint16_t kTagTileOffsets = 324;
constexpr uint16_t kTagReservedMark = 2457;  // 1 in files with the header reserve
constexpr uint16_t kTypeShort = 3;
constexpr uint16_t kTypeLong = 4;
// In files with the header reserve the first tile starts here, and the
// block and the point records lie in the zeroed area below it.
constexpr uint64_t kReservedFirstTile = 0x10000;
constexpr uint64_t kReservedAreaStart = kReservedFirstTile - kTiffBlockBaseShift;
constexpr uint8_t kSignature[12] = {0x00, 0x04, 0, 0, 0x02, 0, 0, 0, 0x02, 0, 0, 0};
constexpr size_t kParameterCount = 6;
constexpr size_t kBlockSize = sizeof(kSignature) + kParameterCount * 10;
constexpr size_t kRecordBytes = 4 + 10 + 10;  // marker, X, Y
constexpr int32_t kPointMarker = 7;

// Bounds-checked random access to a stream.
class TFileBytes {
public:
    explicit TFileBytes(std::istream& stream) : stream_(stream) {
        stream_.clear();
        stream_.seekg(0, std::ios::end);
        const std::streamoff end = stream_.tellg();
        size_ = end > 0 ? static_cast<uint64_t>(end) : 0;
    }
    uint64_t Size() const { return size_; }
    bool Contains(uint64_t offset, uint64_t count) const { return offset <= size_ && count <= size_ - offset; }
    bool Read(uint64_t offset, uint8_t* buffer, size_t count) {
        if (!Contains(offset, count)) return false;
        stream_.clear();
        stream_.seekg(static_cast<std::streamoff>(offset));
        stream_.read(reinterpret_cast<char*>(buffer), static_cast<std::streamsize>(count));
        return static_cast<size_t>(stream_.gcount()) == count;
    }

private:
    std::istream& stream_;
    uint64_t size_ = 0;
};

uint16_t U16(const uint8_t* p, bool bigEndian) {
    return static_cast<uint16_t>(bigEndian ? (p[0] << 8) | p[1] : (p[1] << 8) | p[0]);
}

uint32_t U32(const uint8_t* p, bool bigEndian) {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v = (v << 8) | p[bigEndian ? i : 3 - i];
    return v;
}

int32_t LittleI32(const uint8_t* p) { return static_cast<int32_t>(U32(p, false)); }

struct TIfdEntry {
    uint16_t tag = 0;
    uint16_t type = 0;
    uint32_t count = 0;
    uint8_t value[4] = {};
};

struct TIfd0 {
    bool bigEndian = false;
    uint64_t offset = 0;
    uint64_t byteSize = 0;  // count, entries and the next-directory offset
    std::vector<TIfdEntry> entries;
};

std::optional<TIfd0> ReadIfd0(TFileBytes& file) {
    uint8_t header[8];
    if (!file.Read(0, header, sizeof(header))) return std::nullopt;
    TIfd0 ifd;
    if (header[0] == 'I' && header[1] == 'I')
        ifd.bigEndian = false;
    else if (header[0] == 'M' && header[1] == 'M')
        ifd.bigEndian = true;
    else
        return std::nullopt;
    if (U16(header + 2, ifd.bigEndian) != 42) return std::nullopt;
    ifd.offset = U32(header + 4, ifd.bigEndian);
    uint8_t countBytes[2];
    if (!file.Read(ifd.offset, countBytes, 2)) return std::nullopt;
    const uint16_t count = U16(countBytes, ifd.bigEndian);
    std::vector<uint8_t> raw(size_t{count} * 12);
    if (!file.Read(ifd.offset + 2, raw.data(), raw.size())) return std::nullopt;
    ifd.byteSize = 2 + raw.size() + 4;
    ifd.entries.resize(count);
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* p = raw.data() + 12 * i;
        TIfdEntry& e = ifd.entries[i];
        e.tag = U16(p, ifd.bigEndian);
        e.type = U16(p + 2, ifd.bigEndian);
        e.count = U32(p + 4, ifd.bigEndian);
        std::copy(p + 8, p + 12, e.value);
    }
    return ifd;
}

const TIfdEntry* FindEntry(const TIfd0& ifd, uint16_t tag) {
    for (const TIfdEntry& e : ifd.entries)
        if (e.tag == tag) return &e;
    return nullptr;
}

// The offset of the first tile; only LONG offsets inside the file count.
std::optional<uint64_t> FirstTileOffset(TFileBytes& file, const TIfd0& ifd) {
    const TIfdEntry* e = FindEntry(ifd, kTagTileOffsets);
    if (!e || e->type != kTypeLong || e->count == 0) return std::nullopt;
    const uint32_t valueField = U32(e->value, ifd.bigEndian);
    if (e->count == 1) return valueField;
    uint8_t first[4];
    if (!file.Contains(valueField, uint64_t{e->count} * 4) || !file.Read(valueField, first, 4)) return std::nullopt;
    return U32(first, ifd.bigEndian);
}

// Byte size of one value of a TIFF field type; 0 for a type we do not know.
uint64_t TypeSize(uint16_t type) {
    switch (type) {
        case 1: case 2: case 6: case 7: return 1;
        case 3: case 8: return 2;
        case 4: case 9: case 11: case 13: return 4;
        case 5: case 10: case 12: case 16: case 17: case 18: return 8;
        default: return 0;
    }
}

bool Overlaps(uint64_t start, uint64_t size, uint64_t areaStart, uint64_t areaEnd) {
    return size > 0 && start < areaEnd && start + size > areaStart;
}

bool InlineValueIsOne(const TIfdEntry& e, bool bigEndian) {
    if (e.count != 1) return false;
    if (e.type == kTypeLong) return U32(e.value, bigEndian) == 1;
    if (e.type == kTypeShort) return U16(e.value, bigEndian) == 1;
    return false;
}

// A file written with the header reserve: first tile at 0x10000, the mark
// 2457 = 1, and neither IFD0 nor any value it points to inside the area
// from the block to the first tile.
bool HasOrientationArea(TFileBytes& file, const TIfd0& ifd) {
    const std::optional<uint64_t> firstTile = FirstTileOffset(file, ifd);
    if (!firstTile || *firstTile != kReservedFirstTile || file.Size() < kReservedFirstTile) return false;
    const TIfdEntry* mark = FindEntry(ifd, kTagReservedMark);
    if (!mark || !InlineValueIsOne(*mark, ifd.bigEndian)) return false;
    if (Overlaps(ifd.offset, ifd.byteSize, kReservedAreaStart, kReservedFirstTile)) return false;
    for (const TIfdEntry& e : ifd.entries) {
        const uint64_t bytes = uint64_t{e.count} * TypeSize(e.type);
        if (bytes > 4 && Overlaps(U32(e.value, ifd.bigEndian), bytes, kReservedAreaStart, kReservedFirstTile))
            return false;
    }
    return true;
}

uint64_t RecordOffset(size_t i) { return kTiffPointRecordsOffset + uint64_t{kTiffPointRecordSize} * i; }

void PutLittleI32(std::vector<uint8_t>& out, int32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
}

void PutExtended(std::vector<uint8_t>& out, double v) {
    const TExtendedBytes bytes = EncodeExtended(v);
    out.insert(out.end(), bytes.begin(), bytes.end());
}

void WriteAt(std::fstream& file, uint64_t offset, const std::vector<uint8_t>& bytes) {
    file.seekp(static_cast<std::streamoff>(offset));
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<uint8_t> BlockBytes(const TOrientation& t) {
    std::vector<uint8_t> out(std::begin(kSignature), std::end(kSignature));
    for (double v : {t.X0, t.Y0, t.A11, t.A12, t.A21, t.A22}) PutExtended(out, v);
    return out;
}

void ReadPoints(TFileBytes& file, TPointsArray& points) {
    uint8_t countBytes[4];
    if (!file.Read(kTiffPointCountOffset, countBytes, 4)) return;
    const int32_t n = LittleI32(countBytes);
    // A count outside 0..320 is not ours: no points, and nothing allocated.
    if (n < 0 || n > kTiffMaxPoints) return;
    points.assign(static_cast<size_t>(n), TFloatPoint{});
    for (size_t i = 0; i < points.size(); ++i) {
        uint8_t record[kRecordBytes];
        if (!file.Read(RecordOffset(i), record, sizeof(record)) || LittleI32(record) != kPointMarker) return;
        points[i].X = static_cast<double>(DecodeExtended(record + 4));
        points[i].Y = static_cast<double>(DecodeExtended(record + 14));
    }
}

}  // namespace

int32_t FindTiffPrivateBlock(std::istream& stream) {
    TFileBytes file(stream);
    const std::optional<TIfd0> ifd = ReadIfd0(file);
    if (!ifd) return 0;
    const std::optional<uint64_t> firstTile = FirstTileOffset(file, *ifd);
    if (!firstTile || *firstTile <= static_cast<uint64_t>(kTiffBlockBaseShift)) return 0;
    const uint64_t base = *firstTile - kTiffBlockBaseShift;
    if (base > INT32_MAX || !file.Contains(base, kBlockSize)) return 0;
    return static_cast<int32_t>(base);
}

bool WriteTiffOrientation(const std::string& fileName, const TOrientation& t, const TPointsArray& points,
                          bool writeTransform, bool writePoints) {
    if (!writeTransform && !writePoints) return false;
    std::fstream stream(fileName, std::ios::in | std::ios::out | std::ios::binary);
    if (!stream) RaiseErrorFmt(MessageText(msgCannotOpenFileFmt), {fileName});
    TFileBytes file(stream);
    const std::optional<TIfd0> ifd = ReadIfd0(file);
    if (!ifd || !HasOrientationArea(file, *ifd)) return false;

    stream.clear();
    if (writeTransform) WriteAt(stream, kReservedAreaStart, BlockBytes(t));
    if (writePoints) {
        // The records must end before the first tile: at most 320 points.
        const size_t n = std::min(points.size(), static_cast<size_t>(kTiffMaxPoints));
        std::vector<uint8_t> count;
        PutLittleI32(count, static_cast<int32_t>(n));
        WriteAt(stream, kTiffPointCountOffset, count);
        for (size_t i = 0; i < n; ++i) {
            std::vector<uint8_t> record;
            PutLittleI32(record, kPointMarker);
            PutExtended(record, points[i].X);
            PutExtended(record, points[i].Y);
            WriteAt(stream, RecordOffset(i), record);
        }
    }
    stream.flush();
    if (!stream) RaiseErrorFmt(MessageText(msgFileWriteErrorFmt), {fileName});
    return true;
}

bool ReadTiffOrientation(const std::string& fileName, TOrientation& t, TPointsArray& points) {
    points.clear();
    std::ifstream stream(fileName, std::ios::binary);
    if (!stream) RaiseErrorFmt(MessageText(msgCannotOpenFileFmt), {fileName});
    const int32_t base = FindTiffPrivateBlock(stream);
    if (base <= 0) return false;
    TFileBytes file(stream);
    uint8_t block[kBlockSize];
    if (!file.Read(static_cast<uint64_t>(base), block, sizeof(block))) return false;
    if (!std::equal(std::begin(kSignature), std::end(kSignature), block)) return false;
    double values[kParameterCount];
    for (size_t i = 0; i < kParameterCount; ++i)
        values[i] = static_cast<double>(DecodeExtended(block + sizeof(kSignature) + 10 * i));
    t = {values[0], values[1], values[2], values[3], values[4], values[5]};
    ReadPoints(file, points);
    return true;
}
