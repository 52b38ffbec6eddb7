/*
 * Tests of the TIFF orientation block. TTiffBytes and ReservedTiff build little- or big-endian
 * files with one IFD0, tiles from 0x10000 on and a zeroed area before them. Each test writes such
 * a file into a temporary folder, calls WriteTiffOrientation or ReadTiffOrientation on it and
 * compares the bytes with the original. BlockOf runs FindTiffPrivateBlock, which gives the block's
 * offset, or 0 for a malformed or hostile directory. The extended-precision encoder is checked
 * first against the long double's memory layout, since the block stores its parameters in that
 * form.
 */
#include "core/Exception.h"
#include "core/ExtendedBytes.h"
#include "core/TiffOrientationBlock.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <cstring>
#include <limits>
#include <sstream>

namespace {

// Small TIFF files built byte by byte: a header, IFD0 and tiles of 16 bytes.
struct TEntry {
    uint16_t tag;
    uint16_t type;  // 3 SHORT, 4 LONG
    uint32_t count;
    uint32_t value;
};

constexpr uint16_t kShort = 3, kLong = 4;
// Tiles start at 0x10000 and each takes 16 bytes; the block lies below the first tile, and the
// tests check that the tiles are never written.
constexpr size_t kFirstTile = 0x10000, kTileBytes = 16;
// Six parameters and four corners that must come back unchanged after passing through the 10-byte
// extended form.
const TOrientation kOrientation = {4306112.25, 5637240.5, 0.1013, -0.0027, 0.0031, 0.0987};
const TPointsArray kCorners = {{5656471.120, 4289423.409},
                               {5655161.198, 4324514.421},
                               {5618085.991, 4323259.393},
                               {5619399.056, 4287917.081}};

// Holds a whole file in a string and writes integers at given offsets in the file's byte order.
// The constructor puts II or MM and the magic 42 at offset 2.
class TTiffBytes {
public:
    TTiffBytes(bool bigEndian, size_t size) : bigEndian_(bigEndian), bytes_(size, '\0') {
        bytes_[0] = bytes_[1] = bigEndian ? 'M' : 'I';
        Put16(2, 42);
    }
    void Put16(size_t at, uint16_t v) {
        // For little endian byte i takes bits 8*i to 8*i+7, and big endian mirrors the position:
        // 42 in an MM file gives 00 2A.
        for (int i = 0; i < 2; ++i) bytes_[at + i] = static_cast<char>(v >> (8 * (bigEndian_ ? 1 - i : i)));
    }
    void Put32(size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) bytes_[at + i] = static_cast<char>(v >> (8 * (bigEndian_ ? 3 - i : i)));
    }
    // IFD0 at `at`, its offset in the header.
    void PutIfd(size_t at, const std::vector<TEntry>& entries) {
        // The header field at offset 4 points to this directory, so a second call would replace
        // IFD0 rather than add one.
        Put32(4, static_cast<uint32_t>(at));
        Put16(at, static_cast<uint16_t>(entries.size()));
        for (size_t i = 0; i < entries.size(); ++i) {
            // After the two-byte count each entry takes 12 bytes: tag, type, count, then a
            // four-byte value or offset.
            const size_t e = at + 2 + 12 * i;
            Put16(e, entries[i].tag);
            Put16(e + 2, entries[i].type);
            Put32(e + 4, entries[i].count);
            // A single SHORT fills the first two bytes of the value field, which in big endian is
            // not the same as writing it as a 32-bit number.
            if (entries[i].type == kShort && entries[i].count == 1)
                Put16(e + 8, static_cast<uint16_t>(entries[i].value));  // left-justified
            else
                Put32(e + 8, entries[i].value);
        }
    }
    const std::string& Bytes() const { return bytes_; }

private:
    bool bigEndian_;
    std::string bytes_;
};

// A file as the raster's TIFF writer leaves it after the header reserve:
// IFD0 at 8, the zeroed area, the tiles from 0x10000 on.
std::string ReservedTiff(bool bigEndian, uint32_t tiles, bool withMark = true, size_t ifdAt = 8) {
    // For 3 tiles the tile data ends at 0x10030, and 3 offsets and 3 byte counts of 4 bytes each
    // follow, so the file is 0x10048 bytes.
    const size_t arrays = kFirstTile + tiles * kTileBytes;
    TTiffBytes tiff(bigEndian, arrays + 8 * tiles);
    // A single tile's offset and byte count fit in the entry itself; with more tiles the entries
    // point at the arrays at the end of the file.
    const uint32_t offsets = tiles == 1 ? kFirstTile : static_cast<uint32_t>(arrays);
    const uint32_t counts = tiles == 1 ? kTileBytes : static_cast<uint32_t>(arrays + 4 * tiles);
    // A width of 16 per tile makes one row of 16x16 tiles. Tag 2457 is the mark whose absence
    // makes the writer leave the file alone.
    std::vector<TEntry> entries = {{256, kShort, 1, 16 * tiles}, {257, kShort, 1, 16}, {322, kShort, 1, 16},
                                   {323, kShort, 1, 16},         {324, kLong, tiles, offsets},
                                   {325, kLong, tiles, counts},  {2456, kLong, 1, 75}};
    if (withMark) entries.push_back({2457, kLong, 1, 1});
    tiff.PutIfd(ifdAt, entries);
    for (uint32_t i = 0; i < tiles; ++i) {
        if (tiles > 1) {
            // Entry i of the offset array points at tile i; the byte count array starts 4*tiles
            // bytes after it.
            tiff.Put32(arrays + 4 * i, static_cast<uint32_t>(kFirstTile + kTileBytes * i));
            tiff.Put32(arrays + 4 * (tiles + i), kTileBytes);
        }
    }
    std::string bytes = tiff.Bytes();
    // The tiles are filled with 0xAB so that any write into them shows when the tail is compared.
    for (size_t i = kFirstTile; i < arrays; ++i) bytes[i] = '\xAB';  // tile data
    return bytes;
}

int32_t BlockOf(const std::string& bytes) {
    std::istringstream in(bytes);
    return FindTiffPrivateBlock(in);
}

// The long double's own memory layout: an independent check of the
// arithmetic encoding on x86-64.
TExtendedBytes MemoryLayout(long double v) {
    // Zeroed first, then given as many bytes of the long double as the array holds.
    TExtendedBytes out{};
    std::memcpy(out.data(), &v, out.size());
    return out;
}

TEST(ExtendedBytes, MatchesTheX87LayoutAndRoundTrips) {
    // Covers signed zeros, fractions, a coordinate, the smallest subnormal, the largest finite
    // double and infinity.
    const double values[] = {0.0, -0.0, 1.0, -2.5, 0.1013, 5656471.120, 4.9e-324, 1.7976931348623157e308,
                             std::numeric_limits<double>::infinity()};
    for (double v : values) {
        SCOPED_TRACE(v);
        const TExtendedBytes bytes = EncodeExtended(v);
        EXPECT_EQ(bytes, MemoryLayout(v));
        const double back = static_cast<double>(DecodeExtended(bytes.data()));
        EXPECT_EQ(back, v);
        // The sign is checked on its own, since -0.0 compares equal to 0.0.
        EXPECT_EQ(std::signbit(back), std::signbit(v));
    }
    // NaN is only checked to stay NaN, because it never compares equal to itself.
    EXPECT_TRUE(std::isnan(DecodeExtended(EncodeExtended(std::nan("")).data())));
}

TEST(TiffOrientationBlock, WrittenBlockReadsBackExactly) {
    // Covers both byte orders and both layouts of the tile arrays: inline for one tile, out of
    // line for three.
    for (bool bigEndian : {false, true})
        for (uint32_t tiles : {1u, 3u}) {
            SCOPED_TRACE(testing::Message() << (bigEndian ? "MM" : "II") << " tiles " << tiles);
            TempDir dir;
            const std::string original = ReservedTiff(bigEndian, tiles);
            dir.Write("sheet.tif", original);
            // 0x10000 minus 0x7800 gives 0x8800, so the block's place follows from the first
            // tile's offset.
            EXPECT_EQ(BlockOf(original), 0x8800);
            ASSERT_TRUE(WriteTiffOrientation(dir.File("sheet.tif"), kOrientation, kCorners, true, true));

            TOrientation t;
            TPointsArray points;
            ASSERT_TRUE(ReadTiffOrientation(dir.File("sheet.tif"), t, points));
            EXPECT_EQ(t, kOrientation);
            EXPECT_EQ(points, kCorners);

            // The layout byte for byte: signature, X0, count, first record.
            const std::string written = dir.Read("sheet.tif");
            ASSERT_EQ(written.size(), original.size());
            // Twelve signature bytes open the block; the six 10-byte parameters follow from offset
            // 12.
            EXPECT_EQ(written.substr(0x8800, 12), std::string("\x00\x04\x00\x00\x02\x00\x00\x00\x02\x00\x00\x00", 12));
            const TExtendedBytes x0 = MemoryLayout(kOrientation.X0);
            EXPECT_EQ(written.substr(0x8800 + 12, 10), std::string(x0.begin(), x0.end()));
            // The count 4 at 0xB000 and the 7 that marks the first record at 0xB022 are little
            // endian in both byte orders.
            EXPECT_EQ(written.substr(0xB000, 4), std::string("\x04\x00\x00\x00", 4));
            EXPECT_EQ(written.substr(0xB022, 4), std::string("\x07\x00\x00\x00", 4));
            // Nothing outside the block and the point records changed.
            EXPECT_EQ(written.substr(0, 0x8800), original.substr(0, 0x8800));
            EXPECT_EQ(written.substr(0x10000), original.substr(0x10000));
        }
}

TEST(TiffOrientationBlock, PointsOnlyLeaveTheParametersAlone) {
    TempDir dir;
    dir.Write("sheet.tif", ReservedTiff(false, 2));
    ASSERT_TRUE(WriteTiffOrientation(dir.File("sheet.tif"), kOrientation, kCorners, false, true));
    // When only points are written, the 72 bytes of signature and parameters (12 + 6*10) stay
    // zero.
    EXPECT_EQ(dir.Read("sheet.tif").substr(0x8800, 72), std::string(72, '\0'));
    TOrientation t = {1, 2, 3, 4, 5, 6};
    TPointsArray points = kCorners;
    EXPECT_FALSE(ReadTiffOrientation(dir.File("sheet.tif"), t, points));  // no signature
    // A failed read still empties Points but leaves T as it was.
    EXPECT_TRUE(points.empty());
    EXPECT_EQ(t, (TOrientation{1, 2, 3, 4, 5, 6}));
    // When neither parameters nor points are asked for, the call gives false.
    EXPECT_FALSE(WriteTiffOrientation(dir.File("sheet.tif"), kOrientation, kCorners, false, false));
}

TEST(TiffOrientationBlock, AtMost320PointsAndNothingIntoTheTiles) {
    TempDir dir;
    const std::string original = ReservedTiff(true, 2);
    dir.Write("sheet.tif", original);
    TPointsArray many;
    // These are 400 points, more than the 320 the block takes; only the first 320 are kept, and
    // nothing reaches the tiles.
    for (int i = 0; i < 400; ++i) many.push_back({1000.0 + i, 2000.0 - i});
    ASSERT_TRUE(WriteTiffOrientation(dir.File("sheet.tif"), kOrientation, many, true, true));
    const std::string written = dir.Read("sheet.tif");
    EXPECT_EQ(written.substr(0x10000), original.substr(0x10000));
    TOrientation t;
    TPointsArray points;
    ASSERT_TRUE(ReadTiffOrientation(dir.File("sheet.tif"), t, points));
    ASSERT_EQ(points.size(), 320u);
    EXPECT_EQ(points.back(), many[319]);
}

// Files without the reserved area are left as they are.
TEST(TiffOrientationBlock, FilesWithoutTheReservedAreaAreUntouched) {
    TTiffBytes stripped(false, 0x12000);
    stripped.PutIfd(8, {{256, kShort, 1, 16}, {273, kLong, 1, 0x10000}, {2457, kLong, 1, 1}});
    TTiffBytes early(false, 0x12000);  // first tile at 0x9000: B would be 0x1800
    early.PutIfd(8, {{324, kLong, 1, 0x9000}, {2457, kLong, 1, 1}});
    TTiffBytes pointsIntoIfd(false, 0x12000);  // an out-of-line value inside the area
    // This ASCII entry (type 2) keeps its 64 bytes at 0xB010, inside the area the block would use.
    pointsIntoIfd.PutIfd(8, {{324, kLong, 1, 0x10000}, {2457, kLong, 1, 1}, {33432, 2, 64, 0xB010}});
    const std::string files[] = {
        ReservedTiff(false, 1, false),          // no 2457 mark
        ReservedTiff(true, 2, true, 0x9000),    // IFD0 inside the block area
        stripped.Bytes(),
        early.Bytes(),
        pointsIntoIfd.Bytes(),
        std::string("BM") + std::string(0x11000, '\0'),
    };
    // Each file must make the writer give false and leave every byte as it was.
    for (size_t i = 0; i < std::size(files); ++i) {
        SCOPED_TRACE(i);
        TempDir dir;
        dir.Write("other.tif", files[i]);
        EXPECT_FALSE(WriteTiffOrientation(dir.File("other.tif"), kOrientation, kCorners, true, true));
        EXPECT_EQ(dir.Read("other.tif"), files[i]);
    }
}

TEST(TiffOrientationBlock, HostileDirectoriesGiveNoBlock) {
    const std::string good = ReservedTiff(false, 3);
    // Writes a little-endian 32-bit value into a copy, which matches the II file being patched.
    auto patched = [](std::string bytes, size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(v >> (8 * i));
        return bytes;
    };
    // The 8-byte header, the 2-byte count and four 12-byte entries come before TileOffsets, the
    // fifth entry, so it starts at 58.
    const size_t tileEntry = 8 + 2 + 12 * 4;  // the TileOffsets entry
    const std::string cases[] = {
        patched(good, 4, 0xFFFFFFF0u),                       // IFD0 offset outside the file
        patched(good, 4, static_cast<uint32_t>(good.size() - 1)),  // count cut off
        patched(good, 8, 0xFFFF),                            // entries run past the end
        patched(good, tileEntry + 4, 0x40000000),            // offset array far too long
        patched(good, tileEntry + 8, 0xFFFFFFF0u),           // offset array outside the file
        patched(good, tileEntry + 2, 3),                     // TileOffsets of type SHORT
        patched(patched(good, tileEntry + 4, 1), tileEntry + 8, 0x100),       // base below 0
        patched(patched(good, tileEntry + 4, 1), tileEntry + 8, 0x7FFFFFF0),  // block past the end
        good.substr(0, 6),
        "II\x2B\x00\x08\x00\x00\x00",
        "",
    };
    // Each case must give no block, and both calls must return false without raising and leave the
    // file unchanged.
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(BlockOf(cases[i]), 0);
        TempDir dir;
        dir.Write("hostile.tif", cases[i]);
        TOrientation t;
        TPointsArray points;
        EXPECT_FALSE(ReadTiffOrientation(dir.File("hostile.tif"), t, points));
        EXPECT_FALSE(WriteTiffOrientation(dir.File("hostile.tif"), kOrientation, kCorners, true, true));
        EXPECT_EQ(dir.Read("hostile.tif"), cases[i]);
    }
}

TEST(TiffOrientationBlock, StrangePointCountsAndMarkers) {
    TempDir dir;
    dir.Write("sheet.tif", ReservedTiff(false, 1));
    ASSERT_TRUE(WriteTiffOrientation(dir.File("sheet.tif"), kOrientation, kCorners, true, true));
    std::string bytes = dir.Read("sheet.tif");

    // A count below 0 or above 320 still gives the parameters but no points at all.
    for (const char* count : {"\xFF\xFF\xFF\xFF", "\x41\x01\x00\x00", "\x00\x00\x00\x40"}) {  // -1, 321, 2^30
        bytes.replace(0xB000, 4, count, 4);
        dir.Write("odd.tif", bytes);
        TOrientation t;
        TPointsArray points = kCorners;
        EXPECT_TRUE(ReadTiffOrientation(dir.File("odd.tif"), t, points));
        EXPECT_EQ(t, kOrientation);
        EXPECT_TRUE(points.empty());
    }

    bytes.replace(0xB000, 4, "\x04\x00\x00\x00", 4);
    // Records lie 64 bytes apart; a marker byte other than 7 gives a zero point in that place, and
    // the count of 4 still holds.
    bytes[0xB022 + 64 * 2] = 6;  // third record has no marker
    dir.Write("odd.tif", bytes);
    TOrientation t;
    TPointsArray points;
    ASSERT_TRUE(ReadTiffOrientation(dir.File("odd.tif"), t, points));
    EXPECT_EQ(points, (TPointsArray{kCorners[0], kCorners[1], {0, 0}, {0, 0}}));
}

// A file marked read-only is not written, though it has the area (and the
// tests may run as root, whom the file system would let write).
TEST(TiffOrientationBlock, ReadOnlyFileRaisesAndStaysAsItWas) {
    TempDir dir;
    const std::string original = ReservedTiff(false, 2);
    dir.Write("sheet.tif", original);
    std::filesystem::permissions(dir.File("sheet.tif"), std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::remove);
    // The write must raise before it changes any byte.
    EXPECT_THROW(WriteTiffOrientation(dir.File("sheet.tif"), kOrientation, kCorners, true, true), Exception);
    EXPECT_EQ(dir.Read("sheet.tif"), original);
}

TEST(TiffOrientationBlock, MissingFileRaises) {
    TempDir dir;
    TOrientation t;
    TPointsArray points;
    // A missing file makes both calls raise, where a file of the wrong form makes them return
    // false.
    EXPECT_THROW(ReadTiffOrientation(dir.File("none.tif"), t, points), Exception);
    EXPECT_THROW(WriteTiffOrientation(dir.File("none.tif"), kOrientation, kCorners, true, true), Exception);
}

}  // namespace
