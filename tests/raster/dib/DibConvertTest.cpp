// Colour conversion between bitmap formats (palette to grey, grey to 24
// bits and back, 16-bit widening), copying and stretching between bitmaps,
// and drawing on bitmaps through the canvas.
#include "raster/dib/DIB.h"
#include "raster/dib/DIBBlit.h"
#include "raster/dib/DIBCanvas.h"
#include "raster/dib/DIBColor.h"
#include "raster/dib/DIBErrors.h"

#include "tests/raster/dib/DibTestSupport.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

using namespace dibtest;

namespace {

// A 16-bit SetSize throws without a pixel format, so 5-5-5 is set first. Other bit counts keep the
// default grey table, so an 8-bit blank is a grey ramp with all pixels 0.
TDIB Blank(int32_t w, int32_t h, int32_t bits) {
    TDIB dib;
    if (bits == 16) dib.PixelFormat = PixelFormat555();
    dib.SetSize(w, h, bits);
    return dib;
}

// The colour of one pixel through the conversion's reader.
uint32_t ColorAt(TDIB& dib, int32_t x, int32_t y) {
    // Returns 0x00RRGGBB, the same order as QRgb, unlike Pixels, which puts red in the low byte at
    // 24 and 32 bits.
    return TDIBColorReader(dib.Image()).Color(dib.ScanLineReadOnly(y), x);
}

}  // namespace

TEST(DibConvertTest, ReadingWidensSixteenBitComponents) {
    TDIB rgb555 = Blank(1, 1, 16);
    rgb555.SetPixels(0, 0, 0x7FFF);
    EXPECT_EQ(ColorAt(rgb555, 0, 0), 0xFFFFFFu);
    // 0x84 = 132 = (16 << 3) | (16 >> 2): the top bits of the 5-bit field are repeated below, so
    // 31 reaches 255. ExpectedColor gives 131 for the same field.
    rgb555.SetPixels(0, 0, 0x4210);  // 16, 16, 16 of 31
    EXPECT_EQ(ColorAt(rgb555, 0, 0), MakeRGB(0x84, 0x84, 0x84));
    TDIB rgb565;
    rgb565.PixelFormat = PixelFormat565();
    rgb565.SetSize(1, 1, 16);
    rgb565.SetPixels(0, 0, 0x07E0);  // green only, all 6 bits
    EXPECT_EQ(ColorAt(rgb565, 0, 0), MakeRGB(0, 255, 0));
}

TEST(DibConvertTest, WritingToIndexedTakesTheNearestEntry) {
    TDIB grey = Blank(4, 1, 8);  // grey ramp
    TDIBColorWriter toGrey(grey.Image());
    // Against a grey ramp the index is the rounded mean of the three components, e.g. (10 + 20 +
    // 30) / 3 = 20.
    EXPECT_EQ(toGrey.NearestIndex(MakeRGB(10, 20, 30)), 20);
    EXPECT_EQ(toGrey.NearestIndex(MakeRGB(0, 0, 1)), 0);    // 1/3 rounds down
    EXPECT_EQ(toGrey.NearestIndex(MakeRGB(0, 1, 1)), 1);    // 2/3 rounds up
    EXPECT_EQ(toGrey.NearestIndex(MakeRGB(255, 255, 254)), 255);

    TDIB four;
    four.ColorTable[0] = TRGBQuad{0, 0, 0, 0};
    four.ColorTable[1] = TRGBQuad{0, 0, 200, 0};  // red
    four.ColorTable[2] = TRGBQuad{200, 0, 0, 0};  // blue
    four.ColorTable[3] = TRGBQuad{0, 0, 200, 0};  // red again: the lower index wins
    four.SetSize(2, 1, 4);
    TDIBColorWriter toTable(four.Image());
    EXPECT_EQ(toTable.NearestIndex(MakeRGB(180, 10, 10)), 1);
    EXPECT_EQ(toTable.NearestIndex(MakeRGB(0, 0, 150)), 2);
    // Entries 4..15 keep the default grey table, so entry 4 is (4, 4, 4). (2, 2, 2) is equally far
    // from entries 0 and 4, and the lower index wins.
    EXPECT_EQ(toTable.NearestIndex(MakeRGB(2, 2, 2)), 0);  // as near as entry 4, (4, 4, 4)
}

// Palette to grey, grey to 24 bits and 24 bits back to grey, through blits.
TEST(DibConvertTest, BlitsConvertBetweenFormats) {
    TDIB palette = MakePattern(6, 2, 8);
    TDIB grey = Blank(6, 2, 8);
    DIBBitBlt(grey, 0, 0, 6, 2, palette, 0, 0);
    TDIB rgb = Blank(6, 2, 24);
    DIBBitBlt(rgb, 0, 0, 6, 2, grey, 0, 0);
    TDIB greyAgain = Blank(6, 2, 8);
    DIBBitBlt(greyAgain, 0, 0, 6, 2, rgb, 0, 0);
    // Grey to 24 bits puts g in all three bytes, and converting back gives g again, so greyAgain
    // must equal grey.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 6; ++x) {
            const uint32_t c = ColorAt(palette, x, y);
            const uint32_t g = grey.Pixels(x, y);
            EXPECT_EQ(g, NearestGrey(c));
            EXPECT_EQ(rgb.Pixels(x, y), g * 0x010101u);
            EXPECT_EQ(greyAgain.Pixels(x, y), g);
        }
    // 24 bits to 16: the top bits of each component.
    TDIB colour = Blank(1, 1, 24);
    colour.SetPixels(0, 0, 0x0080FF);  // red 255, green 128, blue 0
    TDIB words = Blank(1, 1, 16);
    DIBBitBlt(words, 0, 0, 1, 1, colour, 0, 0);
    // Red 255 keeps its top 5 bits, 31; green 128 keeps 16; blue 0 stays 0.
    EXPECT_EQ(words.Pixels(0, 0), (31u << 10) | (16u << 5));
}

TEST(DibConvertTest, BlitOfTheSameFormatCopiesBytesAndClips) {
    for (int bits : {1, 4, 8, 16, 24, 32}) {
        TDIB src = MakePattern(9, 5, bits);
        TDIB dst = MakePattern(6, 4, bits);
        TDIB before(dst);
        // From (-2, 1): only source columns 0.. land, at dest x 3 + 2.
        DIBBitBlt(dst, 3, -1, 10, 10, src, -2, 1);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 6; ++x) {
                const int sx = x - 3 - 2, sy = y + 1 + 1;
                const bool copied = x >= 5 && sx < 9 && sy < 5;
                EXPECT_EQ(dst.Pixels(x, y), copied ? src.Pixels(sx, sy) : before.Pixels(x, y)) << bits << ": " << x << "," << y;
            }
    }
}

TEST(DibConvertTest, BlitWithinOneBitmapOverlaps) {
    TDIB dib = MakePattern(8, 1, 8);
    TDIB original(dib);
    // Source and destination overlap; the result must equal copying from the untouched row.
    // original shares the pixels, so writing to dib must not reach it.
    DIBBitBlt(dib, 2, 0, 6, 1, dib, 0, 0);
    for (int x = 2; x < 8; ++x) EXPECT_EQ(dib.Pixels(x, 0), original.Pixels(x - 2, 0));
    EXPECT_EQ(original.Pixels(2, 0), PatternValue(2, 0, 8));  // the shared copy is untouched
}

TEST(DibConvertTest, HalftoneStretchAveragesAndColourOnColourPicks) {
    TDIB src = Blank(2, 2, 24);
    src.SetPixels(0, 0, 0x000000);
    src.SetPixels(1, 0, 0xFFFFFF);
    src.SetPixels(0, 1, 0xFFFFFF);
    src.SetPixels(1, 1, 0x000000);
    TDIB smooth = Blank(1, 1, 24);
    DIBStretchBlt(smooth, 0, 0, 1, 1, src, 0, 0, 2, 2, TStretchMode::smHalftone);
    // Halftone averages two black and two white pixels to about 127. ColorOnColor must return one
    // of the source pixels instead.
    const uint32_t v = smooth.Pixels(0, 0) & 0xFF;
    EXPECT_GE(v, 120u);
    EXPECT_LE(v, 135u);
    TDIB sharp = Blank(1, 1, 24);
    DIBStretchBlt(sharp, 0, 0, 1, 1, src, 0, 0, 2, 2, TStretchMode::smColorOnColor);
    const uint32_t p = sharp.Pixels(0, 0);
    EXPECT_TRUE(p == 0 || p == 0xFFFFFF) << p;
    // Enlarging 1:2 keeps the picture upright.
    TDIB big = Blank(4, 4, 8);
    // Each source pixel covers a 2x2 block. White 24-bit pixels become grey index 255 in the 8-bit
    // target.
    DIBStretchBlt(big, 0, 0, 4, 4, src, 0, 0, 2, 2, TStretchMode::smColorOnColor);
    EXPECT_EQ(big.Pixels(0, 0), 0u);
    EXPECT_EQ(big.Pixels(3, 0), 255u);
    EXPECT_EQ(big.Pixels(0, 3), 255u);
    EXPECT_EQ(big.Pixels(3, 3), 0u);
}

TEST(DibConvertTest, CanvasDrawsUprightAtEveryBitCount) {
    for (int bits : {1, 4, 8, 16, 24, 32}) {
        TDIB dib = Blank(8, 6, bits);
        if (bits == 4) dib.ColorTable = MakeGreyColorTable();  // entries 0..15: near-black greys
        {
            TDIBCanvas canvas = dib.Canvas();
            canvas->fillRect(0, 0, 8, 6, Qt::black);
            canvas->fillRect(1, 0, 3, 2, Qt::white);  // top-left corner area
        }
        // The white value at each bit count; the mask drops the fourth byte of a 32-bit pixel.
        const uint32_t white = bits == 1 ? 1u : bits == 4 ? 15u : bits == 8 ? 255u : bits == 16 ? 0x7FFFu : 0xFFFFFFu;
        EXPECT_EQ(dib.Pixels(1, 0) & 0xFFFFFF, white) << bits;
        EXPECT_EQ(dib.Pixels(3, 1) & 0xFFFFFF, white) << bits;
        EXPECT_EQ(dib.Pixels(0, 0), 0u) << bits;
        EXPECT_EQ(dib.Pixels(1, 2), 0u) << bits;
        EXPECT_EQ(dib.Pixels(3, 5), 0u) << bits;
    }
}

TEST(DibConvertTest, CanvasOfASharedBitmapLeavesTheOtherAlone) {
    TDIB a = Blank(4, 4, 24);
    TDIB b(a);
    {
        // Drawing on a shared bitmap must unshare it first, so b stays black. Red reads back as
        // 0x0000FF, red in the low byte; a canvas on an empty bitmap throws.
        TDIBCanvas canvas = a.Canvas();
        canvas->fillRect(0, 0, 4, 4, Qt::red);
    }
    EXPECT_EQ(a.Pixels(2, 2), 0x0000FFu);
    EXPECT_EQ(b.Pixels(2, 2), 0u);
    TDIB empty;
    EXPECT_THROW(empty.Canvas(), EInvalidOperation);
}

TEST(DibConvertTest, QImageViewsShowThePicture) {
    for (int bits : {1, 4, 8, 16, 24, 32}) {
        TDIB dib = MakePattern(5, 3, bits);
        const QImage picture = DIBToQImage(dib);
        ASSERT_EQ(picture.size(), QSize(5, 3));
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 5; ++x) EXPECT_EQ(picture.pixel(x, y) & 0xFFFFFFu, ColorAt(dib, x, y)) << bits;
    }
}

TEST(DibConvertTest, DrawStretchesOntoAPainter) {
    TDIB dib = Blank(2, 2, 8);
    dib.SetPixels(1, 0, 200);  // top right
    QImage target(4, 4, QImage::Format_RGB32);
    target.fill(Qt::black);
    {
        QPainter painter(&target);
        // The 2x2 picture is stretched to 4x4, so source pixel (1, 0) covers target x 2..3, y
        // 0..1. With the grey table, index 200 draws grey 200.
        dib.Draw(painter, QRect(0, 0, 4, 4));
    }
    EXPECT_EQ(qGray(target.pixel(3, 0)), 200);
    EXPECT_EQ(qGray(target.pixel(2, 1)), 200);
    EXPECT_EQ(qGray(target.pixel(0, 3)), 0);
    EXPECT_EQ(qGray(target.pixel(3, 3)), 0);
}
