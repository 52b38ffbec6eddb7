// Our streaming strip decoders against libtiff's own decoding of the same
// files: every row of every plane, byte for byte, for each codec, predictor,
// bit depth, byte order and planar layout they take.
#include "raster/tiff/TiffFile.h"
#include "raster/tiff/TiffStripStream.h"
#include "tests/raster/TiffLayoutFiles.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace tifflayout;

namespace {

// Each parameter run gets its own TempDir.
class TiffStripStreamTest : public ::testing::TestWithParam<TLayout> {
protected:
    TempDir dir;
};

// The file is opened twice so that the stream and libtiff each keep their own handle and read
// position.
TEST_P(TiffStripStreamTest, RowsAreThoseLibtiffDecodes) {
    const TLayout& l = GetParam();
    const std::string f = dir.File("s.tif");
    WriteLayout(f, l);
    TIFF* ours = TiffOpenFile(f, "r");
    TIFF* theirs = TiffOpenFile(f, "r");
    ASSERT_TRUE(ours && theirs);
    ASSERT_TRUE(TTiffStripStream::Supports(ours));
    TTiffStripStream stream(ours);
    // TIFFScanlineSize64 gives the bytes in one row of one plane, and the stream must use the same
    // width.
    const size_t rowBytes = static_cast<size_t>(TIFFScanlineSize64(theirs));
    ASSERT_EQ(stream.RowBytes(), rowBytes);
    const int planes = stream.Planes();
    // Separate planes give one plane per colour sample plus one for alpha. Contiguous samples form
    // a single plane.
    ASSERT_EQ(planes, l.Planar == PLANARCONFIG_SEPARATE ? ColourSamples(l) + (l.Alpha ? 1 : 0) : 1);
    // libtiff reads each plane from top to bottom, ours all planes row by row.
    std::vector<std::vector<uint8_t>> expected(size_t(planes), std::vector<uint8_t>(rowBytes * size_t(l.Height)));
    // expected holds every row of every plane. With contiguous data only sample 0 is asked for.
    for (int p = 0; p < planes; ++p)
        for (int y = 0; y < l.Height; ++y)
            ASSERT_GE(TIFFReadScanline(theirs, expected[size_t(p)].data() + rowBytes * size_t(y), uint32_t(y),
                                       uint16_t(p)),
                      0);
    // got holds one row per plane and rows passes one pointer per plane, so each ReadRow call
    // fills row y of every plane together.
    std::vector<std::vector<uint8_t>> got(size_t(planes), std::vector<uint8_t>(rowBytes, 0));
    std::vector<uint8_t*> rows;
    for (auto& g : got) rows.push_back(g.data());
    for (int y = 0; y < l.Height; ++y) {
        ASSERT_TRUE(stream.ReadRow(rows.data())) << "row " << y;
        for (int p = 0; p < planes; ++p)
            ASSERT_TRUE(std::equal(got[size_t(p)].begin(), got[size_t(p)].end(),
                                   expected[size_t(p)].begin() + std::ptrdiff_t(rowBytes) * y))
                << "row " << y << " plane " << p;
    }
    // After Height rows the stream must answer false rather than repeat or wrap.
    EXPECT_FALSE(stream.ReadRow(rows.data())) << "rows beyond the image";
    TIFFClose(ours);
    TIFFClose(theirs);
}

// COMPRESSION_DEFLATE and COMPRESSION_ADOBE_DEFLATE are two tags for the same codec, and both must
// decode. The 16-bit big-endian cases check that samples come out in libtiff's byte order, both
// with a predictor and raw through PackBits.
INSTANTIATE_TEST_SUITE_P(
    Codecs, TiffStripStreamTest,
    ::testing::Values(TLayout{.Name = "LzwOneStrip", .RowsPerStrip = 0},
                      TLayout{.Name = "LzwStripsPredictor", .Predictor = PREDICTOR_HORIZONTAL, .RowsPerStrip = 13},
                      // Wide rows of little variation: long strings and a
                      // table that fills up and is cleared.
                      TLayout{.Name = "LzwWideGrey", .Width = 3000, .Height = 150,
                              .Photometric = PHOTOMETRIC_MINISBLACK, .RowsPerStrip = 0},
                      TLayout{.Name = "DeflateOneStrip", .Compression = COMPRESSION_ADOBE_DEFLATE, .RowsPerStrip = 0},
                      TLayout{.Name = "DeflateOldTagPredictor", .Compression = COMPRESSION_DEFLATE,
                              .Predictor = PREDICTOR_HORIZONTAL, .RowsPerStrip = 50},
                      TLayout{.Name = "PackBits", .Compression = COMPRESSION_PACKBITS, .RowsPerStrip = 0},
                      TLayout{.Name = "None", .Compression = COMPRESSION_NONE, .RowsPerStrip = 64},
                      TLayout{.Name = "Sixteen", .Bits = 16, .Predictor = PREDICTOR_HORIZONTAL, .RowsPerStrip = 0},
                      TLayout{.Name = "SixteenBigEndian", .BigEndian = true, .Bits = 16,
                              .Predictor = PREDICTOR_HORIZONTAL, .RowsPerStrip = 0},
                      TLayout{.Name = "SixteenBigEndianPackBits", .BigEndian = true, .Bits = 16,
                              .Compression = COMPRESSION_PACKBITS, .RowsPerStrip = 0},
                      TLayout{.Name = "Bilevel", .Photometric = PHOTOMETRIC_MINISWHITE, .Bits = 1, .RowsPerStrip = 0},
                      TLayout{.Name = "SeparatePlanesWithAlpha", .Alpha = true,
                              .Compression = COMPRESSION_ADOBE_DEFLATE, .Predictor = PREDICTOR_HORIZONTAL,
                              .Planar = PLANARCONFIG_SEPARATE, .RowsPerStrip = 0}),
    [](const ::testing::TestParamInfo<TLayout>& info) { return std::string(info.param.Name); });

// What the decoders do not take is left to libtiff.
TEST(TiffStripStream, LeavesOtherCodecsAndTilesToLibtiff) {
    TempDir dir;
    // JPEG, CCITT group 4 and a tiled layout must each be reported unsupported.
    const TLayout others[] = {{.Name = "jpeg", .Photometric = PHOTOMETRIC_MINISBLACK, .Compression = COMPRESSION_JPEG},
                              {.Name = "fax", .Photometric = PHOTOMETRIC_MINISWHITE, .Bits = 1,
                               .Compression = COMPRESSION_CCITTFAX4},
                              {.Name = "tiles", .Tile = 64}};
    for (const TLayout& l : others) {
        const std::string f = dir.File(std::string(l.Name) + ".tif");
        WriteLayout(f, l);
        TIFF* tif = TiffOpenFile(f, "r");
        ASSERT_NE(tif, nullptr);
        EXPECT_FALSE(TTiffStripStream::Supports(tif)) << l.Name;
        TIFFClose(tif);
    }
}

// A strip whose stored bytes end early, or whose LZW codes name no string
// yet, ends the rows with false, never with a read outside its data.
TEST(TiffStripStream, DamagedDataEndsTheRows) {
    TempDir dir;
    const std::string f = dir.File("whole.tif");
    WriteLayout(f, TLayout{.Name = "whole", .RowsPerStrip = 0});
    TIFF* tif = TiffOpenFile(f, "r");
    ASSERT_NE(tif, nullptr);
    // The offset and byte count of strip 0 are read through libtiff before the file is closed and
    // edited as raw bytes.
    const uint64_t offset = TIFFGetStrileOffset(tif, 0), bytes = TIFFGetStrileByteCount(tif, 0);
    TIFFClose(tif);
    std::string data;
    {
        std::ifstream in(f, std::ios::binary);
        data.assign(std::istreambuf_iterator<char>(in), {});
    }
    // One pass fills the strip's codes with 0xFF and the other halves its recorded length. Each
    // writes its own file.
    for (const bool garble : {false, true}) {
        std::string damaged = data;
        if (garble) {
            // Codes far beyond the table from the fifth byte on.
            for (uint64_t i = offset + 4; i < offset + bytes; ++i) damaged[size_t(i)] = char(0xFF);
        } else {
            // The strip's byte count (little-endian, in its directory entry)
            // says half of what it holds.
            const uint32_t ifd = uint32_t(uint8_t(damaged[4])) | uint32_t(uint8_t(damaged[5])) << 8 |
                                 uint32_t(uint8_t(damaged[6])) << 16 | uint32_t(uint8_t(damaged[7])) << 24;
            // The entry count is the two bytes at the IFD offset. Each 12-byte entry's tag is its
            // first two bytes, all read low byte first.
            const int entries = uint8_t(damaged[ifd]) | uint8_t(damaged[ifd + 1]) << 8;
            for (int e = 0; e < entries; ++e) {
                const size_t at = ifd + 2 + 12 * size_t(e);
                if ((uint8_t(damaged[at]) | uint8_t(damaged[at + 1]) << 8) != TIFFTAG_STRIPBYTECOUNTS) continue;
                // The halved count overwrites the 4-byte value field of the strip byte count
                // entry, so the second half of the data lies past the recorded end.
                const auto half = uint32_t(bytes / 2);
                for (int k = 0; k < 4; ++k) damaged[at + 8 + size_t(k)] = char(half >> (8 * k));
            }
        }
        const std::string g = dir.File(garble ? "garbled.tif" : "short.tif");
        // The temporary ofstream is flushed and closed at the end of this statement, before
        // TiffOpenFile reads the file.
        std::ofstream(g, std::ios::binary) << damaged;
        TIFF* t = TiffOpenFile(g, "r");
        ASSERT_NE(t, nullptr);
        // Supports is not asked here, because the damaged files keep the layout of a supported
        // one.
        TTiffStripStream stream(t);
        std::vector<uint8_t> row(stream.RowBytes());
        uint8_t* rows[1] = {row.data()};
        // The loop is capped at 200 calls, so a stream that never answers false still ends. The
        // check then requires it to have stopped before the cap.
        int read = 0;
        while (read < 200 && stream.ReadRow(rows)) ++read;
        EXPECT_LT(read, 200) << (garble ? "garbled" : "short");
        // The halved strip still starts with intact data, so at least one row must come out of it
        // before the stream stops.
        if (!garble) {
            EXPECT_GT(read, 0);
        }
        TIFFClose(t);
    }
}

}  // namespace
