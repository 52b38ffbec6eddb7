// The header reserve rewrite: layout, every entry kept, pixels unchanged,
// refusals that leave the file alone, and failures that never leave a
// half-shifted file.
#include "raster/tiff/TiffHeaderReserve.h"

#include "core/Exception.h"
#include "tests/raster/TiffTestFiles.h"
#include "tests/support/TempDir.h"

#include <csignal>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

using namespace tifftest;

namespace {

struct TReserveCase {
    const char* Name;
    TTiffSpec Spec;
};

TTiffSpec Spec(int w, int h, int samples, bool big) {
    TTiffSpec s;
    s.Width = w;
    s.Height = h;
    s.Samples = samples;
    s.BigEndian = big;
    return s;
}

class ReserveLayout : public ::testing::TestWithParam<TReserveCase> {};

TEST_P(ReserveLayout, KeepsEveryEntryAndShiftsTheData) {
    TempDir dir;
    const TTiffSpec& spec = GetParam().Spec;
    std::string plain = dir.File("plain.tif"), reserved = dir.File("reserved.tif");
    WriteTiff(plain, spec);
    WriteTiff(reserved, spec);
    std::string original = ReadBytes(reserved);

    ASSERT_TRUE(ReserveTiffHeader(reserved, kTiffHeaderReserve, true, 77));
    std::string after = ReadBytes(reserved);

    EXPECT_EQ(after.size(), original.size() + kTiffHeaderReserve);
    EXPECT_EQ(after.substr(0, 2), original.substr(0, 2));  // byte order kept
    TRawTiff old = ParseRaw(original), now = ParseRaw(after);
    EXPECT_EQ(now.IfdOffset, 8u);
    EXPECT_EQ(now.NextIfd, 0u);
    EXPECT_EQ(FirstTileOffset(after), 65536u);
    // The shifted data is the old data, byte for byte, but for the tile
    // offset array, which now holds the shifted offsets.
    std::string expected = original.substr(8);
    const TRawEntry* oldTiles = old.Find(TIFFTAG_TILEOFFSETS);
    const TRawEntry* newTiles = now.Find(TIFFTAG_TILEOFFSETS);
    ASSERT_TRUE(oldTiles && newTiles);
    if (oldTiles->Count > 1) {
        EXPECT_EQ(newTiles->Value, oldTiles->Value + kTiffHeaderReserve);
        expected.replace(oldTiles->Value - 8, newTiles->Data.size(), newTiles->Data);
    }
    EXPECT_TRUE(after.substr(65536) == expected);
    for (uint32_t i = 0; i < oldTiles->Count; ++i)
        EXPECT_EQ(Get(newTiles->Data, 4 * i, 4, now.Big), Get(oldTiles->Data, 4 * i, 4, old.Big) + kTiffHeaderReserve);

    // Every entry libtiff wrote, with the same values, plus the two private ones.
    ASSERT_EQ(now.Entries.size(), old.Entries.size() + 2);
    for (const TRawEntry& e : old.Entries) {
        const TRawEntry* n = now.Find(e.Tag);
        ASSERT_NE(n, nullptr) << "tag " << e.Tag;
        EXPECT_EQ(n->Type, e.Type);
        EXPECT_EQ(n->Count, e.Count);
        if (e.Tag != TIFFTAG_TILEOFFSETS) {
            EXPECT_EQ(n->Data, e.Data) << "tag " << e.Tag;
        }
    }
    for (size_t i = 1; i < now.Entries.size(); ++i) EXPECT_LT(now.Entries[i - 1].Tag, now.Entries[i].Tag);
    const TRawEntry* q = now.Find(kTiffTagJpegQualityPrivate);
    const TRawEntry* mark = now.Find(kTiffTagReservedMark);
    ASSERT_TRUE(q && mark);
    EXPECT_EQ(q->Type, 4);
    EXPECT_EQ(q->Count, 1u);
    EXPECT_EQ(q->Value, 77u);
    EXPECT_EQ(mark->Value, 1u);

    // The gap after the directory up to the first tile is zero.
    size_t ifdEnd = 8 + 2 + 12 * now.Entries.size() + 4;
    EXPECT_EQ(after.find_first_not_of('\0', ifdEnd), 65536u);

    // libtiff reads the same pixels as from the file without the reserve.
    int w = 0, h = 0;
    std::vector<uint32_t> a = DecodeRgba(plain), b = DecodeRgba(reserved, &w, &h);
    ASSERT_FALSE(b.empty());
    EXPECT_EQ(w, spec.Width);
    EXPECT_EQ(h, spec.Height);
    EXPECT_EQ(a, b);
}

INSTANTIATE_TEST_SUITE_P(
    Files, ReserveLayout,
    ::testing::Values(TReserveCase{"Colour", Spec(600, 300, 3, false)},
                      TReserveCase{"Grey", Spec(600, 300, 1, false)},
                      TReserveCase{"OneTile", Spec(200, 100, 3, false)},
                      TReserveCase{"BigEndian", Spec(600, 300, 3, true)},
                      TReserveCase{"BigEndianOneTile", Spec(100, 100, 1, true)}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(ReserveTiffHeader, OneTileOffsetLivesInTheEntry) {
    TempDir dir;
    std::string f = dir.File("one.tif");
    WriteTiff(f, Spec(100, 100, 3, false));
    std::string original = ReadBytes(f);
    TRawTiff old = ParseRaw(original);
    const TRawEntry* e = old.Find(TIFFTAG_TILEOFFSETS);
    ASSERT_EQ(e->Count, 1u);
    ASSERT_TRUE(ReserveTiffHeader(f, kTiffHeaderReserve, true, 90));
    TRawTiff now = ParseRaw(ReadBytes(f));
    EXPECT_EQ(now.Find(TIFFTAG_TILEOFFSETS)->Value, e->Value + kTiffHeaderReserve);
}

TEST(ReserveTiffHeader, RefusesWhatItCannotRewriteAndLeavesItAlone) {
    TempDir dir;
    TTiffSpec stripped = Spec(64, 64, 3, false);
    stripped.TileSize = 0;
    WriteTiff(dir.File("stripped.tif"), stripped);
    dir.Write("picture.bmp", std::string("BM") + std::string(60, '\0'));
    dir.Write("picture.jpg", std::string("\xFF\xD8\xFF\xE0", 4) + std::string(40, 'x'));
    dir.Write("empty.tif", "");
    dir.Write("ifd-past-end.tif", std::string("II\x2A\0\xFF\xFF\0\0", 8) + std::string(32, '\0'));
    for (const char* name : {"stripped.tif", "picture.bmp", "picture.jpg", "empty.tif", "ifd-past-end.tif"}) {
        std::string original = dir.Read(name);
        EXPECT_FALSE(ReserveTiffHeader(dir.File(name), kTiffHeaderReserve, true, 90)) << name;
        EXPECT_EQ(dir.Read(name), original) << name;
    }
}

TEST(ReserveTiffHeader, RefusesBadArgumentsAndASecondReserve) {
    TempDir dir;
    std::string f = dir.File("a.tif");
    WriteTiff(f, Spec(300, 300, 3, false));
    std::string original = ReadBytes(f);
    EXPECT_FALSE(ReserveTiffHeader(f, 0, true, 90));
    EXPECT_FALSE(ReserveTiffHeader(f, 524288, true, 90));
    EXPECT_FALSE(ReserveTiffHeader(f, kTiffHeaderReserve, false, 90));
    EXPECT_EQ(ReadBytes(f), original);
    ASSERT_TRUE(ReserveTiffHeader(f, kTiffHeaderReserve, true, 90));
    std::string once = ReadBytes(f);
    EXPECT_FALSE(ReserveTiffHeader(f, kTiffHeaderReserve, true, 90));
    EXPECT_EQ(ReadBytes(f), once);
}

// A file just under 4 GB (sparse) whose tile offsets would pass 2^32 after
// the shift: classic TIFF cannot hold them, so the file is left as it is.
TEST(ReserveTiffHeader, RefusesOffsetsThatWouldPass32Bits) {
    TempDir dir;
    std::string f = dir.File("big.tif");
    WriteTiff(f, Spec(100, 100, 3, false));
    std::string bytes = ReadBytes(f);
    TRawTiff raw = ParseRaw(bytes);
    const TRawEntry* e = raw.Find(TIFFTAG_TILEOFFSETS);
    ASSERT_EQ(e->Count, 1u);
    // Point the tile near the end of a sparse 4 GB file.
    size_t at = 0;
    for (size_t i = 0; i < raw.Entries.size(); ++i)
        if (raw.Entries[i].Tag == TIFFTAG_TILEOFFSETS) at = raw.IfdOffset + 2 + 12 * i + 8;
    uint32_t far = 0xFFFFF000u;
    for (int i = 0; i < 4; ++i) bytes[at + i] = char(far >> (8 * i));
    WriteBytes(f, bytes);
    ASSERT_EQ(::truncate(f.c_str(), off_t(0x100000000LL)), 0);
    EXPECT_FALSE(ReserveTiffHeader(f, kTiffHeaderReserve, true, 90));
    std::ifstream in(f, std::ios::binary);
    std::string head(bytes.size(), '\0');
    in.read(head.data(), std::streamsize(head.size()));
    EXPECT_EQ(head, bytes);
    EXPECT_EQ(std::filesystem::file_size(f), 0x100000000ULL);
}

// A write that fails part-way (the file-size limit stands in for a full
// disk) raises, and the original file is still whole and no temporary file
// is left behind.
TEST(ReserveTiffHeader, FailurePartWayRaisesAndKeepsTheOriginal) {
    TempDir dir;
    std::string f = dir.File("a.tif");
    WriteTiff(f, Spec(600, 600, 3, false));
    std::string original = ReadBytes(f);

    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    ::getrlimit(RLIMIT_FSIZE, &old);
    rlimit small = old;
    small.rlim_cur = 40000;
    ::setrlimit(RLIMIT_FSIZE, &small);
    bool raised = false;
    try {
        ReserveTiffHeader(f, kTiffHeaderReserve, true, 90);
    } catch (const Exception& e) {
        raised = true;
        EXPECT_NE(e.Message().find(f), std::string::npos);
    }
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_TRUE(raised);
    EXPECT_EQ(ReadBytes(f), original);
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) (void)entry, ++files;
    EXPECT_EQ(files, 1);
}

TEST(TiffTypeSize, FollowsTiff6) {
    const int expected[] = {-1, 1, 1, 2, 4, 8, 1, 1, 2, 4, 8, 4, 8, -1, -1};
    for (int type = 0; type < 15; ++type) EXPECT_EQ(TiffTypeSize(type), expected[type]) << type;
}

}  // namespace
