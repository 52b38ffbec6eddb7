#include "raster/tiff/TiffHeaderReserve.h"

#include "core/Exception.h"
#include "core/Format.h"
#include "core/MessageTable.h"
#include "platform/FileDescriptor.h"
#include "platform/FileSystem.h"
#include "platform/RegularFile.h"
#include "raster/FileReplacement.h"
#include "raster/RasterIoMessages.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr uint32_t kMaxShift = 524287;
constexpr size_t kCopyBufferSize = 524288;
constexpr uint16_t kTagTileOffsets = 324;
constexpr uint16_t kTypeLong = 4;
// Tags that point at further directories, whose own offsets a plain shift
// of IFD0's values would leave pointing at the wrong place.
constexpr std::array<uint16_t, 4> kDirectoryPointerTags = {330, 34665, 34853, 40965};
// Where the orientation block begins relative to the first tile.
constexpr int64_t kOrientationBlockBack = 0x7800;

// 16- and 32-bit values in the file's byte order.
struct TByteOrder {
    bool Big = false;

    uint16_t U16(const uint8_t* p) const {
        return Big ? static_cast<uint16_t>(p[0] << 8 | p[1]) : static_cast<uint16_t>(p[1] << 8 | p[0]);
    }
    uint32_t U32(const uint8_t* p) const {
        return Big ? uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]
                   : uint32_t(p[3]) << 24 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
    }
    void Put16(uint8_t* p, uint16_t v) const {
        if (Big) {
            p[0] = uint8_t(v >> 8), p[1] = uint8_t(v);
        } else {
            p[0] = uint8_t(v), p[1] = uint8_t(v >> 8);
        }
    }
    void Put32(uint8_t* p, uint32_t v) const {
        for (int i = 0; i < 4; ++i) p[Big ? 3 - i : i] = uint8_t(v >> (8 * i));
    }
};

// One 12-byte directory entry; Value keeps the four raw bytes, so values
// held in the entry are copied exactly whatever their type and byte order.
struct TEntry {
    uint16_t Tag = 0;
    uint16_t Type = 0;
    uint32_t Count = 0;
    std::array<uint8_t, 4> Value{};
};

// What the rewrite needs to know about the file, read and checked first.
struct TLayout {
    TByteOrder Order;
    int64_t FileSize = 0;
    std::vector<TEntry> Entries;
    std::vector<uint32_t> TileOffsets;
    int TileOffsetsEntry = -1;  // index in Entries
};

bool OutOfLine(const TEntry& e) {
    int32_t size = TiffTypeSize(e.Type);
    return size > 0 && int64_t(size) * e.Count > 4;
}

// Reads the header and IFD0. False when the file is not one this rewrite
// can handle; nothing is changed then.
bool ReadLayout(int fd, TLayout& l) {
    struct stat st;
    if (::fstat(fd, &st) != 0) return false;
    l.FileSize = st.st_size;
    uint8_t header[8];
    if (l.FileSize < 8 || !ReadAt(fd, 0, header, 8)) return false;
    if (header[0] == 'I' && header[1] == 'I') {
        l.Order.Big = false;
    } else if (header[0] == 'M' && header[1] == 'M') {
        l.Order.Big = true;
    } else {
        return false;
    }
    if (l.Order.U16(header + 2) != 42) return false;
    int64_t ifd = l.Order.U32(header + 4);
    uint8_t countBytes[2];
    if (ifd < 8 || ifd + 2 > l.FileSize || !ReadAt(fd, ifd, countBytes, 2)) return false;
    uint16_t n = l.Order.U16(countBytes);
    if (n == 0 || ifd + 2 + 12 * int64_t(n) + 4 > l.FileSize) return false;
    std::vector<uint8_t> raw(12 * size_t(n) + 4);
    if (!ReadAt(fd, ifd + 2, raw.data(), raw.size())) return false;
    if (l.Order.U32(raw.data() + 12 * n) != 0) return false;  // further directories
    for (size_t i = 0; i < n; ++i) {
        const uint8_t* p = raw.data() + 12 * i;
        TEntry e;
        e.Tag = l.Order.U16(p);
        e.Type = l.Order.U16(p + 2);
        e.Count = l.Order.U32(p + 4);
        std::copy(p + 8, p + 12, e.Value.begin());
        if (std::find(kDirectoryPointerTags.begin(), kDirectoryPointerTags.end(), e.Tag) !=
            kDirectoryPointerTags.end())
            return false;
        if (e.Tag == kTiffTagJpegQualityPrivate || e.Tag == kTiffTagReservedMark) return false;
        if (OutOfLine(e)) {
            int64_t end = int64_t(l.Order.U32(e.Value.data())) + int64_t(TiffTypeSize(e.Type)) * e.Count;
            if (end > l.FileSize) return false;
        }
        if (e.Tag == kTagTileOffsets && l.TileOffsetsEntry < 0) {
            if (e.Type != kTypeLong || e.Count == 0) return false;
            l.TileOffsetsEntry = static_cast<int>(l.Entries.size());
        }
        l.Entries.push_back(e);
    }
    if (l.TileOffsetsEntry < 0) return false;  // a stripped file
    const TEntry& t = l.Entries[size_t(l.TileOffsetsEntry)];
    l.TileOffsets.resize(t.Count);
    if (t.Count == 1) {
        l.TileOffsets[0] = l.Order.U32(t.Value.data());
    } else {
        std::vector<uint8_t> bytes(4 * size_t(t.Count));
        if (!ReadAt(fd, l.Order.U32(t.Value.data()), bytes.data(), bytes.size())) return false;
        for (size_t i = 0; i < t.Count; ++i) l.TileOffsets[i] = l.Order.U32(bytes.data() + 4 * i);
    }
    return true;
}

bool FitsAfterShift(int64_t offset, uint32_t shift) { return offset + shift <= int64_t(UINT32_MAX); }

// Shifts every offset of IFD0 and appends the two private entries in tag
// order. False when a shifted offset no longer fits in 32 bits.
bool BuildShiftedDirectory(TLayout& l, uint32_t shift, int32_t quality) {
    for (TEntry& e : l.Entries) {
        if (!OutOfLine(e)) continue;
        uint32_t v = l.Order.U32(e.Value.data());
        if (!FitsAfterShift(v, shift)) return false;
        l.Order.Put32(e.Value.data(), v + shift);
    }
    for (uint32_t& offset : l.TileOffsets) {
        if (!FitsAfterShift(offset, shift)) return false;
        offset += shift;
    }
    TEntry& tiles = l.Entries[size_t(l.TileOffsetsEntry)];
    if (tiles.Count == 1) l.Order.Put32(tiles.Value.data(), l.TileOffsets[0]);

    TEntry q{kTiffTagJpegQualityPrivate, kTypeLong, 1, {}};
    l.Order.Put32(q.Value.data(), static_cast<uint32_t>(quality));
    TEntry mark{kTiffTagReservedMark, kTypeLong, 1, {}};
    l.Order.Put32(mark.Value.data(), 1);
    l.Entries.push_back(q);
    l.Entries.push_back(mark);
    std::stable_sort(l.Entries.begin(), l.Entries.end(),
                     [](const TEntry& a, const TEntry& b) { return a.Tag < b.Tag; });
    return true;
}

std::vector<uint8_t> EncodeHeaderArea(const TLayout& l, uint32_t shift) {
    std::vector<uint8_t> area(8 + size_t(shift), 0);
    area[0] = area[1] = l.Order.Big ? 'M' : 'I';
    l.Order.Put16(area.data() + 2, 42);
    l.Order.Put32(area.data() + 4, 8);
    l.Order.Put16(area.data() + 8, static_cast<uint16_t>(l.Entries.size()));
    uint8_t* p = area.data() + 10;
    for (const TEntry& e : l.Entries) {
        l.Order.Put16(p, e.Tag);
        l.Order.Put16(p + 2, e.Type);
        l.Order.Put32(p + 4, e.Count);
        std::copy(e.Value.begin(), e.Value.end(), p + 8);
        p += 12;
    }
    // The next-directory offset after the entries stays 0.
    return area;
}

// The new directory must lie in the gap, and before the orientation block
// when the gap holds one.
bool DirectoryFits(const TLayout& l, uint32_t shift) {
    int64_t end = 8 + 2 + 12 * int64_t(l.Entries.size() + 2) + 4;
    int64_t limit = 8 + int64_t(shift);
    int64_t block = int64_t(l.TileOffsets[0]) + shift - kOrientationBlockBack;
    if (block > 8) limit = std::min(limit, block);
    return end <= limit && l.Entries.size() + 2 <= UINT16_MAX;
}

[[noreturn]] void RaiseReserveFailed(const std::string& fileName) {
    throw Exception(Format(MessageText(msgTiffReserveFailedFmt), {fileName}));
}

// Writes the new file: header area, then the old bytes 8..end shifted,
// then the tile offset array at its new place.
void WriteShiftedCopy(int in, const TLayout& l, uint32_t shift, const std::string& tempName,
                      const std::string& fileName) {
    TFd out(::open(tempName.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
    if (out.Get() < 0) RaiseReserveFailed(fileName);
    std::vector<uint8_t> area = EncodeHeaderArea(l, shift);
    if (!WriteAt(out.Get(), 0, area.data(), area.size())) RaiseReserveFailed(fileName);
    std::vector<uint8_t> buffer(kCopyBufferSize);
    for (int64_t pos = 8; pos < l.FileSize;) {
        size_t piece = size_t(std::min<int64_t>(int64_t(buffer.size()), l.FileSize - pos));
        if (!ReadAt(in, pos, buffer.data(), piece) || !WriteAt(out.Get(), pos + shift, buffer.data(), piece))
            RaiseReserveFailed(fileName);
        pos += int64_t(piece);
    }
    const TEntry* tiles = nullptr;
    for (const TEntry& e : l.Entries)
        if (e.Tag == kTagTileOffsets) tiles = &e;
    if (tiles && tiles->Count > 1) {
        std::vector<uint8_t> bytes(4 * l.TileOffsets.size());
        for (size_t i = 0; i < l.TileOffsets.size(); ++i) l.Order.Put32(bytes.data() + 4 * i, l.TileOffsets[i]);
        // The entry's value already points at the array's new place.
        if (!WriteAt(out.Get(), l.Order.U32(tiles->Value.data()), bytes.data(), bytes.size()))
            RaiseReserveFailed(fileName);
    }
    if (::close(out.Release()) != 0) RaiseReserveFailed(fileName);
}

}  // namespace

int32_t TiffTypeSize(int32_t type) {
    switch (type) {
        case 1: case 2: case 6: case 7: return 1;
        case 3: case 8: return 2;
        case 4: case 9: case 11: return 4;
        case 5: case 10: case 12: return 8;
        default: return -1;
    }
}

bool ReserveTiffHeaderCopy(const std::string& source, const std::string& dest, uint32_t shift, int32_t quality) {
    if (shift < 1 || shift > kMaxShift) return false;
    TFd in(TryOpenRegularFile(source, O_RDONLY));
    if (in.Get() < 0) RaiseReserveFailed(source);
    TLayout layout;
    if (!ReadLayout(in.Get(), layout)) return false;
    if (!DirectoryFits(layout, shift)) return false;
    if (!BuildShiftedDirectory(layout, shift, quality)) return false;
    WriteShiftedCopy(in.Get(), layout, shift, dest, source);
    return true;
}

bool ReserveTiffHeader(const std::string& fileName, uint32_t shift, bool moveIFD, int32_t quality) {
    if (shift < 1 || shift > kMaxShift || !moveIFD) return false;
    // The shifted copy is written beside the file and renamed over it.
    std::unique_ptr<TFileReplacement> replacement;
    try {
        replacement = std::make_unique<TFileReplacement>(fileName, TFileReplacement::TCreation::CreateLocked);
    } catch (const std::runtime_error&) {
        RaiseReserveFailed(fileName);
    }
    if (!ReserveTiffHeaderCopy(fileName, replacement->TempName(), shift, quality)) return false;
    try {
        replacement->Commit();
    } catch (const std::runtime_error&) {
        RaiseReserveFailed(fileName);
    }
    return true;
}
