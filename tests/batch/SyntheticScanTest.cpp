// The synthetic scans the frame tests rely on: sheet corners from the
// nomenclature, true corners where the frame is drawn, files an independent
// decoder reads back with their resolution.
#include "core/Helpers.h"
#include "platform/ProgramDir.h"
#include "tests/support/TempDir.h"
#include "tools/FrameTemplateMaker.h"
#include "tools/MemoryGrayImage.h"
#include "tools/ScanWriters.h"
#include "tools/SheetCorners.h"
#include "tools/SyntheticScan.h"

#include <QImage>
#include <gtest/gtest.h>
#include <tiffio.h>

#include <cmath>
#include <vector>

TEST(SyntheticScan, SheetCornersComeFromTheNomenclature) {
    TPointsArray corners;
    double scale = 0;
    ASSERT_TRUE(SheetGroundCorners("M-34-37", corners, scale));
    EXPECT_EQ(scale, 100000);
    const TPointsArray expected = TSyntheticScanOptions{}.GroundCorners;  // the M-34-37 table
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(corners[i].X, expected[i].X, 0.001) << i;
        EXPECT_NEAR(corners[i].Y, expected[i].Y, 0.001) << i;
    }
    ASSERT_TRUE(SheetGroundCorners("M-34-37-Б", corners, scale));
    EXPECT_EQ(scale, 50000);
    EXPECT_FALSE(SheetGroundCorners("M-34-145", corners, scale));
}

TEST(SyntheticScan, TrueCornersLieOnTheInnerFrameLine) {
    TSyntheticScanOptions o;
    o.Scale = 250000;
    o.Dpi = 150;
    o.SkewDegrees = 2;
    o.NoiseSigma = 0;
    o.MapFeatures = o.Grid = false;
    const TSyntheticScan scan(o);
    TMemoryGrayImage image(scan.Render(), o.Dpi);
    // Along each side, the middle between two corners is ink; 2 mm inside
    // the frame it is paper.
    for (int i = 0; i < 4; ++i) {
        const TFloatPoint a = scan.TrueCorners()[i], b = scan.TrueCorners()[(i + 1) % 4];
        const double mx = (a.X + b.X) / 2, my = (a.Y + b.Y) / 2;
        EXPECT_LT(image.GetGray(static_cast<int>(std::lround(mx)), static_cast<int>(std::lround(my))), 120) << i;
        const TFloatPoint c = scan.TrueCorners()[(i + 2) % 4];
        const double toward = MmToPixels(2.0, o.Dpi) / std::hypot(c.X - mx, c.Y - my);
        EXPECT_GT(image.GetGray(static_cast<int>(std::lround(mx + (c.X - mx) * toward)),
                                static_cast<int>(std::lround(my + (c.Y - my) * toward))),
                  200)
            << i;
    }
}

TEST(SyntheticScan, FilesDecodeWithTheirResolution) {
    TSyntheticScanOptions o;
    o.Scale = 2000000;
    o.Dpi = 150;
    const QImage picture = TSyntheticScan(o).Render();
    TempDir dir;
    for (const char* name : {"s.bmp", "s.jpg"}) {
        for (double dpi : {150.0, 0.0}) {
            TScanFileOptions f;
            f.Dpi = dpi;
            WriteScanFile(picture, dir.File(name), f);
            const QImage back(QString::fromStdString(dir.File(name)));  // Qt as the decoder
            ASSERT_FALSE(back.isNull()) << name;
            EXPECT_EQ(back.size(), picture.size()) << name;
            if (dpi > 0) {
                EXPECT_NEAR(back.dotsPerMeterX() * kMmPerInch / 1000.0, 150.0, 0.2) << name;
            }
        }
        if (std::string(name) == "s.bmp") {
            EXPECT_EQ(QImage(QString::fromStdString(dir.File(name))).pixel(17, 23), picture.pixel(17, 23));
        }
    }
    for (TTiffLayout layout : {TTiffLayout::Tiles, TTiffLayout::Strips}) {
        TScanFileOptions f;
        f.Dpi = 150;
        f.TiffLayout = layout;
        WriteScanFile(picture, dir.File("s.tif"), f);
        TIFF* tif = TIFFOpen(dir.File("s.tif").c_str(), "r");  // libtiff as the decoder
        ASSERT_NE(tif, nullptr);
        uint32_t w = 0, h = 0;
        float xres = 0;
        TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &w);
        TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &h);
        TIFFGetField(tif, TIFFTAG_XRESOLUTION, &xres);
        EXPECT_EQ(TIFFIsTiled(tif) != 0, layout == TTiffLayout::Tiles);
        std::vector<uint32_t> rgba(static_cast<size_t>(w) * h);
        ASSERT_TRUE(TIFFReadRGBAImageOriented(tif, w, h, rgba.data(), ORIENTATION_TOPLEFT, 0));
        TIFFClose(tif);
        EXPECT_EQ(static_cast<int>(w), picture.width());
        EXPECT_EQ(static_cast<int>(h), picture.height());
        EXPECT_EQ(xres, 150.0f);
        const uint32_t p = rgba[23 * static_cast<size_t>(w) + 17];
        const QRgb q = picture.pixel(17, 23);
        EXPECT_EQ(TIFFGetR(p), static_cast<uint32_t>(qRed(q)));
        EXPECT_EQ(TIFFGetB(p), static_cast<uint32_t>(qBlue(q)));
    }
    EXPECT_THROW(WriteScanFile(picture, dir.File("s.gif"), TScanFileOptions{}), std::runtime_error);
}

TEST(SyntheticScan, ShippedTemplatesPassTheirCheckOnSmallSheets) {
    TTemplateRecipe recipe;
    recipe.Dpis = {150};
    recipe.Skews = {-3, 1.5};
    recipe.Shifts = {0.3};
    recipe.Seeds = {11};
    TFrameTemplates templates;
    LoadFrameTemplates(templates, ProgramDirectory() + kFrameTemplatesFileName);
    const TTemplateCheck check = CheckFrameTemplates(templates, recipe);
    EXPECT_GT(check.Frame.size(), 100u);
    EXPECT_GT(check.Text.size(), 100u);
    EXPECT_GT(check.Grid.size(), 50u);
    EXPECT_GT(check.ScannerEdge.size(), 50u);
    EXPECT_TRUE(check.Passed()) << check.Summary(true);
}
