// Saving as JPEG and as tiled JPEG-compressed TIFF (with the reserved header
// area and the orientation block), checked with independent readers: Qt for
// JPEG and BMP, libtiff for TIFF, raw bytes for the file layout.
#include "raster/Raster.h"

#include "core/Format.h"
#include "core/MessageTable.h"
#include "core/Settings.h"
#include "core/TiffOrientationBlock.h"
#include "platform/MessagePump.h"
#include "raster/jpeg/JpegCodec.h"
#include "raster/RasterIoMessages.h"
#include "raster/Stream.h"
#include "raster/tiff/TiffHeaderReserve.h"
#include "tests/raster/RasterTestBmp.h"
#include "tests/raster/RasterTestFixture.h"
#include "tests/raster/TiffTestFiles.h"

#include <QImage>
#include <filesystem>
#include <gtest/gtest.h>

using namespace tifftest;

namespace {

constexpr uint32_t kReserve = 1u << 16;

class RasterSaveJpegTiff : public rastertest::RasterFixture {
protected:
    void TearDown() override {
        ResetSettingsToDefaults();
        RasterFixture::TearDown();
    }

    // A 24-bit BMP of w x h at 11811 pixels per metre (299.93 dpi).
    std::string Bmp(const std::string& name, int w, int h, uint16_t bits = 24) {
        rastertest::BmpSpec spec;
        spec.Width = w;
        spec.Height = h;
        spec.BitCount = bits;
        spec.XPelsPerMeter = spec.YPelsPerMeter = 11811;
        spec.Pixel = [bits](int32_t x, int32_t y) {
            return bits == 24 ? uint32_t(x * 3) | uint32_t(y * 2) << 8 | uint32_t((x + y) & 0xFF) << 16
                              : rastertest::Pattern(x, y, bits);
        };
        const std::string f = File(name);
        WriteBytes(f, rastertest::MakeBmp(spec));
        return f;
    }

    std::string GreyJpeg(const std::string& name, int w, int h) {
        const std::string f = File(name);
        TJpegWriter writer(f);
        writer.Start(w, h, 1, 95, 200, 200);
        std::vector<uint8_t> row(static_cast<size_t>(w));
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) row[size_t(x)] = uint8_t(x + 3 * y);
            writer.WriteRow(row.data());
        }
        writer.Finish();
        return f;
    }

    static std::string Message(int id, std::initializer_list<TVarRec> args = {}) {
        return Format(MessageText(id), args);
    }
};

// Saved with and without the reserve: the same entries plus 2456 and 2457,
// the first tile at 65536, the same pixels through libtiff.
void ExpectReservedTwin(const std::string& plainFile, const std::string& reservedFile, uint32_t quality) {
    const std::string plain = ReadBytes(plainFile), reserved = ReadBytes(reservedFile);
    const TRawTiff a = ParseRaw(plain), b = ParseRaw(reserved);
    EXPECT_EQ(b.IfdOffset, 8u);
    EXPECT_EQ(FirstTileOffset(reserved), 65536u);
    ASSERT_EQ(b.Entries.size(), a.Entries.size() + 2);
    for (const TRawEntry& e : a.Entries) {
        const TRawEntry* n = b.Find(e.Tag);
        ASSERT_NE(n, nullptr) << e.Tag;
        EXPECT_EQ(n->Count, e.Count) << e.Tag;
        if (e.Tag != TIFFTAG_TILEOFFSETS) {
            EXPECT_TRUE(n->Data == e.Data) << e.Tag;
        }
    }
    ASSERT_NE(b.Find(kTiffTagJpegQualityPrivate), nullptr);
    EXPECT_EQ(b.Find(kTiffTagJpegQualityPrivate)->Value, quality);
    EXPECT_EQ(b.Find(kTiffTagReservedMark)->Value, 1u);
    const std::vector<uint32_t> pa = DecodeRgba(plainFile), pb = DecodeRgba(reservedFile);
    ASSERT_FALSE(pb.empty());
    EXPECT_TRUE(pa == pb);
}

TEST_F(RasterSaveJpegTiff, ColourTiffWithTheReserveAndTheOrientationBlock) {
    TRaster source;
    source.LoadFromFile(Bmp("src.bmp", 600, 300));
    source.SaveToFile(File("first.tif"), ftTiff, kReserve | 80);
    // The orientation a batch run stores, read back by the next open.
    const TOrientation t{4311234.5, 5601234.25, 1.5, -0.25, 0.125, 1.75};
    const TPointsArray points{{5656471.12, 4289423.409}, {5656470.0, 4312345.0}, {1, 2}, {3, 4}};
    ASSERT_TRUE(WriteTiffOrientation(File("first.tif"), t, points, true, true));

    TRaster r;
    r.LoadFromFile(File("first.tif"));
    ASSERT_TRUE(r.HasOrientation());
    r.SaveToFile(File("plain.tif"), ftTiff, 80);
    r.SaveToFile(File("reserved.tif"), ftTiff, kReserve | 80);
    ExpectReservedTwin(File("plain.tif"), File("reserved.tif"), 80);

    const std::string bytes = ReadBytes(File("reserved.tif"));
    EXPECT_EQ(bytes.substr(0x8800, 12), std::string("\x00\x04\x00\x00\x02\x00\x00\x00\x02\x00\x00\x00", 12));
    EXPECT_EQ(bytes.substr(0xB000, 4), std::string("\x04\x00\x00\x00", 4));
    EXPECT_EQ(bytes.substr(0xB022, 4), std::string("\x07\x00\x00\x00", 4));
    EXPECT_EQ(bytes.substr(0xB022 + 64, 4), std::string("\x07\x00\x00\x00", 4));
    TOrientation back{};
    TPointsArray backPoints;
    ASSERT_TRUE(ReadTiffOrientation(File("reserved.tif"), back, backPoints));
    EXPECT_EQ(back, t);
    EXPECT_EQ(backPoints, points);
    // Without the reserve there is no place for the block.
    TOrientation none{};
    TPointsArray nonePoints;
    EXPECT_FALSE(ReadTiffOrientation(File("plain.tif"), none, nonePoints));
}

TEST_F(RasterSaveJpegTiff, GreyTiffWhenTheSettingAllowsIt) {
    TRaster r;
    r.LoadFromFile(GreyJpeg("g.jpg", 300, 270));
    ConvertGrayToRGBOnSaveTiff = false;
    r.SaveToFile(File("plain.tif"), ftTiff, 0);
    r.SaveToFile(File("reserved.tif"), ftTiff, kReserve);
    ExpectReservedTwin(File("plain.tif"), File("reserved.tif"), 90);  // quality 0 means 90
    const TRawTiff raw = ParseRaw(ReadBytes(File("reserved.tif")));
    EXPECT_EQ(raw.Find(TIFFTAG_PHOTOMETRIC)->Value, uint32_t(PHOTOMETRIC_MINISBLACK));
    EXPECT_EQ(raw.Find(TIFFTAG_SAMPLESPERPIXEL)->Value, 1u);

    ConvertGrayToRGBOnSaveTiff = true;
    r.SaveToFile(File("colour.tif"), ftTiff, kReserve);
    const TRawTiff colour = ParseRaw(ReadBytes(File("colour.tif")));
    EXPECT_EQ(colour.Find(TIFFTAG_PHOTOMETRIC)->Value, uint32_t(PHOTOMETRIC_YCBCR));
    EXPECT_EQ(colour.Find(TIFFTAG_SAMPLESPERPIXEL)->Value, 3u);
}

TEST_F(RasterSaveJpegTiff, OneTileTiff) {
    TRaster r;
    r.LoadFromFile(Bmp("src.bmp", 200, 100));
    r.SaveToFile(File("plain.tif"), ftTiff, 75);
    r.SaveToFile(File("reserved.tif"), ftTiff, kReserve | 75);
    ExpectReservedTwin(File("plain.tif"), File("reserved.tif"), 75);
    const TRawTiff raw = ParseRaw(ReadBytes(File("reserved.tif")));
    EXPECT_EQ(raw.Find(TIFFTAG_TILEOFFSETS)->Count, 1u);
}

TEST_F(RasterSaveJpegTiff, TilesResolutionAndColoursAsLibtiffReadsThem) {
    TRaster r;
    r.LoadFromFile(Bmp("src.bmp", 600, 300));
    r.SaveToFile(File("a.tif"), ftTiff, 100);
    TRaster back;
    back.LoadFromFile(File("a.tif"));
    EXPECT_EQ(back.Width(), 600);
    EXPECT_EQ(back.Height(), 300);
    EXPECT_NEAR(back.XResolution(), r.XResolution(), 1e-3);
    const TRawTiff raw = ParseRaw(ReadBytes(File("a.tif")));
    EXPECT_EQ(raw.Find(TIFFTAG_TILEOFFSETS)->Count, 3u * 2u);  // 256-pixel tiles, edges padded
    // Quality 100 keeps colours close; red stays red (not swapped).
    for (int y = 10; y < 300; y += 97)
        for (int x = 10; x < 600; x += 131) {
            const uint32_t a = r.GetPixel(x, y), b = back.GetPixel(x, y);
            for (int k = 0; k < 24; k += 8) EXPECT_NEAR(int(a >> k & 0xFF), int(b >> k & 0xFF), 4) << x << "," << y;
        }
    // Options byte 1: red and blue as the bitmap holds them.
    r.SaveToFile(File("kept.tif"), ftTiff, 100 | 1u << 8);
    TRaster kept;
    kept.LoadFromFile(File("kept.tif"));
    const uint32_t a = r.GetPixel(200, 100), b = kept.GetPixel(200, 100);
    EXPECT_NEAR(int(a & 0xFF), int(b >> 16 & 0xFF), 4);
    EXPECT_NEAR(int(a >> 16 & 0xFF), int(b & 0xFF), 4);
}

TEST_F(RasterSaveJpegTiff, JpegAndBmpDecodeWithQtAndKeepTheResolution) {
    TRaster r;
    r.LoadFromFile(Bmp("src.bmp", 60, 40));
    r.SaveToFile(File("a.jpg"), ftJpeg, 95);
    r.SaveToFile(File("a.bmp"), ftBmp, 0);
    QImage jpeg(QString::fromStdString(File("a.jpg")));
    QImage bmp(QString::fromStdString(File("a.bmp")));
    ASSERT_FALSE(jpeg.isNull());
    ASSERT_FALSE(bmp.isNull());
    EXPECT_EQ(jpeg.size(), QSize(60, 40));
    EXPECT_EQ(bmp.size(), QSize(60, 40));
    EXPECT_EQ(bmp.dotsPerMeterX(), 11811);
    EXPECT_NEAR(jpeg.dotsPerMeterX() * 0.0254, 300, 0.5);  // density Round(299.93)
    for (int y = 0; y < 40; y += 9)
        for (int x = 0; x < 60; x += 7) {
            const uint32_t p = r.GetPixel(x, y);
            const QRgb b = bmp.pixel(x, y), j = jpeg.pixel(x, y);
            EXPECT_EQ(uint32_t(qRed(b)) | uint32_t(qGreen(b)) << 8 | uint32_t(qBlue(b)) << 16, p);
            EXPECT_NEAR(qRed(j), int(p & 0xFF), 12) << x << "," << y;
            EXPECT_NEAR(qBlue(j), int(p >> 16 & 0xFF), 12) << x << "," << y;
        }
    TRaster back;
    back.LoadFromFile(File("a.jpg"));
    EXPECT_FLOAT_EQ(back.XResolution(), 300);
}

TEST_F(RasterSaveJpegTiff, JpegComponentsFollowTheBitCount) {
    TRaster wide;
    wide.SetReadOnly(false);
    wide.SetFullInMemory(true);
    wide.NewImage(16, 8, 32, 96);
    wide.SetPixel(3, 3, 0x0000FF);
    wide.SaveToFile(File("c32.jpg"), ftJpeg, 90);
    EXPECT_FALSE(QImage(QString::fromStdString(File("c32.jpg"))).isGrayscale());
    TRaster bilevel;
    bilevel.LoadFromFile(Bmp("b1.bmp", 16, 8, 1));
    bilevel.SaveToFile(File("b1.jpg"), ftJpeg, 90);
    const QImage grey(QString::fromStdString(File("b1.jpg")));
    ASSERT_FALSE(grey.isNull());
    EXPECT_TRUE(grey.isGrayscale());
}

// A JPEG opened reports quality 0 ("unknown"): saving it again uses 90,
// not the worst quality.
TEST_F(RasterSaveJpegTiff, UnknownQualityIsSavedAtNinety) {
    TRaster r;
    r.LoadFromFile(Bmp("src.bmp", 48, 32));
    r.SaveToFile(File("q.jpg"), ftJpeg, 0);
    r.SaveToFile(File("q90.jpg"), ftJpeg, 90);
    r.SaveToFile(File("q1.jpg"), ftJpeg, 1);
    EXPECT_EQ(ReadBytes(File("q.jpg")), ReadBytes(File("q90.jpg")));
    EXPECT_NE(ReadBytes(File("q.jpg")), ReadBytes(File("q1.jpg")));
}

TEST_F(RasterSaveJpegTiff, RefusalsLeaveNoFile) {
    TRaster r;
    EXPECT_THROW(r.SaveToFile(File("e.tif"), ftTiff, 0), Exception);
    try {
        r.SaveToFile(File("e.tif"), ftTiff, 0);
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), Message(msgCannotSaveEmpty));
    }
    r.LoadFromFile(Bmp("s16.bmp", 8, 8, 16));
    try {
        r.SaveToFile(File("a.jpg"), ftJpeg, 75);
        ADD_FAILURE();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), Message(msgUnsupportedBitDepthFmt, {16}));
    }
    try {
        r.SaveToFile(File("a.xyz"), ftNone, 75);
        ADD_FAILURE();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), Message(msgUnknownFileTypeToSave));
    }
    EXPECT_FALSE(std::filesystem::exists(File("a.jpg")));
    EXPECT_FALSE(std::filesystem::exists(File("e.tif")));
}

TEST_F(RasterSaveJpegTiff, TheFileTheBlocksComeFromIsNotOverwritten) {
    const std::string f = Bmp("src.bmp", 40, 40);
    const std::string before = ReadBytes(f);
    TRaster r;
    r.LoadFromFile(f);
    ASSERT_FALSE(r.IsFullInMemory());
    try {
        r.SaveToFile(f, ftBmp, 0);
        ADD_FAILURE();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), Message(msgCannotOverwriteReadOnly));
    }
    // Another name for the same file is the same file.
    std::filesystem::create_hard_link(f, File("link.bmp"));
    EXPECT_THROW(r.SaveToFile(File("link.bmp"), ftTiff, 0), Exception);
    EXPECT_EQ(ReadBytes(f), before);
    // A work copy may be saved over its original.
    TRaster w;
    w.SetReadOnly(false);
    w.LoadFromFile(f);
    EXPECT_NO_THROW(w.SaveToFile(f, ftBmp, 0));
}

TEST_F(RasterSaveJpegTiff, AFailedSaveKeepsTheOlderFile) {
    TRaster r;
    r.LoadFromFile(Bmp("src.bmp", 64, 64));
    WriteBytes(File("old.tif"), "older content");
    WriteBytes(File("old.jpg"), "older content");
    // No directory of that name: nothing can be created there.
    EXPECT_THROW(r.SaveToFile(File("missing/a.tif"), ftTiff, 0), Exception);
    // A JPEG wider than libjpeg allows fails inside the writer.
    TRaster wide;
    wide.SetReadOnly(false);
    wide.SetFullInMemory(true);
    wide.NewImage(70000, 1, 24, 96);
    EXPECT_THROW(wide.SaveToFile(File("old.jpg"), ftJpeg, 75), Exception);
    EXPECT_EQ(ReadBytes(File("old.jpg")), "older content");
    int files = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir_.Path())) files += e.is_regular_file();
    EXPECT_EQ(files, 3);  // src.bmp, old.tif, old.jpg: no partial file
}

// A BMP scan of the user's is read through a mapping while it is saved as
// TIFF. When another program cuts the scan short meanwhile, the rows lost
// must fail the save with a read error, not end the program, and no result
// may be left.
TEST_F(RasterSaveJpegTiff, AScanCutShortDuringTheSaveFailsIt) {
    const std::string f = Bmp("src.bmp", 700, 2000);
    TRaster r;
    r.LoadFromFile(f);
    ASSERT_FALSE(r.IsFullInMemory());
    bool cut = false;
    SetPumpHook([&] {  // after the first row of tiles
        if (!cut) std::filesystem::resize_file(f, 4096);
        cut = true;
    });
    EXPECT_THROW(r.SaveToFile(File("out.tif"), ftTiff, kReserve | 75), EReadError);
    SetPumpHook({});
    EXPECT_TRUE(cut);
    EXPECT_FALSE(std::filesystem::exists(File("out.tif")));
    int files = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir_.Path())) files += e.is_regular_file();
    EXPECT_EQ(files, 1);  // the scan alone: no partial result
}

// A big-endian file (written by libtiff directly) carries the same
// little-endian block, found through its big-endian directory.
TEST_F(RasterSaveJpegTiff, BigEndianReserveHoldsTheOrientation) {
    TTiffSpec spec;
    spec.BigEndian = true;
    spec.Width = 512;
    spec.Height = 300;
    WriteTiff(File("mm.tif"), spec);
    ASSERT_TRUE(ReserveTiffHeader(File("mm.tif"), kTiffHeaderReserve, true, 75));
    const TOrientation t{1, 2, 3, 4, 5, 6};
    ASSERT_TRUE(WriteTiffOrientation(File("mm.tif"), t, {{7, 8}}, true, true));
    TRaster r;
    r.LoadFromFile(File("mm.tif"));
    EXPECT_TRUE(r.HasOrientation());
    EXPECT_EQ(r.Orientation(), t);
    ASSERT_EQ(r.GroundPoints().size(), 1u);
    const std::string bytes = ReadBytes(File("mm.tif"));
    EXPECT_EQ(bytes.substr(0, 2), "MM");
    EXPECT_EQ(bytes.substr(0x8800, 4), std::string("\x00\x04\x00\x00", 4));
    EXPECT_EQ(DecodeRgba(File("mm.tif")).size(), 512u * 300u);
}

}  // namespace
