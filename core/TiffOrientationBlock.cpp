// The orientation block is found through IFD0 of the TIFF: its position
// follows from the first tile offset. Whatever the file says is checked
// against its length (core/TiffDirectory.h), so a damaged or hostile file
// reads as "no block" instead of sending us outside the file.
#include "core/TiffOrientationBlock.h"

#include "core/ExtendedBytes.h"
#include "core/GeometryMessages.h"
#include "core/Helpers.h"
#include "core/MessageTable.h"
#include "core/TiffDirectory.h"
#include "platform/FileSystem.h"
#include "platform/RegularFile.h"

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <vector>

namespace {

constexpr uint16_t kTagReservedMark = 2457;  // 1 in files with the header reserve
// In files with the header reserve the first tile starts here, and the
// block and the point records lie in the zeroed area below it.
constexpr uint64_t kReservedFirstTile = 0x10000;
constexpr uint64_t kReservedBlockBase = kReservedFirstTile - kTiffBlockBaseShift;
constexpr uint8_t kSignature[12] = {0x00, 0x04, 0, 0, 0x02, 0, 0, 0, 0x02, 0, 0, 0};
constexpr size_t kParameterCount = 6;
constexpr size_t kExtendedSize = 10;
constexpr size_t kBlockSize = sizeof(kSignature) + kParameterCount * kExtendedSize;
constexpr size_t kRecordBytes = 4 + 2 * kExtendedSize;  // marker, X, Y
constexpr int32_t kPointMarker = 7;

bool Overlaps(uint64_t start, uint64_t size, uint64_t areaStart, uint64_t areaEnd) {
    return size > 0 && start < areaEnd && start + size > areaStart;
}

// A file written with the header reserve: first tile at 0x10000, the mark
// 2457 = 1, and neither IFD0 nor any value it points to inside the area
// from the block to the first tile.
bool HasOrientationArea(TFileBytes& file, const TIfd0& ifd) {
    const std::optional<uint64_t> firstTile = FirstTileOffset(file, ifd);
    if (!firstTile || *firstTile != kReservedFirstTile || file.Size() < kReservedFirstTile) return false;
    const TIfdEntry* mark = ifd.Find(kTagReservedMark);
    if (!mark || ifd.InlineValue(*mark) != 1u) return false;
    if (Overlaps(ifd.Offset, ifd.ByteSize, kReservedBlockBase, kReservedFirstTile)) return false;
    for (const TIfdEntry& e : ifd.Entries) {
        const uint64_t bytes = uint64_t{e.Count} * TiffFieldTypeSize(e.Type);
        if (bytes > 4 && Overlaps(ifd.ValueField(e), bytes, kReservedBlockBase, kReservedFirstTile)) return false;
    }
    return true;
}

uint64_t RecordOffset(size_t i) { return kTiffPointRecordsOffset + uint64_t{kTiffPointRecordSize} * i; }

int32_t LittleI32(const uint8_t* p) {
    return static_cast<int32_t>(uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24);
}

void PutLittleI32(std::vector<uint8_t>& out, int32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
}

void PutExtended(std::vector<uint8_t>& out, double v) {
    const TExtendedBytes bytes = EncodeExtended(v);
    out.insert(out.end(), bytes.begin(), bytes.end());
}

void WriteAt(std::iostream& file, uint64_t offset, const std::vector<uint8_t>& bytes) {
    file.seekp(static_cast<std::streamoff>(offset));
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<uint8_t> BlockBytes(const TOrientation& t) {
    std::vector<uint8_t> out(std::begin(kSignature), std::end(kSignature));
    for (double v : {t.X0, t.Y0, t.A11, t.A12, t.A21, t.A22}) PutExtended(out, v);
    return out;
}

std::vector<uint8_t> RecordBytes(const TFloatPoint& p) {
    std::vector<uint8_t> out;
    PutLittleI32(out, kPointMarker);
    PutExtended(out, p.X);
    PutExtended(out, p.Y);
    return out;
}

// The file, opened without blocking on a FIFO or device and only when it
// is a regular file; anything else raises "cannot open".
TRegularFileStream& OpenStream(std::optional<TRegularFileStream>& stream, const std::string& fileName, bool write) {
    try {
        stream.emplace(fileName, write);
    } catch (const std::runtime_error&) {
        RaiseErrorFmt(MessageText(msgCannotOpenFileFmt), {fileName});
    }
    if (!*stream) RaiseErrorFmt(MessageText(msgCannotOpenFileFmt), {fileName});
    return *stream;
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
        points[i].Y = static_cast<double>(DecodeExtended(record + 4 + kExtendedSize));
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
    // A file marked read-only is not written, as on Windows (root could).
    if (IsReadOnly(fileName)) RaiseErrorFmt(MessageText(msgCannotOpenFileFmt), {fileName});
    std::optional<TRegularFileStream> opened;
    TRegularFileStream& stream = OpenStream(opened, fileName, true);
    TFileBytes file(stream);
    const std::optional<TIfd0> ifd = ReadIfd0(file);
    if (!ifd || !HasOrientationArea(file, *ifd)) return false;

    stream.clear();
    if (writeTransform) WriteAt(stream, kReservedBlockBase, BlockBytes(t));
    if (writePoints) {
        // The records must end before the first tile: at most 320 points.
        const size_t n = std::min(points.size(), static_cast<size_t>(kTiffMaxPoints));
        std::vector<uint8_t> count;
        PutLittleI32(count, static_cast<int32_t>(n));
        WriteAt(stream, kTiffPointCountOffset, count);
        for (size_t i = 0; i < n; ++i) WriteAt(stream, RecordOffset(i), RecordBytes(points[i]));
    }
    stream.flush();
    if (!stream) RaiseErrorFmt(MessageText(msgFileWriteErrorFmt), {fileName});
    return true;
}

bool ReadTiffOrientation(const std::string& fileName, TOrientation& t, TPointsArray& points) {
    points.clear();
    std::optional<TRegularFileStream> opened;
    TRegularFileStream& stream = OpenStream(opened, fileName, false);
    const int32_t base = FindTiffPrivateBlock(stream);
    if (base <= 0) return false;
    TFileBytes file(stream);
    uint8_t block[kBlockSize];
    if (!file.Read(static_cast<uint64_t>(base), block, sizeof(block))) return false;
    if (!std::equal(std::begin(kSignature), std::end(kSignature), block)) return false;
    double values[kParameterCount];
    for (size_t i = 0; i < kParameterCount; ++i)
        values[i] = static_cast<double>(DecodeExtended(block + sizeof(kSignature) + kExtendedSize * i));
    t = {values[0], values[1], values[2], values[3], values[4], values[5]};
    ReadPoints(file, points);
    return true;
}
