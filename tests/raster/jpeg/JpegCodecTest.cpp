// The libjpeg glue: densities, a write/read round trip checked with Qt's
// own JPEG reader, and damaged files that must end with an error.
#include "raster/jpeg/JpegCodec.h"

#include "tests/support/TempDir.h"

#include <QImage>
#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace {

// One JFIF density field and the dots per inch expected from it; each axis is compared to within
// 0.005.
struct TDensityCase {
    uint8_t Unit;
    uint16_t X, Y;
    float XDpi, YDpi;
};

class JpegDensity : public ::testing::TestWithParam<TDensityCase> {};

TEST_P(JpegDensity, GivesDotsPerInch) {
    const TDensityCase& c = GetParam();
    // Both outputs start at -1, so a case where JpegDensityToDpi leaves them untouched fails even
    // when the expected value is 0.
    float x = -1, y = -1;
    JpegDensityToDpi(c.Unit, c.X, c.Y, x, y);
    EXPECT_NEAR(x, c.XDpi, 0.005);
    EXPECT_NEAR(y, c.YDpi, 0.005);
}

// Unit 1 passes through as dots per inch, and unit 2 is per centimetre, so 118 comes out near
// 299.66. Unit 0 (aspect ratio only) and the unknown unit 3 both give 0.
INSTANTIATE_TEST_SUITE_P(Units, JpegDensity,
                         ::testing::Values(TDensityCase{1, 300, 200, 300, 200},
                                           TDensityCase{2, 118, 118, 299.656f, 299.656f},
                                           TDensityCase{2, 118, 79, 299.656f, 200.617f},
                                           TDensityCase{0, 1, 1, 0, 0},     // aspect ratio only
                                           TDensityCase{0, 72, 72, 0, 0},
                                           TDensityCase{3, 300, 300, 0, 0}));

// Writes a w × h image whose pixels come from `pixel`.
template <class F>
void WriteJpeg(const std::string& name, int w, int h, int components, int quality, float dpi, F pixel) {
    // Start comes first, then one WriteRow per row from the top, then Finish. The row buffer holds
    // w × components interleaved bytes and is reused for every row.
    TJpegWriter writer(name);
    writer.Start(w, h, components, quality, dpi, dpi);
    std::vector<uint8_t> row(size_t(w) * components);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) pixel(x, y, row.data() + size_t(x) * components);
        writer.WriteRow(row.data());
    }
    writer.Finish();
}

// Channel 0 changes only at x = 16 and channel 1 only at y = 16, so each 16 × 16 block is one flat
// colour.
void Colour(int x, int y, uint8_t* p) {
    p[0] = uint8_t(x < 16 ? 200 : 30);  // flat blocks survive compression
    p[1] = uint8_t(y < 16 ? 180 : 60);
    p[2] = 90;
}

TEST(JpegCodec, ColourRoundTripMatchesQt) {
    TempDir dir;
    std::string f = dir.File("c.jpg");
    WriteJpeg(f, 32, 24, 3, 95, 300.5f, Colour);

    QImage q(QString::fromStdString(f));
    ASSERT_FALSE(q.isNull());
    EXPECT_EQ(q.width(), 32);
    EXPECT_EQ(q.height(), 24);
    EXPECT_FALSE(q.isGrayscale());
    // 300.5 dpi is written as density 300 (half to even), in dots per inch.
    EXPECT_NEAR(q.dotsPerMeterX() * 0.0254, 300, 0.5);

    // Our reader must give Qt's bytes at every pixel, edges included. Away from block edges it
    // must also come within 6 of the colour that was written.
    TJpegReader reader(f);
    reader.Start();
    ASSERT_EQ(reader.Width(), 32);
    ASSERT_EQ(reader.Height(), 24);
    ASSERT_EQ(reader.Components(), 3);
    EXPECT_EQ(reader.DensityUnit(), 1);
    EXPECT_EQ(reader.XDensity(), 300);
    std::vector<uint8_t> row(32 * 3);
    for (int y = 0; y < 24; ++y) {
        reader.ReadRow(row.data());
        for (int x = 0; x < 32; ++x) {
            QRgb c = q.pixel(x, y);
            EXPECT_EQ(row[size_t(x) * 3], qRed(c));
            EXPECT_EQ(row[size_t(x) * 3 + 1], qGreen(c));
            EXPECT_EQ(row[size_t(x) * 3 + 2], qBlue(c));
            // Only pixels whose x and y both fall 4 to 11 within their 16-pixel block are held to
            // the source colour.
            if (x % 16 < 4 || x % 16 > 11 || y % 16 < 4 || y % 16 > 11) continue;  // block edges ring
            uint8_t want[3];
            Colour(x, y, want);
            for (int k = 0; k < 3; ++k) EXPECT_NEAR(row[size_t(x) * 3 + k], want[k], 6);
        }
    }
    reader.Finish();
    EXPECT_FALSE(reader.Truncated());
}

TEST(JpegCodec, GreyRoundTrip) {
    TempDir dir;
    std::string f = dir.File("g.jpg");
    // 301.5 lies halfway between 301 and 302, and half to even gives 302, which Qt reports below.
    WriteJpeg(f, 16, 16, 1, 90, 301.5f, [](int x, int, uint8_t* p) { *p = uint8_t(x < 8 ? 20 : 220); });
    QImage q(QString::fromStdString(f));
    ASSERT_FALSE(q.isNull());
    EXPECT_TRUE(q.isGrayscale());
    EXPECT_NEAR(q.dotsPerMeterY() * 0.0254, 302, 0.5);
    TJpegReader reader(f);
    reader.Start();
    EXPECT_EQ(reader.Components(), 1);
    std::vector<uint8_t> row(16);
    reader.ReadRow(row.data());
    EXPECT_NEAR(row[0], 20, 4);
    EXPECT_NEAR(row[15], 220, 4);
}

// Always writes src.jpg, so each call replaces the previous file, and returns its bytes. The comma
// operator in the lambda fills all three channels.
std::string MakeJpeg(const TempDir& dir, int w, int h) {
    std::string f = dir.File("src.jpg");
    WriteJpeg(f, w, h, 3, 75, 96, [](int x, int y, uint8_t* p) { p[0] = uint8_t(x * y), p[1] = uint8_t(x), p[2] = uint8_t(y); });
    return dir.Read("src.jpg");
}

// A file cut anywhere ends with an error, never with a hang or a crash.
TEST(JpegCodec, TruncatedFilesEndWithAnError) {
    TempDir dir;
    std::string whole = MakeJpeg(dir, 64, 64);
    // Cuts run from an empty file and a bare start marker to a file missing only its last two
    // bytes. The throw may come from the constructor, Start, a row or Finish, since all of them
    // sit inside EXPECT_THROW.
    for (size_t cut : {size_t(0), size_t(2), size_t(20), size_t(200), whole.size() / 2, whole.size() - 2}) {
        dir.Write("cut.jpg", whole.substr(0, cut));
        EXPECT_THROW(
            {
                TJpegReader reader(dir.File("cut.jpg"));
                reader.Start();
                std::vector<uint8_t> row(size_t(reader.Width()) * reader.Components());
                for (int y = 0; y < reader.Height(); ++y) reader.ReadRow(row.data());
                reader.Finish();
            },
            EJpegError)
            << "cut at " << cut;
    }
}

// A header that claims a huge image over a few bytes of data stops at the
// first row past the data instead of decoding gigabytes of nothing.
TEST(JpegCodec, HugeClaimedSizeStopsAtTheEndOfData) {
    TempDir dir;
    std::string bytes = MakeJpeg(dir, 16, 16);
    size_t sof = bytes.find("\xFF\xC0", 0, 2);
    ASSERT_NE(sof, std::string::npos);
    // In the frame segment the marker and length take four bytes and the precision one byte. Bytes
    // 5–6 are therefore the height and bytes 7–8 the width, both big-endian.
    bytes[sof + 5] = char(0xFF), bytes[sof + 6] = char(0xD0);  // height 65488
    bytes[sof + 7] = char(0xFF), bytes[sof + 8] = char(0xD0);  // width 65488
    dir.Write("huge.jpg", bytes.substr(0, bytes.size() - 2));
    TJpegReader reader(dir.File("huge.jpg"));
    reader.Start();
    EXPECT_EQ(reader.Width(), 65488);
    std::vector<uint8_t> row(size_t(reader.Width()) * 3);
    int rows = 0;
    EXPECT_THROW(
        for (; rows < reader.Height(); ++rows) reader.ReadRow(row.data()), EJpegError);
    // The real data covers 16 rows, so fewer than 64 rows read shows that decoding stopped near
    // it.
    EXPECT_LT(rows, 64);
}

TEST(JpegCodec, GarbageAndTablesOnlyAreRefused) {
    TempDir dir;
    dir.Write("text.jpg", "not a jpeg file at all, just text");
    // SOI, a quantisation table, EOI: tables without an image.
    std::string tables("\xFF\xD8\xFF\xDB\x00\x43\x00", 7);
    // The segment length 0x43 is 67: two length bytes, one precision-and-id byte and these 64
    // entries.
    tables += std::string(64, '\x01');
    tables += std::string("\xFF\xD9", 2);
    dir.Write("tables.jpg", tables);
    for (const char* name : {"text.jpg", "tables.jpg"}) {
        TJpegReader reader(dir.File(name));
        // The refusal comes at Start. A file that does not exist fails earlier, in the
        // constructor, as does an unwritable path for the writer.
        EXPECT_THROW(reader.Start(), EJpegError) << name;
    }
    EXPECT_THROW(TJpegReader(dir.File("missing.jpg")), EJpegError);
}

TEST(JpegCodec, WriterReportsAnUnwritableFile) {
    TempDir dir;
    EXPECT_THROW(TJpegWriter(dir.File("no/such/dir/a.jpg")), EJpegError);
}

}  // namespace
