// The built-in TIFF reader against libtiff: files written by libtiff in
// every layout the reader takes, uncompressed, LZW and PackBits, little-
// and big-endian, must give the pixels libtiff itself reads.
//
// Grey, palette and 8-bit RGB are compared with libtiff's RGBA image
// (TIFFReadRGBAImage), tolerance 0: both map the samples the same way.
// For 16-bit samples, CMYK and L*a*b* libtiff's RGBA colours come from other
// formulas (16-bit samples rounded rather than cut to their high byte,
// multiplicative CMYK, gamma-corrected sRGB for L*a*b*), so those are
// compared with libtiff's decoded samples taken through the reader's own
// conversion, tolerance 0; the conversions are checked on their own in
// TiffReaderCodecTest.
#include "raster/tiff/reader/TiffColor.h"
#include "raster/tiff/reader/TiffReader.h"
#include "tests/raster/tiff/reader/TiffReaderTestSupport.h"
#include "tests/raster/TiffTestFiles.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

using namespace tiffreadertest;

namespace {

enum class TOracle { Rgba, Samples16, Cmyk, Lab };

struct TCase {
    const char* Name;
    TLibtiffSpec Spec;
    TOracle Oracle;
};

TLibtiffSpec Spec(int samples, int bits, uint16_t photometric, uint16_t compression, bool big = false,
                  bool extra = false) {
    TLibtiffSpec s;
    s.Samples = samples;
    s.Bits = bits;
    s.Photometric = photometric;
    s.Compression = compression;
    s.BigEndian = big;
    s.ExtraSample = extra;
    return s;
}

// One strip of 30720 bytes: the LZW table fills, passing 1023 and 2047, and
// the writer clears it again.
TLibtiffSpec LongStrip(TLibtiffSpec s) {
    s.Width = 160;
    s.Height = 64;
    s.RowsPerStrip = 64;
    return s;
}

constexpr uint16_t kNone = COMPRESSION_NONE;
constexpr uint16_t kLzw = COMPRESSION_LZW;
constexpr uint16_t kPack = COMPRESSION_PACKBITS;
constexpr uint16_t kGrey = PHOTOMETRIC_MINISBLACK;
constexpr uint16_t kRgb = PHOTOMETRIC_RGB;

const TCase kCases[] = {
    {"Grey8None", Spec(1, 8, kGrey, kNone), TOracle::Rgba},
    {"Grey8Lzw", Spec(1, 8, kGrey, kLzw), TOracle::Rgba},
    {"Grey8PackBits", Spec(1, 8, kGrey, kPack), TOracle::Rgba},
    {"Grey8LzwBigEndian", Spec(1, 8, kGrey, kLzw, true), TOracle::Rgba},
    {"WhiteIsZero8Lzw", Spec(1, 8, PHOTOMETRIC_MINISWHITE, kLzw), TOracle::Rgba},
    {"Grey1PackBits", Spec(1, 1, kGrey, kPack), TOracle::Rgba},
    {"WhiteIsZero1Lzw", Spec(1, 1, PHOTOMETRIC_MINISWHITE, kLzw), TOracle::Rgba},
    {"Grey4None", Spec(1, 4, kGrey, kNone), TOracle::Rgba},
    {"Grey4Lzw", Spec(1, 4, kGrey, kLzw), TOracle::Rgba},
    {"Grey16Lzw", Spec(1, 16, kGrey, kLzw), TOracle::Samples16},
    {"Grey16NoneBigEndian", Spec(1, 16, kGrey, kNone, true), TOracle::Samples16},
    {"Palette8Lzw", Spec(1, 8, PHOTOMETRIC_PALETTE, kLzw), TOracle::Rgba},
    {"Palette4PackBitsBigEndian", Spec(1, 4, PHOTOMETRIC_PALETTE, kPack, true), TOracle::Rgba},
    {"Palette1None", Spec(1, 1, PHOTOMETRIC_PALETTE, kNone), TOracle::Rgba},
    {"Rgb8None", Spec(3, 8, kRgb, kNone), TOracle::Rgba},
    {"Rgb8Lzw", Spec(3, 8, kRgb, kLzw), TOracle::Rgba},
    {"Rgb8PackBits", Spec(3, 8, kRgb, kPack), TOracle::Rgba},
    {"Rgb8LzwBigEndian", Spec(3, 8, kRgb, kLzw, true), TOracle::Rgba},
    {"Rgb8LzwLongStrip", LongStrip(Spec(3, 8, kRgb, kLzw)), TOracle::Rgba},
    {"Rgb8ExtraSampleLzw", Spec(4, 8, kRgb, kLzw, false, true), TOracle::Rgba},
    {"Rgb16Lzw", Spec(3, 16, kRgb, kLzw), TOracle::Samples16},
    {"Rgb16PackBitsBigEndian", Spec(3, 16, kRgb, kPack, true), TOracle::Samples16},
    {"Rgb16ExtraSampleNone", Spec(4, 16, kRgb, kNone, false, true), TOracle::Samples16},
    {"Cmyk8Lzw", Spec(4, 8, PHOTOMETRIC_SEPARATED, kLzw), TOracle::Cmyk},
    {"Cmyk8PackBitsBigEndian", Spec(4, 8, PHOTOMETRIC_SEPARATED, kPack, true), TOracle::Cmyk},
    {"Lab8Lzw", Spec(3, 8, PHOTOMETRIC_CIELAB, kLzw), TOracle::Lab},
    {"Lab8None", Spec(3, 8, PHOTOMETRIC_CIELAB, kNone), TOracle::Lab},
};

void PrintTo(const TCase& c, std::ostream* os) { *os << c.Name; }

uint32_t Pack(TTiffRgb c) { return uint32_t(c.R) << 16 | uint32_t(c.G) << 8 | c.B; }

// The colour libtiff's decoded samples of pixel x in `row` give.
uint32_t FromSamples(TOracle oracle, const Bytes& row, int x, int samples) {
    if (oracle == TOracle::Samples16) {
        uint16_t v[4];
        std::memcpy(v, row.data() + size_t(x) * samples * 2, size_t(samples) * 2);
        if (samples == 1) return uint32_t(v[0] >> 8) * 0x010101u;
        return uint32_t(v[0] >> 8) << 16 | uint32_t(v[1] >> 8) << 8 | uint32_t(v[2] >> 8);
    }
    const uint8_t* p = row.data() + size_t(x) * samples;
    if (oracle == TOracle::Cmyk) return Pack(CmykToRgb(p[0], p[1], p[2], p[3]));
    return Pack(LabToRgb(p[0], int8_t(p[1]), int8_t(p[2])));
}

class TiffReaderLibtiffTest : public ::testing::TestWithParam<TCase> {};

TEST_P(TiffReaderLibtiffTest, GivesLibtiffsPixels) {
    const TCase& c = GetParam();
    TempDir dir;
    const std::string path = dir.File("image.tif");
    WriteLibtiff(path, c.Spec);

    TDIB dib;
    LoadTiffImage(path, dib);
    ASSERT_EQ(dib.Width(), c.Spec.Width);
    ASSERT_EQ(dib.Height(), c.Spec.Height);
    EXPECT_EQ(dib.BitCount(), c.Spec.Samples == 1 && c.Spec.Bits < 16 ? c.Spec.Bits : c.Spec.Samples == 1 ? 8 : 24);

    std::vector<uint32_t> rgba;
    std::vector<Bytes> rows;
    if (c.Oracle == TOracle::Rgba) rgba = tifftest::DecodeRgba(path);
    else rows = ReadLibtiffRows(path);
    ASSERT_FALSE(rgba.empty() && rows.empty());
    int wrong = 0;
    for (int y = 0; y < c.Spec.Height; ++y)
        for (int x = 0; x < c.Spec.Width; ++x) {
            uint32_t expected;
            if (c.Oracle == TOracle::Rgba) {
                const uint32_t p = rgba[size_t(y) * c.Spec.Width + x];
                expected = TIFFGetR(p) << 16 | TIFFGetG(p) << 8 | TIFFGetB(p);
            } else {
                expected = FromSamples(c.Oracle, rows[size_t(y)], x, c.Spec.Samples);
            }
            const uint32_t got = ColourAt(dib, x, y);
            if (got != expected && ++wrong <= 3)
                ADD_FAILURE() << "pixel " << x << "," << y << ": " << std::hex << got << " != " << expected;
        }
    EXPECT_EQ(wrong, 0);
}

INSTANTIATE_TEST_SUITE_P(Layouts, TiffReaderLibtiffTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.Name); });

// The LZW cases above test the width change at code 511 only if libtiff's
// strips are long enough to reach it: the table reaches 511 entries after
// 254 codes of 9 bits (286 bytes), and the codes after it are 10 bits wide.
TEST(TiffReaderLibtiff, LzwStripsPassTheFirstWidthChange) {
    TempDir dir;
    const std::string path = dir.File("grey.tif");
    WriteLibtiff(path, Spec(1, 8, kGrey, kLzw));
    TIFF* tif = TIFFOpen(path.c_str(), "r");
    ASSERT_NE(tif, nullptr);
    uint64_t* counts = nullptr;
    ASSERT_TRUE(TIFFGetField(tif, TIFFTAG_STRIPBYTECOUNTS, &counts));
    const uint64_t first = counts[0];
    TIFFClose(tif);
    EXPECT_GT(first, 400u);
}

// The long strip must hold more than 4096 codes of at most 12 bits, so the
// table is full at least once.
TEST(TiffReaderLibtiff, LongLzwStripFillsTheTable) {
    TempDir dir;
    const std::string path = dir.File("rgb.tif");
    WriteLibtiff(path, LongStrip(Spec(3, 8, kRgb, kLzw)));
    TIFF* tif = TIFFOpen(path.c_str(), "r");
    ASSERT_NE(tif, nullptr);
    uint64_t* counts = nullptr;
    ASSERT_TRUE(TIFFGetField(tif, TIFFTAG_STRIPBYTECOUNTS, &counts));
    const uint64_t first = counts[0];
    TIFFClose(tif);
    EXPECT_GT(first, 4096u * 12 / 8);
}

}  // namespace
