// TDIB: sizes, row layout, pixel packing, sharing with copy on write,
// mirroring, palettes and the errors of its operations.
#include "raster/dib/DIB.h"
#include "raster/dib/DIBErrors.h"

#include "tests/raster/dib/DibTestSupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>

using namespace dibtest;

namespace {

// Returns the message of the Exception f throws, or "no error" if it returns normally.
std::string ErrorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const Exception& e) {
        return e.Message();
    }
    return "no error";
}

// Reads 4 bytes of the BITMAPINFO block at a byte offset, in host byte order; offset 16 is the
// compression field, and 40 onward follows the 40-byte header.
uint32_t HeaderU32(const TDIB& dib, size_t offset) {
    uint32_t v = 0;
    std::memcpy(&v, dib.Image().BitmapInfo.data() + offset, 4);
    return v;
}

}  // namespace

TEST(DibTest, NewBitmapIsEmptyWithGreyTableAnd888) {
    TDIB dib;
    EXPECT_TRUE(dib.GetEmpty());
    EXPECT_EQ(dib.Width(), 0);
    EXPECT_EQ(dib.Height(), 0);
    EXPECT_EQ(dib.Size(), 0);
    EXPECT_EQ(dib.ColorTable, MakeGreyColorTable());
    EXPECT_EQ(dib.PixelFormat, PixelFormat888());
}

TEST(DibTest, PixelFormatFields) {
    const TDIBPixelFormat f = MakeDIBPixelFormat(5, 6, 5);
    EXPECT_EQ(f.RBitMask, 0xF800);
    EXPECT_EQ(f.GBitMask, 0x07E0);
    EXPECT_EQ(f.BBitMask, 0x001F);
    EXPECT_EQ(f.RShift, 8);
    EXPECT_EQ(f.GShift, 3);
    EXPECT_EQ(f.BShift, 3);
    EXPECT_EQ(f.GWiden, 2);
    // Only the counts of the masks survive: red in the low byte gives 8-8-8.
    EXPECT_EQ(MakeDIBPixelFormatMask(0x0000FF, 0x00FF00, 0xFF0000), PixelFormat888());
    // Only the lowest run of set bits is counted: 0x0F0F gives 4, not 8.
    EXPECT_EQ(CountMaskBits(0), 0);
    EXPECT_EQ(CountMaskBits(0x80000000u), 1);
    EXPECT_EQ(CountMaskBits(0x0F0F), 4);
}

TEST(DibTest, SixteenBitsNeedTheirPixelFormat) {
    TDIB dib;
    // A 16-bit size without a pixel format throws and leaves the bitmap empty. With 5-6-5 set, the
    // header carries compression 3 and three masks, 40 + 12 = 52 bytes.
    EXPECT_EQ(ErrorOf([&] { dib.SetSize(4, 3, 16); }), "PixelFormat in invalid");
    EXPECT_TRUE(dib.GetEmpty());
    dib.PixelFormat = MakeDIBPixelFormat(5, 6, 5);
    dib.SetSize(4, 3, 16);
    EXPECT_EQ(HeaderU32(dib, 16), 3u);  // bit fields
    EXPECT_EQ(HeaderU32(dib, 40), 0xF800u);
    EXPECT_EQ(HeaderU32(dib, 44), 0x07E0u);
    EXPECT_EQ(HeaderU32(dib, 48), 0x001Fu);
    EXPECT_EQ(dib.BitmapInfoSize(), 52);
}

TEST(DibTest, InvalidBitCountNamesIt) {
    TDIB dib;
    EXPECT_EQ(ErrorOf([&] { dib.SetSize(4, 3, 12); }), "Bitcount in invalid (12)");
    // 0 is refused with the same exception type as 12.
    EXPECT_THROW(dib.SetSize(4, 3, 0), EInvalidGraphicOperation);
}

// A pixel format left over from a 16-bit image must not make every later
// SetSize (and so every reset of a raster) fail.
TEST(DibTest, FormatLeftFromSixteenBitsDoesNotBlockOtherBitCounts) {
    TDIB dib;
    dib.PixelFormat = PixelFormat555();
    dib.SetSize(3, 3, 16);
    // The stored PixelFormat survives a switch to 8 bits, while CurrentPixelFormat reports 888 for
    // it; Clear resets the stored format to 888.
    EXPECT_EQ(dib.PixelFormat, PixelFormat555());
    EXPECT_NO_THROW(dib.SetSize(3, 3, 8));
    EXPECT_EQ(dib.CurrentPixelFormat(), PixelFormat888());
    dib.PixelFormat = PixelFormat565();
    EXPECT_NO_THROW(dib.SetSize(5, 2, 24));
    dib.Clear();
    EXPECT_EQ(dib.PixelFormat, PixelFormat888());
}

TEST(DibTest, NonPositiveSizesClear) {
    TDIB dib;
    // A non-positive side clears the bitmap. SetWidth on an empty bitmap yields height 1 at 8
    // bits, SetHeight keeps the bit count, and a negative height clears again.
    dib.SetSize(0, 10, 8);
    EXPECT_TRUE(dib.GetEmpty());
    dib.SetWidth(5);
    EXPECT_EQ(dib.Width(), 5);
    EXPECT_EQ(dib.Height(), 1);
    EXPECT_EQ(dib.BitCount(), 8);
    dib.SetSize(3, 4, 24);
    dib.SetHeight(6);
    EXPECT_EQ(dib.BitCount(), 24);
    EXPECT_EQ(dib.Height(), 6);
    dib.SetHeight(-1);
    EXPECT_TRUE(dib.GetEmpty());
}

TEST(DibTest, RepeatedSetSizeKeepsPixelsAndAChangeDiscardsThem) {
    TDIB dib;
    dib.SetSize(4, 4, 8);
    dib.SetPixels(1, 2, 77);
    // An identical SetSize keeps the block and its pixels. Any change allocates a new zeroed
    // block.
    dib.SetSize(4, 4, 8);
    EXPECT_EQ(dib.Pixels(1, 2), 77u);
    dib.SetSize(4, 5, 8);
    EXPECT_EQ(dib.Pixels(1, 2), 0u);  // a new block is zero
}

TEST(DibTest, RowsArePaddedToFourBytes) {
    struct Row { int32_t width, bits; int64_t rowSize; };
    // E.g. 5 pixels of 24 bits are 15 bytes padded to 16; 33 bits are 5 bytes padded to 8; 3
    // pixels of 16 bits are 6 bytes padded to 8.
    for (const Row& r : {Row{1, 1, 4}, Row{32, 1, 4}, Row{33, 1, 8}, Row{5, 24, 16}, Row{17, 8, 20},
                         Row{3, 4, 4}, Row{9, 4, 8}, Row{3, 16, 8}, Row{3, 32, 12}}) {
        TDIB dib;
        if (r.bits == 16) dib.PixelFormat = PixelFormat555();
        dib.SetSize(r.width, 3, r.bits);
        EXPECT_EQ(dib.RowSize(), r.rowSize) << r.width << "x" << r.bits;
        EXPECT_EQ(dib.Size(), r.rowSize * 3);
    }
}

TEST(DibTest, ScanLineZeroIsTheLastRowOfTheBlock) {
    TDIB dib;
    dib.SetSize(5, 4, 8);
    uint8_t* bits = dib.PBits();
    EXPECT_EQ(dib.ScanLine(0), bits + 3 * dib.RowSize());
    EXPECT_EQ(dib.ScanLine(3), bits);
    EXPECT_EQ(ErrorOf([&] { dib.ScanLine(4); }), "Index of the scanning line exceeded the range. (4)");
    EXPECT_THROW(dib.ScanLineReadOnly(-1), EInvalidGraphicOperation);
}

TEST(DibTest, AssignSharesUntilOneWrites) {
    TDIB b = MakePattern(6, 4, 24);
    TDIB a;
    // Assign shares one image until a write; SetPixels then gives a its own copy. Self-assignment
    // keeps the pixels, and nullptr clears.
    a.Assign(b);
    EXPECT_EQ(&a.Image(), &b.Image());
    const uint32_t before = b.Pixels(2, 1);
    a.SetPixels(2, 1, 0x123456);
    EXPECT_NE(&a.Image(), &b.Image());
    EXPECT_EQ(b.Pixels(2, 1), before);
    EXPECT_EQ(a.Pixels(2, 1), 0x123456u);
    a.Assign(a);
    EXPECT_EQ(a.Pixels(2, 1), 0x123456u);
    a.Assign(nullptr);
    EXPECT_TRUE(a.GetEmpty());
}

TEST(DibTest, PixelPacking) {
    for (int bits : {24, 32}) {
        TDIB dib;
        dib.SetSize(3, 2, bits);
        dib.SetPixels(1, 0, 0x0000FF);
        // A value of 0x0000FF (red) lands in the third byte of the pixel, and the first byte
        // (blue) stays 0.
        EXPECT_EQ(dib.ScanLine(0)[bits / 8 + 2], 255) << bits;
        EXPECT_EQ(dib.ScanLine(0)[bits / 8 + 0], 0) << bits;
        EXPECT_EQ(dib.Pixels(1, 0), 0x0000FFu) << bits;
    }
    TDIB mono;
    mono.SetSize(10, 1, 1);
    mono.SetPixels(0, 0, 1);
    // 1 bit: x 0 is bit 7 of byte 0, and x 9 is bit 6 of byte 1. 4 bits: x 2 takes the high nibble
    // and x 3 the low one, giving 0xA5. 16 bits: the value is cut to 16 bits.
    EXPECT_EQ(mono.ScanLine(0)[0], 0x80);
    mono.SetPixels(9, 0, 3);  // only the low bit counts
    EXPECT_EQ(mono.ScanLine(0)[1], 0x40);
    TDIB nibbles;
    nibbles.SetSize(6, 1, 4);
    nibbles.SetPixels(3, 0, 5);
    nibbles.SetPixels(2, 0, 0xA);
    EXPECT_EQ(nibbles.ScanLine(0)[1], 0xA5);
    EXPECT_EQ(nibbles.Pixels(3, 0), 5u);
    TDIB words;
    words.PixelFormat = PixelFormat565();
    words.SetSize(2, 1, 16);
    words.SetPixels(1, 0, 0x1F7E0);
    EXPECT_EQ(words.Pixels(1, 0), 0xF7E0u);
}

TEST(DibTest, PixelsOutsideReadZeroAndIgnoreWrites) {
    TDIB dib = MakePattern(3, 3, 8);
    const std::vector<uint8_t> before(dib.PBits(), dib.PBits() + dib.Size());
    // Any coordinate outside, including the int extremes, reads 0 and writes nothing; the byte
    // block must stay unchanged.
    for (auto [x, y] : {std::pair{-1, 0}, {3, 0}, {0, -1}, {0, 3}, {INT_MAX, INT_MIN}}) {
        EXPECT_EQ(dib.Pixels(x, y), 0u);
        dib.SetPixels(x, y, 9);
    }
    EXPECT_EQ(std::vector<uint8_t>(dib.PBits(), dib.PBits() + dib.Size()), before);
}

TEST(DibTest, MirrorVerticallyKeepsTheMiddleRowOfAnOddHeight) {
    TDIB dib = MakePattern(3, 5, 8);
    TDIB original(dib);
    // With 5 rows, row 2 maps to itself; mirroring an empty bitmap leaves it empty.
    dib.Mirror(false, true);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 3; ++x) EXPECT_EQ(dib.Pixels(x, y), original.Pixels(x, 4 - y));
    TDIB empty;
    empty.Mirror(true, true);
    EXPECT_TRUE(empty.GetEmpty());
}

TEST(DibTest, MirrorHorizontallyAndBothAtEveryBitCount) {
    for (int bits : {1, 4, 8, 16, 24, 32}) {
        TDIB dib = MakePattern(7, 3, bits);
        TDIB original(dib);
        dib.Mirror(true, false);
        TDIB turned(original);
        turned.Mirror(true, true);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 7; ++x) {
                EXPECT_EQ(dib.Pixels(x, y), original.Pixels(6 - x, y)) << bits;
                // Both flags turn the picture by 180 degrees, middle row included.
                EXPECT_EQ(turned.Pixels(x, y), original.Pixels(6 - x, 2 - y)) << bits;
            }
    }
}

TEST(DibTest, MirrorReportsProgress) {
    TDIB dib = MakePattern(4, 40, 8);
    std::vector<TProgressStage> stages;
    // Progress must begin with psStarting and end with psEnding, each call carrying the name
    // "Mirror".
    dib.OnProgress = [&](TDIB&, TProgressStage stage, uint8_t, bool, const TRect&, const std::string& name) {
        stages.push_back(stage);
        EXPECT_EQ(name, "Mirror");
    };
    dib.Mirror(false, true);
    ASSERT_GE(stages.size(), 2u);
    EXPECT_EQ(stages.front(), TProgressStage::psStarting);
    EXPECT_EQ(stages.back(), TProgressStage::psEnding);
}

TEST(DibTest, EqualColourTablesShareOnePalette) {
    TDIB a = MakePattern(2, 2, 8);
    TDIB b = MakePattern(3, 1, 8);
    // Bitmaps with equal tables get the same palette handle. Changing one entry and calling
    // UpdatePalette gives a new handle, and a 24-bit bitmap has none (0).
    const HPALETTE pa = a.GetPalette();
    EXPECT_NE(pa, 0u);
    EXPECT_EQ(b.GetPalette(), pa);
    b.ColorTable[5].rgbRed ^= 1;
    b.UpdatePalette();
    EXPECT_NE(b.GetPalette(), pa);
    TDIB rgb = MakePattern(2, 2, 24);
    EXPECT_EQ(rgb.GetPalette(), 0u);
}

TEST(DibTest, UpdatePaletteChangesOnlyThisBitmap) {
    TDIB a = MakePattern(2, 2, 4);
    TDIB b(a);
    // UpdatePalette writes the table into this bitmap's own image only, leaving the copy b
    // unchanged. Entry 3 sits at 40 + 3 * 4 in the header, red being its byte 2.
    a.ColorTable[3] = TRGBQuad{1, 2, 3, 0};
    a.UpdatePalette();
    EXPECT_TRUE(a.PaletteModified);
    EXPECT_EQ(a.Image().ColorTable[3], (TRGBQuad{1, 2, 3, 0}));
    EXPECT_NE(b.Image().ColorTable[3], (TRGBQuad{1, 2, 3, 0}));
    EXPECT_EQ(a.Image().BitmapInfo[40 + 3 * 4 + 2], 3);  // red of entry 3 in the header block
}

TEST(DibTest, StorageFormsKeepThePixels) {
    TDIB dib = MakePattern(5, 3, 24);
    TDIB other(dib);
    // Changing the storage form of one bitmap unshares it; the copy stays a memory image and the
    // pixels stay the same in both forms.
    dib.ToDIBSection();
    EXPECT_FALSE(dib.MemoryImage());
    EXPECT_TRUE(other.MemoryImage());
    dib.ToMemoryImage();
    EXPECT_TRUE(dib.MemoryImage());
    for (int x = 0; x < 5; ++x) EXPECT_EQ(dib.Pixels(x, 2), other.Pixels(x, 2));
}

TEST(DibTest, ImpossibleSizeIsOutOfMemoryWithoutAllocating) {
    TDIB dib;
    // INT_MAX squared pixels at 4 bytes each is reported as out of memory with no allocation, and
    // the bitmap stays empty.
    EXPECT_EQ(ErrorOf([&] { dib.SetSize(INT_MAX, INT_MAX, 32); }), "Out of memory");
    EXPECT_TRUE(dib.GetEmpty());
}
