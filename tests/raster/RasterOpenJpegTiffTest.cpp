// Opening JPEG and TIFF files: size, bit count, resolution, pixels as an
// independent decoder (Qt, libtiff) sees them, pyramid levels, and damaged
// files that must end in the opening error, never in a crash or a hang.
#include "raster/Raster.h"

#include "core/Format.h"
#include "core/MessageTable.h"
#include "platform/MessagePump.h"
#include "raster/jpeg/JpegCodec.h"
#include "raster/RasterMessages.h"
#include "raster/tiff/TiffFile.h"
#include "raster/tiff/TiffLayout.h"
#include "tests/raster/JpegTestFiles.h"
#include "tests/raster/RasterTestFixture.h"
#include "tests/raster/TiffTestFiles.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <utility>
#include <vector>

using namespace tifftest;

namespace {

class RasterOpenJpegTiff : public rastertest::RasterFixture {
protected:
    // A JPEG of w x h written by our writer (colour or grey).
    std::string Jpeg(const std::string& name, int w, int h, int components, float dpi = 300) {
        const std::string f = File(name);
        TJpegWriter writer(f);
        writer.Start(w, h, components, 90, dpi, dpi);
        std::vector<uint8_t> row(size_t(w) * components);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x)
                for (int k = 0; k < components; ++k) row[size_t(x) * components + k] = uint8_t(x * 8 + k * 50 + y);
            writer.WriteRow(row.data());
        }
        writer.Finish();
        return f;
    }

    // A scan-like JPEG of 613 x 517 pixels (33 rows of 16-row blocks).
    std::string ScanJpeg(const std::string& name, jpegtest::TJpegSpec spec) {
        spec.Width = 613;
        spec.Height = 517;
        const std::string f = File(name);
        jpegtest::WriteJpeg(f, spec);
        return f;
    }

    // Opens `f` into `r`, counting the times the window's events run (and
    // running `handler` each time).
    static int PumpsOpening(TRaster& r, const std::string& f, const std::function<void()>& handler = {}) {
        int pumps = 0;
        SetPumpHook([&] {
            ++pumps;
            if (handler) handler();
        });
        try {
            r.LoadFromFile(f);
        } catch (...) {
            SetPumpHook({});
            throw;
        }
        SetPumpHook({});
        return pumps;
    }

    std::string OpenError(const std::string& f) {
        return Format(MessageText(msgOpenFileErrorFmt), {f});
    }

    void ExpectOpenFails(const std::string& f) {
        TRaster r;
        try {
            r.LoadFromFile(f);
            ADD_FAILURE() << "opened " << f;
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), OpenError(f));
        }
        EXPECT_FALSE(r.Opened());
    }
};

TEST_F(RasterOpenJpegTiff, ColourJpegMatchesQt) {
    const std::string f = Jpeg("c.jpg", 40, 30, 3);
    TRaster r;
    int opened = 0;
    r.OnRasterOpen = [&](TRaster&, const std::string&, uint8_t type) { opened = type; };
    r.LoadFromFile(f);
    EXPECT_EQ(opened, ftJpeg);
    EXPECT_EQ(r.Width(), 40);
    EXPECT_EQ(r.Height(), 30);
    EXPECT_EQ(r.BitCount(), 24);
    EXPECT_TRUE(r.IsFullInMemory());
    EXPECT_EQ(r.Quality(), 0);
    EXPECT_FLOAT_EQ(r.XResolution(), 300);
    QImage q(QString::fromStdString(f));
    ASSERT_FALSE(q.isNull());
    for (int y = 0; y < 30; y += 7)
        for (int x = 0; x < 40; x += 3) {
            const QRgb c = q.pixel(x, y);
            const uint32_t expected = uint32_t(qRed(c)) | uint32_t(qGreen(c)) << 8 | uint32_t(qBlue(c)) << 16;
            EXPECT_EQ(r.GetPixel(x, y), expected) << x << "," << y;
        }
}

// A JPEG of every layout opens to exactly the bytes libjpeg gives as R, G,
// B (or as stored, for CMYK) with bytes 0 and 2 exchanged: colour is
// decoded straight into the bitmap's B, G, R order, which must change no
// pixel. The window's events run between runs of rows while it decodes.
TEST_F(RasterOpenJpegTiff, JpegsOpenToLibjpegsRowsWithRedAndBlueExchanged) {
    struct TCase {
        const char* Name;
        int Components, HSampling, VSampling;
        bool StoredRgb, Progressive;
    };
    const TCase cases[] = {{"420", 3, 2, 2, false, false}, {"422", 3, 2, 1, false, false},
                           {"444", 3, 1, 1, false, false}, {"rgb", 3, 1, 1, true, false},
                           {"progressive", 3, 2, 2, false, true}, {"cmyk", 4, 1, 1, false, false},
                           {"grey", 1, 1, 1, false, false}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        jpegtest::TJpegSpec spec;
        spec.Components = c.Components;
        spec.HSampling = c.HSampling;
        spec.VSampling = c.VSampling;
        spec.StoredRgb = c.StoredRgb;
        spec.Progressive = c.Progressive;
        const std::string f = ScanJpeg(std::string(c.Name) + ".jpg", spec);
        TRaster r;
        EXPECT_GE(PumpsOpening(r, f), 517 / 128) << "events between runs of rows";
        TDIB& bitmap = r.LoadFullImage();
        ASSERT_EQ(bitmap.BitCount(), c.Components * 8);
        TJpegReader reader(f);
        reader.Start();
        ASSERT_EQ(reader.Width(), r.Width());
        ASSERT_EQ(reader.Height(), r.Height());
        std::vector<uint8_t> row(size_t(r.Width()) * size_t(c.Components));
        int differing = 0;
        for (int y = 0; y < r.Height(); ++y) {
            reader.ReadRow(row.data());
            if (c.Components > 1)
                for (size_t x = 0; x < row.size(); x += size_t(c.Components)) std::swap(row[x], row[x + 2]);
            differing += std::memcmp(bitmap.ScanLineReadOnly(y), row.data(), row.size()) != 0;
        }
        EXPECT_EQ(differing, 0) << "rows";
    }
}

// A progressive JPEG is read whole, scan after scan, before its first row:
// the window's events run meanwhile too, not only between runs of rows.
TEST_F(RasterOpenJpegTiff, ProgressiveJpegLetsTheEventsRunWhileItsScansAreRead) {
    jpegtest::TJpegSpec spec;
    TRaster r;
    const int baseline = PumpsOpening(r, ScanJpeg("baseline.jpg", spec));
    spec.Progressive = true;  // 10 scans
    EXPECT_GE(PumpsOpening(r, ScanJpeg("progressive.jpg", spec)), baseline + 15);
}

// A run of rows that takes longer than the raster allows without events
// lets them run before its next rows: allowed no time, after every 16 rows.
TEST_F(RasterOpenJpegTiff, JpegLetsTheEventsRunWithinASlowRunOfRows) {
    const std::string f = ScanJpeg("scan.jpg", {});
    TRaster r;
    r.SetLongestWithoutEvents(std::chrono::milliseconds(0));
    EXPECT_GE(PumpsOpening(r, f), 517 / 16);
}

// A raster lets the window's events run while it loads: a handler that
// runs then and closes, reloads, changes or reads it is refused with the
// raster's own message at every pump (mid-decode, while a progressive
// file's scans are read, between the bands of a TIFF's work copy), and the
// image opens whole as if no handler had run. A change let through would
// free or replace the bitmap under the decoder (ASan reports the write).
TEST_F(RasterOpenJpegTiff, ALoadingRasterRefusesToBeClosedReloadedChangedOrRead) {
    jpegtest::TJpegSpec progressive;
    progressive.Progressive = true;
    TTiffSpec stripped;
    stripped.Width = 420;
    stripped.Height = 330;
    stripped.TileSize = 0;
    stripped.Compression = COMPRESSION_LZW;
    WriteTiff(File("stripped.tif"), stripped);
    const std::string files[] = {ScanJpeg("progressive.jpg", progressive), File("stripped.tif")};
    const std::string other = Jpeg("other.jpg", 40, 30, 3);
    const std::string changeRefused = MessageText(msgRasterChangeForbidden);
    const std::string readRefused = MessageText(msgOpenFileFirst);
    struct TAction {
        const char* Name;
        std::function<void(TRaster&)> Run;
        const std::string& Refusal;
    };
    const TAction actions[] = {
        {"Close", [](TRaster& r) { r.Close(); }, changeRefused},
        {"Reset keeping the file", [](TRaster& r) { r.Reset(true); }, changeRefused},
        {"LoadFromFile", [&](TRaster& r) { r.LoadFromFile(other); }, changeRefused},
        {"SetPixel", [](TRaster& r) { r.SetPixel(3, 3, 0x0000FF); }, changeRefused},
        {"GetCanvas", [](TRaster& r) { r.GetCanvas(); }, changeRefused},
        {"NewImage", [](TRaster& r) { r.NewImage(50, 40, 24, 300); }, changeRefused},
        {"Rotate", [](TRaster& r) { r.Rotate(0xFFFFFF, TPoint{10, 10}, 2.0f, false, true); }, changeRefused},
        {"Crop",
         [](TRaster& r) {
             TRect part{0, 0, 20, 20};
             r.Crop(part, false);
         },
         changeRefused},
        {"GetPixel", [](TRaster& r) { r.GetPixel(3, 3); }, readRefused},
        {"Draw",
         [](TRaster& r) {
             QImage screen(64, 64, QImage::Format_RGB32);
             QPainter painter(&screen);
             TRect all{0, 0, 63, 63};
             r.Draw(painter, all, 0, 0);
         },
         readRefused},
    };
    for (const std::string& f : files) {
        TRaster reference;
        reference.LoadFromFile(f);
        for (const TAction& action : actions) {
            SCOPED_TRACE(f + ": " + action.Name);
            TRaster r;
            r.SetReadOnly(false);  // changes refused for the load alone
            int refused = 0, loading = 0;
            const int pumps = PumpsOpening(r, f, [&] {
                loading += r.Loading();
                try {
                    action.Run(r);
                } catch (const Exception& e) {
                    refused += e.Message() == action.Refusal;
                }
            });
            EXPECT_GT(pumps, 0);
            EXPECT_EQ(refused, pumps);
            EXPECT_EQ(loading, pumps);
            EXPECT_FALSE(r.Loading());
            ASSERT_TRUE(r.Opened());
            ASSERT_EQ(r.FileName(), f);
            ASSERT_EQ(r.Width(), reference.Width());
            ASSERT_EQ(r.Height(), reference.Height());
            int differing = 0;
            for (int32_t y = 0; y < r.Height(); y += 5)
                for (int32_t x = 0; x < r.Width(); x += 3) differing += r.GetPixel(x, y) != reference.GetPixel(x, y);
            EXPECT_EQ(differing, 0);
            r.Close();  // once loaded, it closes as ever
            EXPECT_FALSE(r.Opened());
        }
    }
}

// A handler that frees the raster under its own reader cannot be refused:
// the program ends there, never writing into the freed bitmap.
TEST_F(RasterOpenJpegTiff, ARasterDestroyedWhileItLoadsEndsTheProgram) {
    const std::string f = ScanJpeg("scan.jpg", {});
    EXPECT_DEATH(
        {
            auto r = std::make_unique<TRaster>();
            SetPumpHook([&r] { r.reset(); });
            r->LoadFromFile(f);
        },
        "TRaster destroyed while it loads");
}

TEST_F(RasterOpenJpegTiff, GreyJpegHasEightBitsAndAGreyTable) {
    const std::string f = Jpeg("g.jpg", 20, 10, 1);
    TRaster r;
    r.SetReadOnly(false);  // held whole: no work copy
    r.LoadFromFile(f);
    EXPECT_EQ(r.BitCount(), 8);
    EXPECT_EQ(r.FileType(), ftJpeg);
    EXPECT_FALSE(r.WorkCopy());
    QImage q(QString::fromStdString(f));
    EXPECT_EQ(r.GetPixel(13, 4), uint32_t(qGray(q.pixel(13, 4))));
}

// Byte 13 of a JFIF file is the density unit, 14..17 the densities (X, Y,
// big-endian). A sheet scanned at another resolution across than down keeps
// both: read in the unit the file states, and written into the result's
// JFIF header in dots per inch (Round, halves to even).
TEST_F(RasterOpenJpegTiff, DensityUnitDecidesTheResolution) {
    const std::string base = ReadBytes(Jpeg("d.jpg", 8, 8, 3, 118));
    ASSERT_EQ(base.substr(6, 4), "JFIF");
    struct {
        char Unit;
        float XDpi, YDpi;
        int SavedX, SavedY;
    } cases[] = {{1, 118, 79, 118, 79}, {2, 118 * 2.539457f, 79 * 2.539457f, 300, 201}, {0, 0, 0, 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE("unit " + std::to_string(int(c.Unit)));
        std::string bytes = base;
        bytes[13] = c.Unit;
        bytes[16] = 0, bytes[17] = 79;  // Y density
        const std::string f = File("unit" + std::to_string(int(c.Unit)) + ".jpg");
        WriteBytes(f, bytes);
        TRaster r;
        r.LoadFromFile(f);
        EXPECT_NEAR(r.XResolution(), c.XDpi, 0.01);
        EXPECT_NEAR(r.YResolution(), c.YDpi, 0.01);

        const std::string saved = File("saved" + std::to_string(int(c.Unit)) + ".jpg");
        r.SaveToFile(saved, ftJpeg, 90);
        const std::string header = ReadBytes(saved);
        ASSERT_EQ(header.substr(6, 4), "JFIF");
        EXPECT_EQ(header[13], 1) << "dots per inch";
        EXPECT_EQ(uint8_t(header[14]) << 8 | uint8_t(header[15]), c.SavedX);
        EXPECT_EQ(uint8_t(header[16]) << 8 | uint8_t(header[17]), c.SavedY);
    }
}

TEST_F(RasterOpenJpegTiff, DamagedJpegsFailToOpen) {
    const std::string whole = ReadBytes(Jpeg("src.jpg", 64, 48, 3));
    WriteBytes(File("cut.jpg"), whole.substr(0, whole.size() / 2));
    WriteBytes(File("header.jpg"), whole.substr(0, 30));
    WriteBytes(File("empty.jpg"), "");
    // A header claiming 60000 x 60000 over the data of a small image.
    std::string huge = whole;
    const size_t sof = huge.find("\xFF\xC0", 0, 2);
    huge[sof + 5] = char(0xEA), huge[sof + 6] = char(0x60);
    huge[sof + 7] = char(0xEA), huge[sof + 8] = char(0x60);
    WriteBytes(File("huge.jpg"), huge);
    std::string zero = whole;
    zero[sof + 5] = 0, zero[sof + 6] = 0;
    WriteBytes(File("zero.jpg"), zero);
    for (const char* name : {"cut.jpg", "header.jpg", "empty.jpg", "huge.jpg", "zero.jpg"}) ExpectOpenFails(File(name));
}

TEST_F(RasterOpenJpegTiff, TiledTiffIsReadInBlocksAsLibtiffDecodesIt) {
    TTiffSpec spec;
    spec.Width = 300;
    spec.Height = 270;
    spec.ResolutionUnit = RESUNIT_CENTIMETER;
    spec.XResolution = spec.YResolution = 118.11f;
    const std::string f = File("t.tif");
    WriteTiff(f, spec);
    TRaster r;
    r.LoadFromFile(f);
    EXPECT_EQ(r.FileType(), ftTiff);
    EXPECT_TRUE(r.Tiled());
    EXPECT_FALSE(r.IsFullInMemory());
    EXPECT_EQ(r.TileWidth(), 256);
    EXPECT_EQ(r.BitCount(), 24);
    EXPECT_NEAR(r.XResolution(), 299.93, 0.01);
    EXPECT_EQ(r.Quality(), 75);  // what libtiff's JPEG codec reports
    int w = 0, h = 0;
    const std::vector<uint32_t> rgba = DecodeRgba(f, &w, &h);
    for (int y = 0; y < h; y += 13)
        for (int x = 0; x < w; x += 11) {
            const uint32_t p = rgba[size_t(y) * w + x];
            EXPECT_EQ(r.GetPixel(x, y), p & 0xFFFFFF) << x << "," << y;  // R, G, B in the low bytes
        }
}

TEST_F(RasterOpenJpegTiff, ChangeableTiledTiffWorksOnABmpCopy) {
    TTiffSpec spec;
    spec.TileSize = 128;
    WriteTiff(File("t.tif"), spec);
    TRaster r;
    r.SetReadOnly(false);
    int reported = -1;
    r.OnRasterOpen = [&](TRaster&, const std::string&, uint8_t type) { reported = type; };
    r.LoadFromFile(File("t.tif"));
    EXPECT_EQ(reported, ftBmp);
    EXPECT_TRUE(r.WorkCopy());
    EXPECT_EQ(r.TileWidth(), 256);
    EXPECT_EQ(r.TileHeight(), 256);
    EXPECT_EQ(r.FileName(), File("t.tif"));
}

// A stripped TIFF is read strip by strip into a work copy at open time, a
// grey one into an 8-bit grey copy; with FullInMemory it is held whole.
TEST_F(RasterOpenJpegTiff, StrippedTiffIsReadIntoAWorkCopyAndGreyKeepsItsBits) {
    TTiffSpec spec;
    spec.Samples = 1;
    spec.TileSize = 0;
    spec.Compression = COMPRESSION_NONE;
    const std::string f = File("s.tif");
    WriteTiff(f, spec);
    uint8_t rgb[3];
    Gradient(17, 33, rgb);
    TRaster r;
    r.LoadFromFile(f);
    EXPECT_FALSE(r.IsFullInMemory());
    EXPECT_TRUE(r.WorkCopy());
    EXPECT_FALSE(r.Tiled());
    EXPECT_EQ(r.BitCount(), 8);
    EXPECT_FLOAT_EQ(r.XResolution(), 96);  // no unit: kept
    EXPECT_EQ(r.GetPixel(17, 33), rgb[0]);  // the index of the grey table
    EXPECT_EQ(r.ColorTable()[rgb[0]].rgbRed, rgb[0]);

    TRaster whole;
    whole.SetFullInMemory(true);
    whole.LoadFromFile(f);
    EXPECT_TRUE(whole.IsFullInMemory());
    EXPECT_EQ(whole.BitCount(), 8);
    EXPECT_EQ(whole.GetPixel(17, 33), uint32_t(rgb[0]) * 0x010101u);
}

TEST_F(RasterOpenJpegTiff, TiledTiffWithFullInMemoryIsLoadedWhole) {
    TTiffSpec spec;
    spec.Compression = COMPRESSION_NONE;
    const std::string f = File("t.tif");
    WriteTiff(f, spec);
    TRaster r;
    r.SetFullInMemory(true);
    r.LoadFromFile(f);
    EXPECT_TRUE(r.IsFullInMemory());
    uint8_t rgb[3];
    Gradient(299, 199, rgb);
    EXPECT_EQ(r.GetPixel(299, 199), uint32_t(rgb[0]) | uint32_t(rgb[1]) << 8 | uint32_t(rgb[2]) << 16);
}

// Main image 2048 wide; further directories decide which pyramid slots fill.
TEST_F(RasterOpenJpegTiff, ReducedResolutionSubfilesBecomePyramidLevels) {
    const std::string f = File("p.tif");
    WriteMultiTiff(f, {{2048, 32, 256, 0},
                       {1024, 16, 16, 1},
                       {1024, 16, 16, 1},  // a second 1/2: closed again
                       {512, 16, 16, 1},
                       {256, 16, 16, 0},  // not a reduced image
                       {128, 16, 0, 1},   // stripped: no level
                       {130, 16, 16, 1}}); // 2048 div 130 = 15
    TRaster r;
    r.LoadFromFile(f);
    EXPECT_FALSE(r.HasPyramidLevel(0));
    EXPECT_FALSE(r.HasPyramidLevel(1));
    EXPECT_TRUE(r.HasPyramidLevel(2));
    EXPECT_TRUE(r.HasPyramidLevel(3));
    r.Close();
    EXPECT_FALSE(r.HasPyramidLevel(3));
}

namespace {

// A 256 x 64 image (stripped, or in 16-pixel tiles) followed by two 1/16
// subfiles in 16-pixel tiles; the first of them claims a million bits per
// sample values, more than the file holds, so that reading that directory
// is refused as corrupted.
void WriteTiffWithDamagedFirstSixteenth(const std::string& path, bool tiled) {
    WriteMultiTiff(path, {{256, 64, tiled ? 16 : 0, 0}, {16, 4, 16, 1}, {16, 4, 16, 1}});
    // The BitsPerSample entry of the second directory (little-endian file):
    // its count raised to a million.
    std::string bytes;
    {
        std::ifstream in(path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    const auto u32 = [&bytes](size_t at) {
        uint32_t v = 0;
        std::memcpy(&v, bytes.data() + at, 4);
        return v;
    };
    const auto u16 = [&bytes](size_t at) {
        uint16_t v = 0;
        std::memcpy(&v, bytes.data() + at, 2);
        return v;
    };
    ASSERT_EQ(bytes.substr(0, 2), "II");
    const size_t first = u32(4);
    const size_t second = u32(first + 2 + 12 * size_t(u16(first)));
    bool patched = false;
    for (size_t e = 0; e < u16(second); ++e) {
        const size_t entry = second + 2 + 12 * e;
        if (u16(entry) != TIFFTAG_BITSPERSAMPLE) continue;
        const uint32_t count = 1000000;
        std::memcpy(bytes.data() + entry + 4, &count, 4);
        patched = true;
    }
    ASSERT_TRUE(patched);
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), std::streamsize(bytes.size()));
}

}  // namespace

// Whether a TIFF has a pyramid is the same whether the image is read in
// blocks (its subfiles held open as levels) or into a work copy (its
// subfiles only looked at, through the image's own handle): a damaged
// subfile does not count, the next one of its ratio does, and the damage
// is not the image's, which opens as it is.
TEST_F(RasterOpenJpegTiff, PyramidOfATiffReadInBlocksOrIntoAWorkCopy) {
    for (bool tiled : {true, false}) {
        SCOPED_TRACE(tiled ? "in blocks" : "into a work copy");
        const std::string f = File(tiled ? "blocks.tif" : "copy.tif");
        WriteTiffWithDamagedFirstSixteenth(f, tiled);
        TRaster r;
        r.LoadFromFile(f);
        EXPECT_EQ(r.FileType(), tiled ? ftTiff : ftBmp);
        EXPECT_EQ(r.FileFacts().FileType, ftTiff);
        EXPECT_TRUE(r.FileFacts().HasPyramid);
        EXPECT_EQ(r.HasPyramidLevel(0), tiled) << "levels are held only for an image read in blocks";
        EXPECT_EQ(r.Width(), 256);
        EXPECT_EQ(r.Height(), 64);
    }
}

// A zoomed point one past the level's edge still names the level's last tile.
TEST_F(RasterOpenJpegTiff, PyramidTilesAreClippedToTheLevel) {
    WriteMultiTiff(File("p.tif"), {{128, 64, 32, 1}});
    TIFF* level = TiffOpenFile(File("p.tif"), "r");
    ASSERT_NE(level, nullptr);
    int32_t tx = -1, ty = -1;
    ASSERT_TRUE(PyramidTileAt(level, 128, 64, tx, ty));
    EXPECT_EQ(tx, 96);
    EXPECT_EQ(ty, 32);
    ASSERT_TRUE(PyramidTileAt(level, 37, 20, tx, ty));
    EXPECT_EQ(tx, 32);
    EXPECT_EQ(ty, 0);
    std::vector<uint32_t> tile(32 * 32);
    EXPECT_EQ(TIFFReadRGBATile(level, uint32_t(tx), uint32_t(ty), tile.data()), 1) << TiffLastError(level);
    TIFFClose(level);
    EXPECT_FALSE(PyramidTileAt(nullptr, 0, 0, tx, ty));
}

TEST(PyramidLevels, SlotsAndUsableSubfiles) {
    EXPECT_EQ(PyramidSlotOfWidths(2048, 128), 0);
    EXPECT_EQ(PyramidSlotOfWidths(2048, 127), 0);  // 2048 div 127 = 16
    EXPECT_EQ(PyramidSlotOfWidths(2048, 130), -1);
    EXPECT_EQ(PyramidSlotOfWidths(2048, 0), -1);
    EXPECT_EQ(PyramidSlotOfWidths(2048, 4096), -1);
    // At least Width div ratio wide and Height div ratio high.
    EXPECT_TRUE(IsUsablePyramidLevel(2048, 2048, 16, true, 128, 128, 128, 128));
    EXPECT_TRUE(IsUsablePyramidLevel(2050, 2050, 16, true, 128, 128, 128, 128));
    EXPECT_FALSE(IsUsablePyramidLevel(2048, 2048, 16, true, 127, 128, 256, 256));
    EXPECT_FALSE(IsUsablePyramidLevel(2048, 2048, 16, true, 128, 100, 256, 256));
    EXPECT_FALSE(IsUsablePyramidLevel(2048, 2048, 16, false, 128, 128, 128, 128));
    EXPECT_FALSE(IsUsablePyramidLevel(2048, 2048, 16, true, 0, 0, 128, 128));
    EXPECT_FALSE(IsUsablePyramidLevel(2048, 2048, 2, true, 1024, 1024, 0, 16));
}

TEST_F(RasterOpenJpegTiff, DamagedTiffsFailToOpen) {
    TTiffSpec spec;
    spec.Width = 300;
    spec.Height = 300;
    spec.TileSize = 0;
    spec.Compression = COMPRESSION_NONE;
    WriteTiff(File("good.tif"), spec);
    const std::string good = ReadBytes(File("good.tif"));
    const TRawTiff raw = ParseRaw(good);
    auto patched = [&](uint16_t tag, uint32_t value) {
        std::string b = good;
        for (size_t i = 0; i < raw.Entries.size(); ++i)
            if (raw.Entries[i].Tag == tag) {
                const size_t at = raw.IfdOffset + 2 + 12 * i;
                b[at + 2] = 4, b[at + 3] = 0;  // LONG
                for (int k = 0; k < 4; ++k) b[at + 8 + k] = char(value >> (8 * k));
            }
        return b;
    };
    WriteBytes(File("cut.tif"), good.substr(0, good.size() / 2));
    std::string past = good;
    past[4] = char(0xF0), past[5] = char(0xFF), past[6] = char(0xFF), past[7] = 0;
    WriteBytes(File("ifd-past-end.tif"), past);
    WriteBytes(File("huge.tif"), patched(TIFFTAG_IMAGEWIDTH, 3000000));
    WriteBytes(File("zero-width.tif"), patched(TIFFTAG_IMAGEWIDTH, 0));
    WriteBytes(File("zero-height.tif"), patched(TIFFTAG_IMAGELENGTH, 0));
    WriteBytes(File("header.tif"), good.substr(0, 6));
    for (const char* name :
         {"cut.tif", "ifd-past-end.tif", "huge.tif", "zero-width.tif", "zero-height.tif", "header.tif"})
        ExpectOpenFails(File(name));
}

// The second tile's bytes are garbage, or claim more than the file holds:
// the first tile reads, the second raises.
TEST_F(RasterOpenJpegTiff, DamagedTilesFailWhenRead) {
    TTiffSpec spec;
    spec.Width = 512;
    spec.Height = 256;
    WriteTiff(File("t.tif"), spec);
    const std::string good = ReadBytes(File("t.tif"));
    const TRawTiff raw = ParseRaw(good);
    auto patchSecond = [&](uint16_t tag, uint32_t value) {
        std::string b = good;
        const size_t at = raw.Find(tag)->Value + 4;
        for (int k = 0; k < 4; ++k) b[at + k] = char(value >> (8 * k));
        return b;
    };
    WriteBytes(File("garbage.tif"), patchSecond(TIFFTAG_TILEOFFSETS, raw.IfdOffset));
    WriteBytes(File("too-long.tif"), patchSecond(TIFFTAG_TILEBYTECOUNTS, uint32_t(good.size() + 100)));
    for (const char* name : {"garbage.tif", "too-long.tif"}) {
        TRaster r;
        r.LoadFromFile(File(name));
        EXPECT_NO_THROW(r.GetPixel(10, 10)) << name;
        EXPECT_THROW(r.GetPixel(300, 10), Exception) << name;
    }
}

}  // namespace
