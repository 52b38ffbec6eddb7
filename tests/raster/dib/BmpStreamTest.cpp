// BMP files and BITMAPINFO data: byte-exact writing, reading back, Qt's BMP
// reader as an independent decoder, header forms, and refusal of headers
// that do not fit the data.
#include "raster/dib/DIB.h"
#include "raster/dib/DIBErrors.h"
#include "raster/Stream.h"

#include "tests/raster/dib/DibTestSupport.h"

#include <QImage>
#include <gtest/gtest.h>

#include <climits>

using namespace dibtest;

namespace {

// Runs f and returns the message of the Exception it throws, or "no error" if it returns normally,
// so table rows can compare exact message texts; exceptions of other types pass through.
std::string ErrorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const Exception& e) {
        return e.Message();
    }
    return "no error";
}

// Bytes per stored row: the row's bits rounded up to whole 32-bit words. The product is taken in
// int64 so w * bits cannot overflow; e.g. w 7 at 24 bits: (168 + 31) / 32 * 4 = 24.
int64_t RowBytes(int32_t w, int32_t bits) { return (int64_t{w} * bits + 31) / 32 * 4; }

// The BMP file MakePattern(w, h, bits, rgb565) must give, built here byte by
// byte from the file layout.
Bytes ExpectedBmp(int32_t w, int32_t h, int32_t bits, bool rgb565 = false) {
    // 16- and 32-bit files carry three 4-byte masks after the 40-byte header (compression 3).
    // Files of 8 bits or fewer carry a table of 2^bits 4-byte entries, e.g. 40 + 1024 = 1064 bytes
    // of info at 8 bits.
    const bool masks = bits == 16 || bits == 32;
    const int colors = bits <= 8 ? 1 << bits : 0;
    const uint32_t infoSize = 40 + (masks ? 12 : 0) + 4 * colors;
    const int64_t rowSize = RowBytes(w, bits);
    Bytes b{'B', 'M'};
    // File size is the 14-byte file header plus the info block plus all rows; e.g. 7x5 at 24 bits:
    // 14 + 40 + 24 * 5 = 174. The next two fields are a zero reserved word and the offset of the
    // pixels.
    Put32(b, static_cast<uint32_t>(14 + infoSize + rowSize * h));
    Put32(b, 0);
    Put32(b, 14 + infoSize);
    Append(b, InfoHeader(w, h, bits, masks ? 3 : 0, static_cast<uint32_t>(rowSize * h)));
    // 16 bits use the 5-6-5 or 5-5-5 masks; 32 bits use 8-8-8 masks with red in the third byte.
    if (bits == 16) {
        Put32(b, rgb565 ? 0xF800 : 0x7C00);
        Put32(b, rgb565 ? 0x07E0 : 0x03E0);
        Put32(b, 0x001F);
    } else if (bits == 32) {
        Put32(b, 0xFF0000);
        Put32(b, 0x00FF00);
        Put32(b, 0x0000FF);
    }
    // Table entries are written blue, green, red, reserved, each truncated to a byte.
    // ExpectedColor repeats these formulas, and the whole result must equal what MakePattern
    // saves.
    for (int i = 0; i < colors; ++i) {
        b.push_back(static_cast<uint8_t>(i * 7));
        b.push_back(static_cast<uint8_t>(255 - i));
        b.push_back(static_cast<uint8_t>(i * 13 + 5));
        b.push_back(0);
    }
    // Each row starts zeroed so the 1- and 4-bit cases can OR their bits in and the padding stays
    // zero.
    for (int32_t r = 0; r < h; ++r) {
        const int32_t y = h - 1 - r;  // the bottom row comes first
        Bytes row(static_cast<size_t>(rowSize), 0);
        for (int32_t x = 0; x < w; ++x) {
            uint32_t v = PatternValue(x, y, bits);
            // In the 5-6-5 case the pattern value is multiplied by 3 and cut to 16 bits;
            // ExpectedColor applies the same step.
            if (bits == 16 && rgb565) v = (v * 3) & 0xFFFF;
            switch (bits) {
                // 1 bit: pixel x goes to byte x / 8, most significant bit first, so x 9 lands in
                // byte 1 at 0x40. 4 bits: even x takes the high nibble. 16 bits: low byte first.
                // 24 and 32 bits: the value holds blue in bits 16..23 and red in bits 0..7, and
                // the fourth byte of a 32-bit pixel stays 0.
                case 1: row[x / 8] |= static_cast<uint8_t>(v << (7 - x % 8)); break;
                case 4: row[x / 2] |= static_cast<uint8_t>(x % 2 == 0 ? v << 4 : v); break;
                case 8: row[x] = static_cast<uint8_t>(v); break;
                case 16: row[2 * x] = static_cast<uint8_t>(v); row[2 * x + 1] = static_cast<uint8_t>(v >> 8); break;
                default: {
                    const int n = bits / 8;
                    row[n * x] = static_cast<uint8_t>(v >> 16);  // blue
                    row[n * x + 1] = static_cast<uint8_t>(v >> 8);
                    row[n * x + 2] = static_cast<uint8_t>(v);  // red
                }
            }
        }
        Append(b, row);
    }
    return b;
}

// The colour of a pattern pixel, 0x00RRGGBB, as the file defines it.
uint32_t ExpectedColor(int32_t x, int32_t y, int32_t bits, bool rgb565) {
    // Returns 0x00RRGGBB. For table formats it is entry v of the table ExpectedBmp writes. 16-bit
    // fields are widened by x * 255 / 31 (or / 63 for 6-bit green) with integer division, e.g. 16
    // gives 131. For 24 and 32 bits the blue and red bytes of the pixel value are swapped.
    uint32_t v = PatternValue(x, y, bits);
    if (bits <= 8) return (uint32_t{static_cast<uint8_t>(v * 13 + 5)} << 16) | (uint32_t{static_cast<uint8_t>(255 - v)} << 8) |
                          static_cast<uint8_t>(v * 7);
    if (bits == 16) {
        if (rgb565) {
            v = (v * 3) & 0xFFFF;
            return (((v >> 11) & 31) * 255 / 31) << 16 | (((v >> 5) & 63) * 255 / 63) << 8 | ((v & 31) * 255 / 31);
        }
        return (((v >> 10) & 31) * 255 / 31) << 16 | (((v >> 5) & 31) * 255 / 31) << 8 | ((v & 31) * 255 / 31);
    }
    return ((v & 0xFF) << 16) | (v & 0xFF00) | (v >> 16);
}

// One suite parameter; rgb565 only changes anything when bits is 16.
struct Case {
    int32_t bits;
    bool rgb565;
};

class BmpRoundTrip : public ::testing::TestWithParam<Case> {};

}  // namespace

// The saved file must match the hand-built layout byte for byte. Loading that file and saving it
// again must give the same bytes, and every pixel value must survive. Widths 7, 13 and 1 leave
// partial bytes and padding, e.g. 13 at 1 bit is 2 bytes padded to 4.
TEST_P(BmpRoundTrip, WritesByteExactAndReadsBack) {
    const auto [bits, rgb565] = GetParam();
    for (auto [w, h] : {std::pair{7, 5}, {13, 3}, {1, 1}}) {
        TDIB dib = MakePattern(w, h, bits, rgb565);
        const Bytes expected = ExpectedBmp(w, h, bits, rgb565);
        ASSERT_EQ(SaveBytes(dib), expected) << bits << " bits, " << w << "x" << h;

        TDIB back;
        LoadBytes(back, expected);
        EXPECT_EQ(back.Width(), w);
        EXPECT_EQ(back.Height(), h);
        EXPECT_EQ(back.BitCount(), bits);
        EXPECT_EQ(SaveBytes(back), expected);
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x) ASSERT_EQ(back.Pixels(x, y), dib.Pixels(x, y)) << x << "," << y;
    }
}

// Qt's pixel(x, y) counts y from the top. ExpectedBmp puts row y = h - 1 first in the file, so
// matching colours here also confirm which way up the rows are written.
TEST_P(BmpRoundTrip, QtDecodesWhatWeWrite) {
    const auto [bits, rgb565] = GetParam();
    const int32_t w = 7, h = 5;
    TDIB dib = MakePattern(w, h, bits, rgb565);
    const Bytes bytes = SaveBytes(dib);
    const QImage q = QImage::fromData(bytes.data(), static_cast<int>(bytes.size()), "BMP");
    ASSERT_FALSE(q.isNull()) << bits;
    ASSERT_EQ(q.width(), w);
    ASSERT_EQ(q.height(), h);
    // Qt widens 16-bit components its own way: allow the last bits to differ.
    const int tolerance = bits == 16 ? 8 : 0;
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            const QRgb got = q.pixel(x, y);
            const uint32_t want = ExpectedColor(x, y, bits, rgb565);
            EXPECT_NEAR(qRed(got), int((want >> 16) & 255), tolerance) << bits << " at " << x << "," << y;
            EXPECT_NEAR(qGreen(got), int((want >> 8) & 255), tolerance) << bits << " at " << x << "," << y;
            EXPECT_NEAR(qBlue(got), int(want & 255), tolerance) << bits << " at " << x << "," << y;
        }
}

// The name generator gives unique test names such as "16bits565" and "24bits".
INSTANTIATE_TEST_SUITE_P(AllBitCounts, BmpRoundTrip,
                         ::testing::Values(Case{1, false}, Case{4, false}, Case{8, false}, Case{16, false},
                                           Case{16, true}, Case{24, false}, Case{32, false}),
                         [](const auto& info) {
                             return std::to_string(info.param.bits) + (info.param.rgb565 ? "bits565" : "bits");
                         });

// Builds the same 24-bit picture with a negative height and its rows in reverse order. The first
// 54 bytes (14 file + 40 info, no table) are copied, and the height field at byte 22 is patched.
TEST(BmpStreamTest, TopDownFileLoadsAsItsBottomUpTwin) {
    const int32_t w = 5, h = 4;
    const Bytes bottomUp = ExpectedBmp(w, h, 24);
    const size_t pixels = 54;
    const auto rowSize = static_cast<size_t>(RowBytes(w, 24));
    Bytes topDown(bottomUp.begin(), bottomUp.begin() + pixels);
    const uint32_t negative = static_cast<uint32_t>(-h);
    // Writes -h as four little-endian bytes, e.g. -4 gives FC FF FF FF.
    for (int i = 0; i < 4; ++i) topDown[22 + i] = static_cast<uint8_t>(negative >> (8 * i));
    // The last stored row of the bottom-up file is the top of the picture, so it comes first here.
    for (int r = h - 1; r >= 0; --r)
        topDown.insert(topDown.end(), bottomUp.begin() + pixels + r * rowSize, bottomUp.begin() + pixels + (r + 1) * rowSize);

    TDIB a, b;
    LoadBytes(a, bottomUp);
    LoadBytes(b, topDown);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) EXPECT_EQ(b.Pixels(x, y), a.Pixels(x, y));
    EXPECT_EQ(SaveBytes(b), bottomUp);  // saved with a positive height
}

// An empty bitmap yields no bytes at all from either writer, not a header describing a zero size.
TEST(BmpStreamTest, EmptyBitmapWritesNothing) {
    TDIB dib;
    EXPECT_TRUE(SaveBytes(dib).empty());
    EXPECT_TRUE(WriteDataBytes(dib).empty());
}

// Reading zero bytes changes nothing. A file shorter than the 14-byte file header, or one with the
// wrong signature, throws and keeps the old image. A file header with nothing after it clears the
// image.
TEST(BmpStreamTest, ShortOrForeignFileHeaders) {
    TDIB dib = MakePattern(2, 2, 8);
    LoadBytes(dib, {});
    EXPECT_EQ(dib.Width(), 2);  // nothing read, nothing changed
    EXPECT_EQ(ErrorOf([&] { LoadBytes(dib, {'B', 'M', 0}); }), "DIB is invalid");
    Bytes foreign = ExpectedBmp(2, 2, 8);
    foreign[0] = 'X';
    EXPECT_EQ(ErrorOf([&] { LoadBytes(dib, foreign); }), "DIB is invalid");
    EXPECT_EQ(dib.Width(), 2);  // a failed read keeps the image
    LoadBytes(dib, WithFileHeader({}, 0));
    EXPECT_TRUE(dib.GetEmpty());
}

// Info sizes other than 40 (and 12, tested below) are refused. The 0 case is given 36 zero bytes
// so a 40-byte block follows. After that, a 3-byte stream, too short for the 4-byte size field,
// must also be refused by ReadData.
TEST(BmpStreamTest, LongerInfoHeadersAreRefused) {
    for (uint32_t size : {108u, 124u, 64u, 0u}) {
        Bytes info;
        Put32(info, size);
        Append(info, Bytes(size > 4 ? size - 4 : 36, 0));
        TDIB dib;
        EXPECT_EQ(ErrorOf([&] { LoadBytes(dib, WithFileHeader(info, size)); }), "DIB is invalid") << size;
    }
    TDIB dib;
    const Bytes three{40, 0, 0};
    EXPECT_EQ(ErrorOf([&] {
                  TGlobalMemoryStream s(three.data(), 3);
                  dib.ReadData(s);
              }),
              "DIB is invalid");
}

// With no masks and compression 0 the format is 5-5-5; 5-6-5 masks give 565; 4-4-4 masks are an
// error. An empty error string means the load must succeed. The 16 bytes of 0x42 exactly fill two
// rows of 3 16-bit pixels (6 bytes padded to 8 each).
TEST(BmpStreamTest, SixteenBitFormsFromMasks) {
    struct Row {
        std::vector<uint32_t> masks;
        const char* error;
        TDIBPixelFormat format;
    };
    for (const Row& r : {Row{{}, "", PixelFormat555()}, Row{{0xF800, 0x07E0, 0x001F}, "", PixelFormat565()},
                         Row{{0xF00, 0x0F0, 0x00F}, "PixelFormat in invalid", {}}}) {
        Bytes info = InfoHeader(3, 2, 16, r.masks.empty() ? 0 : 3);
        for (uint32_t m : r.masks) Put32(info, m);
        const uint32_t before = static_cast<uint32_t>(info.size());
        Append(info, Bytes(16, 0x42));
        TDIB dib;
        if (*r.error) {
            EXPECT_EQ(ErrorOf([&] { LoadBytes(dib, WithFileHeader(info, before)); }), r.error);
        } else {
            LoadBytes(dib, WithFileHeader(info, before));
            EXPECT_EQ(dib.CurrentPixelFormat(), r.format);
            EXPECT_EQ(dib.Pixels(2, 1), 0x4242u);
        }
    }
}

// Only the bit count of each mask matters, so swapped 8-bit masks still give the fixed 888 layout.
// Bytes 1, 2, 3 read as 0x010203, blue in the top byte.
TEST(BmpStreamTest, OnlyTheBitCountsOfMasksCount) {
    Bytes info = InfoHeader(1, 1, 32, 3);
    Put32(info, 0x0000FF);  // red in the lowest byte
    Put32(info, 0x00FF00);
    Put32(info, 0xFF0000);
    Append(info, Bytes{1, 2, 3, 4});
    TDIB dib;
    LoadBytes(dib, WithFileHeader(info, 52));
    EXPECT_EQ(dib.CurrentPixelFormat(), PixelFormat888());
    EXPECT_EQ(dib.Pixels(0, 0), 0x010203u);  // still read with red in the third byte
}

// A count above 256 at 8 bits is capped at 256, and 0 means 2^bits. In both cases the reader must
// stop exactly at offset 40 + 1024, where the pixel bytes 7, 9 and padding begin.
TEST(BmpStreamTest, ColourTableCounts) {
    // colours used 300 reads 256 entries; 0 reads 2^bits.
    for (uint32_t used : {300u, 0u}) {
        Bytes info = InfoHeader(2, 1, 8, 0, 0, used);
        Append(info, GreyTable(256));
        Append(info, Bytes{7, 9, 0, 0});
        TDIB dib;
        LoadBytes(dib, WithFileHeader(info, 40 + 1024));
        EXPECT_EQ(dib.Pixels(0, 0), 7u);
        EXPECT_EQ(dib.ColorTable[255], (TRGBQuad{255, 255, 255, 0}));
    }
    // An OS/2 core header: 16 entries of 3 bytes for 4 bits.
    Bytes core;
    Put32(core, 12);
    Put16(core, 3);
    Put16(core, 1);
    Put16(core, 1);
    Put16(core, 4);
    for (int i = 0; i < 16; ++i) core.insert(core.end(), {uint8_t(i), uint8_t(2 * i), uint8_t(3 * i)});
    Append(core, Bytes{0x1F, 0x20, 0, 0});
    TDIB dib;
    LoadBytes(dib, WithFileHeader(core, 12 + 48));
    EXPECT_EQ(dib.BitCount(), 4);
    EXPECT_EQ(dib.ColorTable[15], (TRGBQuad{15, 30, 45, 0}));
    EXPECT_EQ(dib.ColorTable[16], (TRGBQuad{0, 0, 0, 0}));
    // Byte 0x1F holds pixels 1 and 15 (high nibble first), and 0x20 holds pixel 2; the fourth
    // pixel slot and 2 padding bytes are unused.
    EXPECT_EQ(dib.Pixels(0, 0), 1u);
    EXPECT_EQ(dib.Pixels(1, 0), 15u);
    EXPECT_EQ(dib.Pixels(2, 0), 2u);
}

TEST(BmpStreamTest, RleFileStaysCompressedAndSavesTheSameData) {
    // RLE8 codes: a run of 3 pixels of 5, a move of 2 right and 1 row up, then end of bitmap.
    const Bytes rle{0x03, 0x05, 0x00, 0x02, 0x02, 0x01, 0x00, 0x01};
    Bytes info = InfoHeader(8, 2, 8, 1, static_cast<uint32_t>(rle.size()));
    Append(info, GreyTable(256));
    Append(info, rle);
    const Bytes file = WithFileHeader(info, 40 + 1024);
    TDIB dib;
    // The compressed data is kept as loaded, so saving gives the same file. The first pixel access
    // decodes it and clears Compressed. Row y 1 is the bottom row, which the run fills at x 0..2.
    LoadBytes(dib, file);
    EXPECT_TRUE(dib.Compressed());
    EXPECT_EQ(SaveBytes(dib), file);
    EXPECT_EQ(dib.Pixels(2, 1), 5u);  // bottom row, decoded on first access
    EXPECT_FALSE(dib.Compressed());
}

// An RLE header with image size 0 and no data loads as a 3x2 picture of zeros rather than failing.
TEST(BmpStreamTest, RleWithoutDataIsAZeroPicture) {
    Bytes info = InfoHeader(3, 2, 8, 1, 0);
    Append(info, GreyTable(256));
    TDIB dib;
    LoadBytes(dib, WithFileHeader(info, 40 + 1024));
    EXPECT_FALSE(dib.GetEmpty());
    EXPECT_EQ(dib.Width(), 3);
    EXPECT_EQ(dib.Pixels(2, 1), 0u);
}

// 4, 16 and 32 bits cover a table, 5-5-5 masks and 8-8-8 masks. Starting the palette at 123 checks
// that saving overwrites it with 0. The clipboard data must equal the BITMAPINFO-plus-pixels
// bytes, both when saved and after reloading.
TEST(BmpStreamTest, ClipboardFormatRoundTrip) {
    for (int bits : {4, 16, 32}) {
        TDIB dib = MakePattern(5, 3, bits);
        uint16_t format = 0;
        std::vector<uint8_t> data;
        HPALETTE palette = 123;
        dib.SaveToClipboardFormat(format, data, palette);
        EXPECT_EQ(format, CF_DIB);
        EXPECT_EQ(palette, 0u);
        EXPECT_EQ(data, WriteDataBytes(dib));
        TDIB back;
        back.LoadFromClipboardFormat(format, data, 0);
        EXPECT_EQ(back.BitCount(), bits);
        for (int i = 0; i < dib.ColorCount(); ++i) EXPECT_EQ(back.ColorTable[i], dib.ColorTable[i]);
        EXPECT_EQ(WriteDataBytes(back), data);
    }
}

// The pixel offset 42 lies 2 bytes past the 40-byte info block, so the reader must skip the gap;
// bytes 1, 2, 3 then read as 0x010203.
TEST(BmpStreamTest, FileOffsetOfThePixelsIsHonoured) {
    Bytes info = InfoHeader(1, 1, 24);
    Append(info, Bytes{0xEE, 0xEE});  // a gap before the pixels
    Append(info, Bytes{1, 2, 3, 0});
    TDIB dib;
    LoadBytes(dib, WithFileHeader(info, 42));
    EXPECT_EQ(dib.Pixels(0, 0), 0x010203u);
}

// Headers that claim what the data cannot hold: refused with a message,
// without dividing by zero, overflowing or allocating what is not there.
TEST(BmpStreamTest, HostileHeadersAreRefused) {
    struct Row {
        const char* what;
        Bytes info;
        const char* error;
    };
    // Appends n zero bytes after the info block as table and pixel data.
    auto withPixels = [](Bytes info, size_t n) {
        Append(info, Bytes(n, 0));
        return info;
    };
    // Pixel arithmetic for the read errors: 4x4 at 24 bits needs 4 rows of 12 = 48 bytes, so 47
    // falls short. INT_MAX squared, or an RLE size near 2^32, far exceeds the bytes present.
    // 100000 x 100000 is 10^10 pixels. 100 bytes cannot hold a 1024-byte table. RLE8 is refused
    // except at 8 bits, RLE4 except at 4 bits, and RLE is refused with a negative height.
    const std::vector<Row> rows = {
        {"width 0", withPixels(InfoHeader(0, 4, 24), 64), "DIB is invalid"},
        {"negative width", withPixels(InfoHeader(-5, 4, 24), 64), "DIB is invalid"},
        {"height 0", withPixels(InfoHeader(4, 0, 24), 64), "DIB is invalid"},
        {"lowest height", withPixels(InfoHeader(4, INT_MIN, 24), 64), "DIB is invalid"},
        {"bit count 0", withPixels(InfoHeader(4, 4, 0), 64), "Bitcount in invalid (0)"},
        {"bit count 7", withPixels(InfoHeader(4, 4, 7), 1024), "Bitcount in invalid (7)"},
        {"compression 4", withPixels(InfoHeader(4, 4, 24, 4), 64), "DIB is invalid"},
        {"RLE8 at 4 bits", withPixels(InfoHeader(4, 4, 4, 1, 2), 64 + 2), "DIB is invalid"},
        {"RLE4 at 8 bits", withPixels(InfoHeader(4, 4, 8, 2, 2), 1024 + 2), "DIB is invalid"},
        {"top-down RLE", withPixels(InfoHeader(4, -4, 8, 1, 2), 1024 + 2), "DIB is invalid"},
        {"huge image", withPixels(InfoHeader(INT_MAX, INT_MAX, 32), 64), "Stream read error"},
        {"rows missing", withPixels(InfoHeader(4, 4, 24), 47), "Stream read error"},
        {"top-down rows missing", withPixels(InfoHeader(4, -4, 24), 47), "Stream read error"},
        {"RLE longer than data", withPixels(InfoHeader(4, 4, 8, 1, 0xFFFFFFF0u), 1024 + 8), "Stream read error"},
        {"RLE picture too large", withPixels(InfoHeader(100000, 100000, 8, 1, 2), 1024 + 2), "DIB is invalid"},
        {"table missing", withPixels(InfoHeader(4, 4, 8), 100), "Stream read error"},
    };
    // Each row starts from a 2x2 image; a refused load must leave it in place.
    for (const Row& r : rows) {
        TDIB dib = MakePattern(2, 2, 8);
        EXPECT_EQ(ErrorOf([&] { LoadBytes(dib, WithFileHeader(r.info, 40)); }), r.error) << r.what;
        EXPECT_EQ(dib.Width(), 2) << r.what;  // the previous image stays
    }
}

// A saved file must reload to identical bytes. Once it is removed, loading throws EFOpenError.
TEST(BmpStreamTest, FilesOnDisk) {
    const std::string name = ::testing::TempDir() + "dib-file-test.bmp";
    TDIB dib = MakePattern(9, 4, 8);
    dib.SaveToFile(name);
    TDIB back;
    back.LoadFromFile(name);
    EXPECT_EQ(SaveBytes(back), SaveBytes(dib));
    std::remove(name.c_str());
    EXPECT_THROW(back.LoadFromFile(name), EFOpenError);
}
