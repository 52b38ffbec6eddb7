// The block cache and pixel access: the same BMP read in blocks and held
// whole must give the same pixels everywhere (and the pixels the file holds),
// the cache replaces its blocks first in, first out, and changes survive
// eviction through the work copy.
#include "tests/raster/RasterTestBmp.h"
#include "tests/raster/RasterTestFixture.h"

#include "core/Exception.h"
#include "core/Format.h"
#include "core/MessageTable.h"
#include "raster/dib/DIB.h"
#include "raster/Raster.h"
#include "raster/RasterMessages.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

using namespace rastertest;

namespace {

// Columns worth comparing in a row: the edges, byte and word boundaries, and
// a spread of others.
std::vector<int32_t> SampleColumns(int32_t width) {
    // For narrow images some of these columns fall outside the row or repeat; the erase below
    // drops those outside [0, width), and a repeat only checks a column twice. With width 5, for
    // example, width - 9 = -4 is dropped.
    std::vector<int32_t> xs = {0, 1, 2, 3, 7, 8, 9, width / 2, width - 9, width - 8, width - 2, width - 1};
    // Adds 39 spread columns: i times 7919 times 13 (102947), reduced modulo the width. For width
    // 11000 and i = 1 this gives 102947 % 11000 = 3947.
    for (int32_t i = 1; i < 40; ++i) xs.push_back(static_cast<int32_t>((int64_t{i} * 7919 * 13) % width));
    // Removes every column outside the image, so each column returned is a valid x for GetPixel.
    std::erase_if(xs, [&](int32_t x) { return x < 0 || x >= width; });
    return xs;
}

// A bitmap in the raster's own format, for CopyRectTo.
TDIB SameFormatBitmap(const TRaster& raster, int32_t w, int32_t h, bool rgb565) {
    TDIB dib;
    // A 16-bit raster gets 5-6-5 when the source file used 5-6-5 masks, and 5-5-5 otherwise. Every
    // other bit count gets 8-8-8. The colour table is copied so that palette indices keep their
    // colours.
    dib.PixelFormat = raster.BitCount() == 16 && rgb565 ? PixelFormat565()
                      : raster.BitCount() == 16         ? PixelFormat555()
                                                        : PixelFormat888();
    dib.ColorTable = raster.ColorTable();
    dib.SetSize(w, h, raster.BitCount());
    return dib;
}

// Sizes are compared first, so memcmp only runs over two buffers of the same byte count.
bool SameBits(TDIB& a, TDIB& b) {
    return a.Size() == b.Size() && std::memcmp(a.PBits(), b.PBits(), static_cast<size_t>(a.Size())) == 0;
}

}  // namespace

// ---- Block mode against the whole image ------------------------------------

struct DiffRow {
    uint16_t Bits;
    int32_t Width;
    int32_t Height;
    // The block height the raster is expected to pick for this width; the test asserts it so that
    // the band edges it computes below are real.
    int32_t RowsPerBlock;  // what the width gives
    bool Rgb565;
};

// Each DiffRow gives one BMP, opened once in block mode and once held whole.
class RasterBlockDiff : public RasterFixture, public ::testing::WithParamInterface<DiffRow> {};

TEST_P(RasterBlockDiff, BlockModeReadsWhatTheWholeImageHolds) {
    const DiffRow row = GetParam();
    BmpSpec b;
    b.Width = row.Width;
    b.Height = row.Height;
    b.BitCount = row.Bits;
    // Compression 3 is the BMP bit-field mode; these masks make a 5-6-5 file instead of the
    // default 16-bit layout.
    if (row.Rgb565) {
        b.Compression = 3;
        b.Masks[0] = 0xF800, b.Masks[1] = 0x07E0, b.Masks[2] = 0x001F;
    }
    const int32_t bits = row.Bits;
    const bool rgb565 = row.Rgb565;
    // For 5-6-5 the 24-bit pattern is cut to its low 16 bits, so every value fits the pixel field.
    // The lambda captures by value, so it can still be used after this scope.
    b.Pixel = [=](int32_t x, int32_t y) { return rgb565 ? Pattern(x, y, 24) & 0xFFFF : Pattern(x, y, bits); };
    const std::string name = File("diff.bmp");
    WriteFile(name, MakeBmp(b));

    // By default a raster reads in blocks; SetFullInMemory must come before LoadFromFile for the
    // second raster to be held whole.
    TRaster blocks;
    blocks.LoadFromFile(name);
    TRaster whole;
    whole.SetFullInMemory(true);
    whole.LoadFromFile(name);
    ASSERT_FALSE(blocks.IsFullInMemory());
    ASSERT_TRUE(whole.IsFullInMemory());
    ASSERT_EQ(blocks.RowsPerBlock(), row.RowsPerBlock);

    const std::vector<int32_t> xs = SampleColumns(row.Width);
    // Every row is checked but only the sampled columns. Both rasters must give exactly the
    // generator's value.
    for (int32_t y = 0; y < row.Height; ++y)
        for (int32_t x : xs) {
            const uint32_t expected = b.Pixel(x, y);
            ASSERT_EQ(blocks.GetPixel(x, y), expected) << x << "," << y;
            ASSERT_EQ(whole.GetPixel(x, y), expected) << x << "," << y;
        }

    // Rectangles across band edges (bands are counted from the bottom), the
    // top band, and the whole image; in the raster's format and at 24 bits.
    const int32_t edge = row.Height - row.RowsPerBlock;  // top row of the bottom band
    // Example, DiffRow{24, 11000, 33, 16}: edge is 17, so the bottom band is rows 17..32, the next
    // is rows 1..16 and the top band is row 0. The second rectangle covers rows 15..18 across the
    // edge, the third covers rows 0..1 across the top band, and the fourth is the last column over
    // the full height.
    const TRect rects[] = {
        {0, 0, row.Width - 1, row.Height - 1},
        {3, std::max(0, edge - 2), row.Width - 4, std::min(row.Height - 1, edge + 1)},
        {1, 0, row.Width - 2, std::min(row.Height - 1, 1)},
        {row.Width - 1, 0, row.Width - 1, row.Height - 1},
    };
    for (const TRect& r : rects) {
        // Rectangles are inclusive, hence the + 1.
        const int32_t w = r.Right - r.Left + 1;
        const int32_t h = r.Bottom - r.Top + 1;
        TDIB fromBlocks = SameFormatBitmap(blocks, w, h, rgb565);
        TDIB fromWhole = SameFormatBitmap(whole, w, h, rgb565);
        // Copied in the raster's own format, the two copies must match byte for byte, padding
        // included.
        blocks.CopyRectTo(r, fromBlocks);
        whole.CopyRectTo(r, fromWhole);
        EXPECT_TRUE(SameBits(fromBlocks, fromWhole)) << r.Left << "," << r.Top << "," << r.Right << "," << r.Bottom;
        // About seven rows are sampled per rectangle; max(1, ...) keeps the step positive when h <
        // 7.
        for (int32_t y = r.Top; y <= r.Bottom; y += std::max(1, h / 7))
            for (int32_t x : {r.Left, r.Right, (r.Left + r.Right) / 2})
                ASSERT_EQ(fromBlocks.Pixels(x - r.Left, y - r.Top), b.Pixel(x, y)) << x << "," << y;

        // A 24-bit destination makes CopyRectTo convert pixels, so both conversion paths are
        // compared too.
        TDIB rgbBlocks;
        rgbBlocks.SetSize(w, h, 24);
        TDIB rgbWhole;
        rgbWhole.SetSize(w, h, 24);
        blocks.CopyRectTo(r, rgbBlocks);
        whole.CopyRectTo(r, rgbWhole);
        EXPECT_TRUE(SameBits(rgbBlocks, rgbWhole));
    }
}

// Widths are chosen so that a block is 16 rows (48 at 1 bit); the heights
// leave 0, 1 or several rows in the top band.
INSTANTIATE_TEST_SUITE_P(Formats, RasterBlockDiff,
                         ::testing::Values(DiffRow{24, 11000, 32, 16, false}, DiffRow{24, 11000, 33, 16, false},
                                           DiffRow{24, 11001, 37, 16, false}, DiffRow{8, 33000, 49, 16, false},
                                           DiffRow{8, 32999, 60, 16, false}, DiffRow{4, 66000, 17, 16, false},
                                           DiffRow{1, 100000, 49, 48, false}, DiffRow{16, 16500, 33, 16, false},
                                           DiffRow{16, 16500, 35, 16, true}, DiffRow{32, 8250, 33, 16, false}));

// ---- The cache order ----------------------------------------------------------

class RasterBlocks : public RasterFixture {
protected:
    // 11 bands of 16 rows, 33000 bytes a row, pixels all zero.
    std::string ElevenBands() {
        // A 24-bit BMP, 11000 wide and 176 high: 11 bands of 16 rows, 33000 bytes per row.
        BmpSpec b;
        b.Width = 11000;
        b.Height = 176;
        const std::string name = File("bands.bmp");
        WriteZeroBmp(name, b);
        return name;
    }
    // A row inside band k (bands counted from the bottom).
    static int32_t RowOfBand(int32_t k) { return 175 - 16 * k; }
    // Band k covers rows 176 - 16(k + 1) .. 175 - 16k; band 0 is rows 160..175.
    static TRect BandRect(int32_t k) { return TRect{0, 176 - 16 * (k + 1), 10999, 175 - 16 * k}; }
};

TEST_F(RasterBlocks, FirstInFirstOut) {
    TRaster raster;
    raster.LoadFromFile(ElevenBands());
    // Loads bands 0..9. The newest block sits at At(0), so At(i) is band 9 - i. Ten bands hold 10
    // × 16 × 33000 = 5,280,000 bytes.
    for (int32_t k = 0; k < 10; ++k) raster.GetPixel(0, RowOfBand(k));
    for (int32_t i = 0; i < 10; ++i) EXPECT_EQ(raster.Blocks().At(i).Rect, BandRect(9 - i));
    EXPECT_EQ(raster.Blocks().BytesHeld(), 10 * 16 * 33000);

    // A hit in band 0 leaves its place unchanged: the order is by loading, not by use.
    raster.GetPixel(5, RowOfBand(0));  // a hit: nothing moves
    EXPECT_EQ(raster.Blocks().At(9).Rect, BandRect(0));

    // Band 10 evicts band 0, the oldest, and enters at At(0); band 1 becomes the oldest at At(9).
    raster.GetPixel(0, RowOfBand(10));  // replaces band 0, although it was used last
    EXPECT_EQ(raster.Blocks().At(0).Rect, BandRect(10));
    EXPECT_EQ(raster.Blocks().At(9).Rect, BandRect(1));
    TRasterBlock* block = nullptr;
    EXPECT_FALSE(raster.FindBlock(TPoint{0, RowOfBand(0)}, block));
    EXPECT_TRUE(raster.FindBlock(TPoint{10999, RowOfBand(10)}, block));
    EXPECT_EQ(block->Rect, BandRect(10));
}

TEST_F(RasterBlocks, AnEvictedChangeReadsBack) {
    const std::string name = ElevenBands();
    const std::string original = ReadFile(name);
    TRaster raster;
    // Cleared before loading, so the block-mode raster gets a work copy that changes can be
    // written to.
    raster.SetReadOnly(false);
    raster.LoadFromFile(name);
    ASSERT_TRUE(raster.WorkCopy());

    // The change sits in band 0, which the ten loads below push out of the cache.
    raster.SetPixel(7, RowOfBand(0), 0x123456);
    for (int32_t k = 1; k <= 10; ++k) raster.GetPixel(0, RowOfBand(k));
    TRasterBlock* block = nullptr;
    ASSERT_FALSE(raster.FindBlock(TPoint{7, RowOfBand(0)}, block));  // evicted

    // The value must come back from the work copy when band 0 is read in again.
    EXPECT_EQ(raster.GetPixel(7, RowOfBand(0)), 0x123456u);
    // The neighbours stay zero, so the write touched only the three bytes of pixel 7.
    EXPECT_EQ(raster.GetPixel(6, RowOfBand(0)), 0u);
    EXPECT_EQ(raster.GetPixel(8, RowOfBand(0)), 0u);
    EXPECT_EQ(ReadFile(name), original);  // only the work copy changed
}

TEST_F(RasterBlocks, TopBandOfOneRowKeepsItsChanges) {
    // 17 rows: the top band is row 0 alone, a rectangle empty in the Windows sense.
    BmpSpec b;
    b.Width = 11000;
    b.Height = 17;
    const std::string name = File("onerow.bmp");
    WriteZeroBmp(name, b);
    TRaster raster;
    raster.SetReadOnly(false);
    raster.LoadFromFile(name);
    // Loads the bottom band (rows 1..16); the next line then loads the one-row top band and
    // changes it.
    raster.GetPixel(0, 16);
    raster.SetPixel(5, 0, 0xA0B0C0);
    // Touches the bottom band again; the change in row 0 must still be readable afterwards.
    raster.GetPixel(0, 16);
    EXPECT_EQ(raster.GetPixel(5, 0), 0xA0B0C0u);

    // After the flush the work copy on disk holds the change.
    raster.FlushBlocks();
    const std::string copy = ReadFile(raster.WorkFileName());
    // BMP rows are stored bottom-up, so image row 0 is file row 16. Pixel 5 at 3 bytes per pixel
    // is at byte offset 15 in that row.
    const size_t at = static_cast<size_t>(raster.DataOffset() + 16 * int64_t{raster.Stride()} + 5 * 3);
    EXPECT_EQ(copy.substr(at, 3), std::string("\xA0\xB0\xC0", 3));  // blue, green, red
}

TEST_F(RasterBlocks, OneBandImageWritesItsWorkCopy) {
    BmpSpec b;
    b.Width = 10;
    b.Height = 10;
    const std::string name = File("small.bmp");
    WriteFile(name, MakeBmp(b));
    TRaster raster;
    raster.SetReadOnly(false);
    raster.LoadFromFile(name);
    raster.SetPixel(3, 4, 0x010203);
    raster.GetPixel(0, 0);
    EXPECT_FALSE(raster.IsFullInMemory());  // one band covering the image is still a block

    // The work copy is a complete BMP: a fresh raster loads it and sees the change.
    raster.FlushBlocks();
    TRaster reread;
    reread.LoadFromFile(raster.WorkFileName());
    EXPECT_EQ(reread.GetPixel(3, 4), 0x010203u);
}

TEST_F(RasterBlocks, ImagesOnePixelWideOrHigh) {
    struct Row {
        int32_t Width, Height;
        bool Whole;
    };
    // Each shape is tried held whole and in blocks. Every case writes thin.bmp again before
    // loading.
    for (const Row r : {Row{1, 5, true}, Row{1, 5, false}, Row{5, 1, true}, Row{5, 1, false}}) {
        BmpSpec b;
        b.Width = r.Width;
        b.Height = r.Height;
        b.Pixel = [](int32_t x, int32_t y) { return Pattern(x, y, 24); };
        const std::string name = File("thin.bmp");
        WriteFile(name, MakeBmp(b));
        TRaster raster;
        raster.SetFullInMemory(r.Whole);
        raster.SetReadOnly(false);
        raster.LoadFromFile(name);
        for (int32_t y = 0; y < r.Height; ++y)
            for (int32_t x = 0; x < r.Width; ++x) ASSERT_EQ(raster.GetPixel(x, y), b.Pixel(x, y));
        // Writes the last pixel, the only one in the last row and last column.
        raster.SetPixel(r.Width - 1, r.Height - 1, 0x55AA55);
        EXPECT_EQ(raster.GetPixel(r.Width - 1, r.Height - 1), 0x55AA55u) << r.Width << "x" << r.Height;
    }
}

TEST_F(RasterBlocks, ResetAfterA16BitImage) {
    BmpSpec b;
    b.Width = 4;
    b.Height = 3;
    b.BitCount = 16;
    const std::string name16 = File("a16.bmp");
    WriteFile(name16, MakeBmp(b));
    b.BitCount = 8;
    const std::string name8 = File("a8.bmp");
    WriteFile(name8, MakeBmp(b));

    // Held in a unique_ptr so that destruction itself can be checked to be free of exceptions
    // after the 16-bit, 8-bit, 16-bit sequence.
    auto raster = std::make_unique<TRaster>();
    raster->LoadFromFile(name16);
    raster->GetPixel(1, 1);
    raster->Close();
    EXPECT_NO_THROW(raster->LoadFromFile(name8));
    EXPECT_NO_THROW(raster->GetPixel(1, 1));
    raster->LoadFromFile(name16);
    raster->GetPixel(1, 1);
    EXPECT_NO_THROW(raster.reset());
}

TEST_F(RasterBlocks, AShortReadIsReportedNotServedStale) {
    BmpSpec b;
    b.Width = 11000;
    b.Height = 48;
    b.Pixel = [](int32_t x, int32_t y) { return Pattern(x, y, 24); };
    const std::string name = File("short.bmp");
    WriteFile(name, MakeBmp(b));
    TRaster raster;
    raster.LoadFromFile(name);
    // Rows 32..47 form the bottom band; reading it now happens before the file is cut short.
    EXPECT_EQ(raster.GetPixel(9, 47), b.Pixel(9, 47));  // the bottom band

    // This keeps 20 file rows (image rows 47..28). The middle band, image rows 16..31, is then
    // only partly present.
    std::filesystem::resize_file(name, static_cast<uintmax_t>(raster.DataOffset() + 20 * int64_t{raster.Stride()}));
    const std::string failed = Format(MessageText(msgBlockReadErrorFmt), {name});
    EXPECT_EQ(MessageOf([&] { raster.GetPixel(9, 20); }), failed);  // the middle band, partly there
    // The failed band was not kept: a second read reports the same error instead of serving stale
    // pixels.
    EXPECT_EQ(MessageOf([&] { raster.GetPixel(9, 20); }), failed);  // still not there
    // The bottom band's pixels still read correctly after the failures.
    EXPECT_EQ(raster.GetPixel(9, 47), b.Pixel(9, 47));
}

TEST_F(RasterBlocks, RleFilesAreHeldWholeInEveryMode) {
    BmpSpec b;
    b.Width = 4;
    b.Height = 3;
    b.BitCount = 8;
    // Compression 1 is BMP's 8-bit run-length mode, and 2 below its 4-bit one.
    b.Compression = 1;
    // Rows bottom-up: a run of four 5s; an absolute run 1 2 3 4; runs of 7 and 9.
    const std::string rle("\x04\x05\x00\x00"
                          "\x00\x04\x01\x02\x03\x04\x00\x00"
                          "\x02\x07\x02\x09\x00\x01",
                          18);
    const std::string name = File("rle8.bmp");
    WriteFile(name, MakeRleBmp(b, rle));
    // Indexed [y][x] from the top, so the last run-length row in the data comes first.
    const uint32_t expected[3][4] = {{7, 7, 9, 9}, {1, 2, 3, 4}, {5, 5, 5, 5}};
    for (bool fullInMemory : {false, true}) {
        TRaster raster;
        raster.SetFullInMemory(fullInMemory);
        raster.SetReadOnly(false);
        raster.LoadFromFile(name);
        // A run-length file is held whole without a work copy, whatever mode was asked for;
        // changes then stay in memory.
        EXPECT_TRUE(raster.IsFullInMemory());
        EXPECT_FALSE(raster.WorkCopy());
        for (int32_t y = 0; y < 3; ++y)
            for (int32_t x = 0; x < 4; ++x) EXPECT_EQ(raster.GetPixel(x, y), expected[y][x]) << x << "," << y;
        raster.SetPixel(0, 0, 200);
        EXPECT_EQ(raster.GetPixel(0, 0), 200u);
    }

    b.BitCount = 4;
    b.Compression = 2;
    b.Height = 1;
    const std::string name4 = File("rle4.bmp");
    // One run of four 4-bit pixels alternating A and B, then the end of the bitmap.
    WriteFile(name4, MakeRleBmp(b, std::string("\x04\xAB\x00\x01", 4)));
    TRaster raster;
    raster.LoadFromFile(name4);
    for (int32_t x = 0; x < 4; ++x) EXPECT_EQ(raster.GetPixel(x, 0), x % 2 ? 0xBu : 0xAu);
}

TEST_F(RasterBlocks, PixelsStartWhereTheHeaderSays) {
    BmpSpec b;
    b.Width = 5;
    b.Height = 4;
    // GapBytes puts 100 bytes between the headers and the pixels; both modes must start at the
    // header's pixel offset.
    b.GapBytes = 100;
    b.Pixel = [](int32_t x, int32_t y) { return Pattern(x, y, 24); };
    const std::string name = File("gap.bmp");
    WriteFile(name, MakeBmp(b));
    for (bool fullInMemory : {false, true}) {
        TRaster raster;
        raster.SetFullInMemory(fullInMemory);
        raster.LoadFromFile(name);
        for (int32_t y = 0; y < 4; ++y)
            for (int32_t x = 0; x < 5; ++x) ASSERT_EQ(raster.GetPixel(x, y), b.Pixel(x, y));
    }
}

TEST_F(RasterBlocks, PixelValuesAndGrey) {
    BmpSpec b;
    b.Width = 2;
    b.Height = 1;
    b.Pixel = [](int32_t x, int32_t) { return x == 0 ? 0x000A141Eu : 0u; };  // bytes 10, 20, 30
    const std::string name = File("grey.bmp");
    WriteFile(name, MakeBmp(b));
    TRaster raster;
    raster.LoadFromFile(name);
    EXPECT_EQ(raster.GetPixel(0, 0), 0x000A141Eu);
    // The pixel's bytes are 10, 20 and 30, and their mean is (10 + 20 + 30) / 3 = 20.
    EXPECT_EQ(raster.GetGray(0, 0), 20);
    // Coordinates outside the 2 × 1 image read as 0 rather than throwing.
    EXPECT_EQ(raster.GetPixel(-1, 0), 0u);
    EXPECT_EQ(raster.GetPixel(2, 0), 0u);
    EXPECT_EQ(raster.GetPixel(0, 1), 0u);

    b.BitCount = 8;
    b.Pixel = [](int32_t, int32_t) { return 200u; };
    WriteFile(name, MakeBmp(b));
    raster.LoadFromFile(name);
    EXPECT_EQ(raster.GetGray(1, 0), 66);  // an index: 200 div 3
}

TEST_F(RasterBlocks, ChangesNeedMemoryOrAWorkCopy) {
    BmpSpec b;
    b.Width = 3;
    b.Height = 3;
    const std::string name = File("ro.bmp");
    WriteFile(name, MakeBmp(b));
    const std::string original = ReadFile(name);

    TRaster raster;
    raster.LoadFromFile(name);
    // A read-only raster in block mode has no work copy: changes are refused, and a canvas needs
    // the image in memory.
    EXPECT_EQ(MessageOf([&] { raster.SetPixel(1, 1, 5); }), MessageText(msgRasterChangeForbidden));
    EXPECT_EQ(MessageOf([&] { raster.GetCanvas(); }), MessageText(msgRasterMustBeInMemory));
    TDIB dest;
    dest.SetSize(2, 2, 24);
    // The rectangle reaches x = 3 and y = 3, past the 3 × 3 image; the call reports
    // msgInternalError.
    EXPECT_EQ(MessageOf([&] { raster.CopyRectTo(TRect{2, 2, 3, 3}, dest); }), MessageText(msgInternalError));

    // Loaded again with the image held whole, changes are allowed in memory while the file on disk
    // stays untouched.
    raster.SetFullInMemory(true);
    raster.LoadFromFile(name);
    raster.SetPixel(1, 1, 5);  // read-only, yet held whole: marked in memory
    EXPECT_EQ(raster.GetPixel(1, 1), 5u);
    EXPECT_NO_THROW(raster.GetCanvas());
    EXPECT_EQ(ReadFile(name), original);
}
