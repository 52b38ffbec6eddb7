// The libtiff binding: opening, the two failure rules, the seek sentinel,
// recorded (not printed) diagnostics and the stream variant.
#include "raster/tiff/TiffFile.h"

#include "tests/raster/TiffTestFiles.h"
#include "tests/support/TempDir.h"

#include <cstdio>
#include <functional>
#include <gtest/gtest.h>

using namespace tifftest;

namespace {

// A path that cannot be opened at all throws ETiffCannotOpen, whether it is read from a missing
// file or written into a missing directory.
TEST(TiffOpenFile, MissingFileCannotBeOpened) {
    TempDir dir;
    EXPECT_THROW(TiffOpenFile(dir.File("missing.tif"), "r"), ETiffCannotOpen);
    EXPECT_THROW(TiffOpenFile(dir.File("no/such/dir/new.tif"), "w"), ETiffCannotOpen);
}

// A file that opens but that libtiff rejects, or a mode it does not know, gives nullptr instead of
// an exception.
TEST(TiffOpenFile, EmptyFileOrUnknownModeGivesNoHandle) {
    TempDir dir;
    dir.Write("empty.tif", "");
    EXPECT_EQ(TiffOpenFile(dir.File("empty.tif"), "r"), nullptr);
    EXPECT_EQ(TiffOpenFile(dir.File("empty.tif"), "x"), nullptr);
    dir.Write("text.tif", "this is not a tiff file at all");
    EXPECT_EQ(TiffOpenFile(dir.File("text.tif"), "r"), nullptr);
}

TEST(TiffOpenFile, WritesAndReadsBack) {
    TempDir dir;
    TTiffSpec spec;
    spec.Compression = COMPRESSION_NONE;
    WriteTiff(dir.File("a.tif"), spec);
    // Column 256 must be a tile corner for TIFFReadRGBATile to return 1. A good read leaves the
    // corruption flag clear.
    TIFF* tif = TiffOpenFile(dir.File("a.tif"), "r");
    ASSERT_NE(tif, nullptr);
    uint32_t w = 0;
    TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &w);
    EXPECT_EQ(w, 300u);
    std::vector<uint32_t> tile(256 * 256);
    EXPECT_EQ(TIFFReadRGBATile(tif, 256, 0, tile.data()), 1);
    EXPECT_FALSE(TiffIsCorrupted(tif));
    EXPECT_NO_THROW(TiffCheckCorrupted(tif));
    TIFFClose(tif);
}

// Writes a 64 x 64 TIFF of one tile whose byte count is replaced by a LONG
// that `count` makes from the file's size.
void WriteLyingTile(const std::string& f, uint16_t compression, const std::function<uint32_t(size_t)>& count) {
    // A 64 × 64 image with 64-pixel tiles holds one tile, so its byte count entry has count 1 and
    // the value fits inline.
    TTiffSpec spec;
    spec.Compression = compression;
    spec.Width = spec.Height = 64;
    spec.TileSize = 64;
    WriteTiff(f, spec);
    std::string bytes = ReadBytes(f);
    TRawTiff raw = ParseRaw(bytes);
    const uint32_t value = count(bytes.size());
    for (size_t i = 0; i < raw.Entries.size(); ++i)
        if (raw.Entries[i].Tag == TIFFTAG_TILEBYTECOUNTS) {
            // The IFD starts with a two-byte entry count, followed by 12-byte entries. Within each
            // entry the type sits at bytes 2–3 and the value at bytes 8–11, both written here low
            // byte first.
            size_t at = raw.IfdOffset + 2 + 12 * i;
            bytes[at + 2] = 4;  // LONG
            bytes[at + 3] = 0;
            for (int k = 0; k < 4; ++k) bytes[at + 8 + k] = char(value >> (8 * k));
        }
    WriteBytes(f, bytes);
}

// A tile that claims more bytes than the whole file, or none at all: the
// read is refused and reported as "TIF file corrupted".
class CorruptTile : public ::testing::TestWithParam<uint32_t> {};

TEST_P(CorruptTile, ReadIsRefused) {
    TempDir dir;
    std::string f = dir.File("a.tif");
    // The parameter is used as is, and the file size is ignored.
    WriteLyingTile(f, COMPRESSION_NONE, [this](size_t) { return GetParam(); });
    TIFF* tif = TiffOpenFile(f, "r");
    ASSERT_NE(tif, nullptr);
    std::vector<uint32_t> tile(64 * 64);
    EXPECT_EQ(TIFFReadRGBATile(tif, 0, 0, tile.data()), 0);
    // Either outcome passes: the handle is flagged as corrupted, or libtiff has recorded an error
    // on it.
    EXPECT_TRUE(TiffIsCorrupted(tif) || !TiffLastError(tif).empty());
    if (TiffIsCorrupted(tif)) {
        try {
            TiffCheckCorrupted(tif);
            ADD_FAILURE() << "no exception";
        } catch (const ETiffCorrupted& e) {
            EXPECT_EQ(e.Message(), "TIF file corrupted");
        }
    }
    TIFFClose(tif);
}

INSTANTIATE_TEST_SUITE_P(ByteCounts, CorruptTile, ::testing::Values(100000000u, 0u));

TEST(TiffOpenFile, HugeTileIsReportedCorrupted) {
    TempDir dir;
    std::string f = dir.File("a.tif");
    // Deflate data with a count 5000 bytes past the end of the file.
    WriteLyingTile(f, COMPRESSION_ADOBE_DEFLATE, [](size_t fileSize) { return uint32_t(fileSize + 5000); });
    TIFF* tif = TiffOpenFile(f, "r");
    ASSERT_NE(tif, nullptr);
    std::vector<uint8_t> buf(size_t(TIFFTileSize(tif)));
    // The read's own result is not checked. The test only needs the handle to be left flagged for
    // TiffCheckCorrupted.
    TIFFReadEncodedTile(tif, 0, buf.data(), tmsize_t(buf.size()));
    EXPECT_THROW(TiffCheckCorrupted(tif), ETiffCorrupted);
    TIFFClose(tif);
}

TEST(TiffOpenFile, SeekToMinusOneLeavesThePosition) {
    TempDir dir;
    WriteTiff(dir.File("a.tif"), TTiffSpec{});
    TIFF* tif = TiffOpenFile(dir.File("a.tif"), "r");
    ASSERT_NE(tif, nullptr);
    TIFFSeekProc seek = TIFFGetSeekProc(tif);
    thandle_t h = TIFFClientdata(tif);
    // Origin 0 is the start and 1 the current position. toff_t(-1) is echoed back and does not
    // move the position, because the next relative seek of 0 still gives 100.
    EXPECT_EQ(seek(h, 100, 0), 100u);
    EXPECT_EQ(seek(h, toff_t(-1), 0), toff_t(-1));
    EXPECT_EQ(seek(h, 0, 1), 100u);
    EXPECT_EQ(seek(h, 10, 7), 10u);  // an unknown origin counts as the beginning
    TIFFClose(tif);
}

// Diagnostics are kept with the handle and never printed.
TEST(TiffOpenFile, ErrorsAreRecordedNotPrinted) {
    TempDir dir;
    WriteTiff(dir.File("a.tif"), TTiffSpec{});
    TIFF* tif = TiffOpenFile(dir.File("a.tif"), "r");
    ASSERT_NE(tif, nullptr);
    // Only the failing read is captured. Its message must end up in TiffLastError and not on
    // stderr.
    testing::internal::CaptureStderr();
    std::vector<uint32_t> tile(256 * 256);
    EXPECT_EQ(TIFFReadRGBATile(tif, 3, 3, tile.data()), 0);  // not a tile corner
    std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_EQ(printed, "");
    EXPECT_FALSE(TiffLastError(tif).empty());
    TIFFClose(tif);
}

// A stream over a std::FILE, as the raster's fallback stream would be.
class TFileStream : public ITiffStream {
public:
    // A failed fopen leaves f_ null, which Open reports before anything else touches the stream.
    explicit TFileStream(const std::string& name) : f_(std::fopen(name.c_str(), "rb")) {}
    ~TFileStream() override {
        if (f_) std::fclose(f_);
    }
    int64_t Read(void* b, int64_t n) override { return int64_t(std::fread(b, 1, size_t(n), f_)); }
    int64_t Write(const void*, int64_t) override { return 0; }
    // Origins 1 and 2 map to SEEK_CUR and SEEK_END, and any other value to SEEK_SET. The result is
    // the new position from ftell.
    int64_t Seek(int64_t off, int origin) override {
        std::fseek(f_, long(off), origin == 1 ? SEEK_CUR : origin == 2 ? SEEK_END : SEEK_SET);
        return std::ftell(f_);
    }
    // Seeks to the end to learn the size, then back to where it was, so the read position is
    // unchanged.
    int64_t Size() override {
        long pos = std::ftell(f_);
        std::fseek(f_, 0, SEEK_END);
        long size = std::ftell(f_);
        std::fseek(f_, pos, SEEK_SET);
        return size;
    }
    bool Open() const { return f_ != nullptr; }

private:
    std::FILE* f_;
};

TEST(TiffOpenStream, ReadsThroughTheStreamAndLeavesItOpen) {
    TempDir dir;
    WriteTiff(dir.File("a.tif"), TTiffSpec{});
    TFileStream stream(dir.File("a.tif"));
    ASSERT_TRUE(stream.Open());
    TIFF* tif = TiffOpenStream(stream, "r");
    ASSERT_NE(tif, nullptr);
    EXPECT_STREQ(TIFFFileName(tif), "Stream");
    std::vector<uint32_t> tile(256 * 256);
    EXPECT_EQ(TIFFReadRGBATile(tif, 0, 0, tile.data()), 1);
    TIFFClose(tif);
    // Size still works after TIFFClose, which shows that closing the handle left the FILE open.
    EXPECT_EQ(stream.Size(), int64_t(dir.Read("a.tif").size()));  // still usable
}

}  // namespace
