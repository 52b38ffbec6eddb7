// The BMP writer: what it writes is read back by Qt's BMP reader (an
// independent decoder) with the pixels the raster holds, and by the raster
// itself with the same values and resolution.
#include "tests/raster/RasterTestBmp.h"
#include "tests/raster/RasterTestFixture.h"

#include "core/Exception.h"
#include "raster/Raster.h"

#include <QImage>
#include <QString>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

using namespace rastertest;

namespace {

// Reads four bytes at `at` as a little-endian value, so bytes 36 00 00 00 give 54. The top byte is
// widened to uint32_t before the shift by 24, because an int shifted there overflows for bytes of
// 0x80 and up.
uint32_t Le32At(const std::string& s, size_t at) {
    return static_cast<uint8_t>(s[at]) | static_cast<uint8_t>(s[at + 1]) << 8 |
           static_cast<uint8_t>(s[at + 2]) << 16 | static_cast<uint32_t>(static_cast<uint8_t>(s[at + 3])) << 24;
}

// Channels from 0 to 255, compared one by one with Qt's qRed, qGreen and qBlue.
struct Rgb {
    int R, G, B;
};

// The colour a test file's pixel value stands for.
Rgb ColorOf(uint32_t value, int bits, bool rgb565) {
    // Pixel values of 8 bits or fewer are palette indices, and TableColor gives their colour with
    // red in bits 16 to 23.
    if (bits <= 8) {
        const uint32_t c = TableColor(static_cast<int32_t>(value));
        return {static_cast<int>((c >> 16) & 0xFF), static_cast<int>((c >> 8) & 0xFF), static_cast<int>(c & 0xFF)};
    }
    if (bits == 16) {
        // 565 fields widen to 0..255 by scaling with 255/31 or 255/63, so 0xF800 gives R 255, G 0,
        // B 0. Without the masks, the 16-bit layout is 5-5-5 at bits 10, 5 and 0.
        if (rgb565)
            return {static_cast<int>((value >> 11) & 31) * 255 / 31, static_cast<int>((value >> 5) & 63) * 255 / 63,
                    static_cast<int>(value & 31) * 255 / 31};
        return {static_cast<int>((value >> 10) & 31) * 255 / 31, static_cast<int>((value >> 5) & 31) * 255 / 31,
                static_cast<int>(value & 31) * 255 / 31};
    }
    // For 24 and 32 bits the value keeps red in the low byte and blue in bits 16 to 23, the
    // opposite order to the table colours.
    return {static_cast<int>(value & 0xFF), static_cast<int>((value >> 8) & 0xFF), static_cast<int>((value >> 16) & 0xFF)};
}

}  // namespace

// One parameter case. A nonzero ClrUsed limits the palette to that many entries, and Rgb565 asks
// for bitfields compression.
struct SaveRow {
    uint16_t Bits;
    int32_t Width;
    int32_t Height;
    bool Rgb565;
    uint32_t ClrUsed;
};

class RasterSaveBmp : public RasterFixture, public ::testing::WithParamInterface<SaveRow> {};

TEST_P(RasterSaveBmp, QtReadsWhatWasWritten) {
    const SaveRow row = GetParam();
    BmpSpec b;
    b.Width = row.Width;
    b.Height = row.Height;
    b.BitCount = row.Bits;
    b.ClrUsed = row.ClrUsed;
    b.XPelsPerMeter = 11811;
    b.YPelsPerMeter = 3937;
    if (row.Rgb565) {
        b.Compression = 3;
        b.Masks[0] = 0xF800, b.Masks[1] = 0x07E0, b.Masks[2] = 0x001F;
    }
    const int bits = row.Bits;
    const bool rgb565 = row.Rgb565;
    const uint32_t colors = row.ClrUsed;
    // The lambda captures by value, so it stays valid for later calls in the loop. Palette values
    // are taken modulo ClrUsed so every index lies inside the written table.
    b.Pixel = [=](int32_t x, int32_t y) {
        if (rgb565) return Pattern(x, y, 24) & 0xFFFF;
        if (colors) return Pattern(x, y, bits) % colors;
        return Pattern(x, y, bits);
    };
    const std::string source = File("source.bmp");
    WriteFile(source, MakeBmp(b));

    // The file is written once from a raster loaded in block mode and once from one held whole,
    // and both must give the same layout and pixels.
    for (bool fullInMemory : {false, true}) {
        TRaster raster;
        raster.SetFullInMemory(fullInMemory);
        raster.LoadFromFile(source);
        const std::string saved = File("saved.bmp");
        raster.SaveBmp(saved);

        const std::string bytes = ReadFile(saved);
        // 8 bits with ClrUsed 16 gives 16 entries and offBits 54 + 64 = 118. 8 bits with 0 gives
        // 256 entries and 1078. 16-bit 565 adds 12 mask bytes, giving 66.
        const uint32_t entries = row.Bits <= 8 ? (row.ClrUsed ? row.ClrUsed : 1u << row.Bits) : 0;
        const uint32_t offBits = 54 + (row.Rgb565 ? 12 : 0) + 4 * entries;
        const uint32_t imageSize = static_cast<uint32_t>(StrideOf(row.Width, row.Bits) * row.Height);
        // Header fields are checked at offsets 10 (pixel offset), 2 (file size), 34 (image size),
        // 30 (compression), 38 and 42 (pixels per metre).
        EXPECT_EQ(Le32At(bytes, 10), offBits);
        EXPECT_EQ(Le32At(bytes, 2), imageSize + offBits);
        EXPECT_EQ(Le32At(bytes, 34), imageSize);
        EXPECT_EQ(Le32At(bytes, 46), entries);  // biClrUsed: the entries written
        EXPECT_EQ(Le32At(bytes, 30), row.Rgb565 ? 3u : 0u);
        EXPECT_EQ(Le32At(bytes, 38), 11811u);
        EXPECT_EQ(Le32At(bytes, 42), 3937u);
        EXPECT_EQ(bytes.size(), size_t{offBits} + imageSize);

        QImage image(QString::fromStdString(saved), "BMP");
        ASSERT_FALSE(image.isNull()) << "Qt could not read it";
        ASSERT_EQ(image.width(), row.Width);
        ASSERT_EQ(image.height(), row.Height);
        const int tolerance = row.Bits == 16 ? 8 : 0;  // 5 bits widen differently
        for (int32_t y = 0; y < row.Height; ++y)
            for (int32_t x = 0; x < row.Width; x += std::max(1, row.Width / 61)) {
                const Rgb want = ColorOf(b.Pixel(x, y), row.Bits, row.Rgb565);
                const QRgb got = image.pixel(x, y);
                ASSERT_NEAR(qRed(got), want.R, tolerance) << x << "," << y;
                ASSERT_NEAR(qGreen(got), want.G, tolerance) << x << "," << y;
                ASSERT_NEAR(qBlue(got), want.B, tolerance) << x << "," << y;
            }

        // The reread compares raw values, not colours, so palette indices and 16-bit words must
        // come back unchanged.
        TRaster reread;
        reread.LoadFromFile(saved);
        EXPECT_EQ(reread.BitCount(), row.Bits);
        EXPECT_EQ(reread.XResolution(), raster.XResolution());
        EXPECT_EQ(reread.YResolution(), raster.YResolution());
        for (int32_t y = 0; y < row.Height; ++y)
            for (int32_t x = 0; x < row.Width; x += std::max(1, row.Width / 61))
                ASSERT_EQ(reread.GetPixel(x, y), b.Pixel(x, y)) << x << "," << y;
    }
    // Written under a temporary name and renamed: nothing else is left.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_.Path()), {}), 3);
}

INSTANTIATE_TEST_SUITE_P(Formats, RasterSaveBmp,
                         ::testing::Values(SaveRow{1, 13, 7, false, 0}, SaveRow{4, 13, 7, false, 0},
                                           SaveRow{8, 13, 7, false, 0}, SaveRow{8, 13, 7, false, 16},
                                           SaveRow{16, 13, 7, false, 0}, SaveRow{16, 13, 7, true, 0},
                                           SaveRow{24, 13, 7, false, 0}, SaveRow{32, 13, 7, false, 0},
                                           SaveRow{24, 11001, 37, false, 0}));

TEST_F(RasterSaveBmp, ResolutionIsWrittenRounded) {
    BmpSpec b;
    b.Width = 2;
    b.Height = 2;
    const std::string source = File("source.bmp");
    WriteFile(source, MakeBmp(b));
    TRaster raster;
    raster.LoadFromFile(source);
    raster.SetResolution(300);
    const std::string saved = File("saved.bmp");
    raster.SaveBmp(saved);
    const std::string bytes = ReadFile(saved);
    EXPECT_EQ(Le32At(bytes, 38), 11814u);  // 300 x 1000 / 25.39457 = 11813.5...
    // The rounded 11814 pixels per metre reads back as about 300.01 dpi, not exactly 300.
    TRaster reread;
    reread.LoadFromFile(saved);
    EXPECT_NEAR(reread.XResolution(), 300.01, 0.005);
}

// The image is wide and left in block mode. Pixels changed in its first and last rows must reach
// the saved file.
TEST_F(RasterSaveBmp, ChangesStillInTheCacheAreSaved) {
    BmpSpec b;
    b.Width = 11000;
    b.Height = 40;
    const std::string source = File("source.bmp");
    WriteZeroBmp(source, b);
    TRaster raster;
    raster.SetReadOnly(false);
    raster.LoadFromFile(source);
    raster.SetPixel(10, 0, 0x00FF00);
    raster.SetPixel(10, 39, 0x0000FF);
    const std::string saved = File("saved.bmp");
    raster.SaveBmp(saved);
    QImage image(QString::fromStdString(saved), "BMP");
    ASSERT_FALSE(image.isNull());
    // Raster values keep red in the low byte and QRgb keeps it in bits 16 to 23. So the 0x0000FF
    // that was set reads as 0xFF0000, while green 0x00FF00 is the same in both.
    EXPECT_EQ(image.pixel(10, 0) & 0xFFFFFF, 0x00FF00u);
    EXPECT_EQ(image.pixel(10, 39) & 0xFFFFFF, 0xFF0000u);  // red
    EXPECT_EQ(image.pixel(11, 39) & 0xFFFFFF, 0u);
}

TEST_F(RasterSaveBmp, NothingToSave) {
    TRaster raster;
    const std::string saved = File("empty.bmp");
    // An image that was never loaded is refused. No target file is left behind, and the directory
    // keeps a single entry.
    EXPECT_THROW(raster.SaveBmp(saved), Exception);
    EXPECT_FALSE(std::filesystem::exists(saved));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_.Path()), {}), 1);
}
