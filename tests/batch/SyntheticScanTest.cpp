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

#include <algorithm>
#include <cmath>
#include <vector>

// SheetGroundCorners turns a nomenclature into four ground corners and a map scale. The default
// options' GroundCorners serve as the reference table here, matched within 0.001. A deeper
// nomenclature gives a larger scale (50000), and M-34-145 is rejected.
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

// The clean look and the absence of map features and grid leave the frame lines as the only ink
// near the sides.
TEST(SyntheticScan, TrueCornersLieOnTheInnerFrameLine) {
    TSyntheticScanOptions o;
    o.Scale = 250000;
    o.Dpi = 150;
    o.SkewDegrees = 2;
    o.Look = TScanLook::Clean();
    o.MapFeatures = o.Grid = false;
    const TSyntheticScan scan(o);
    TMemoryGrayImage image(scan.Render(), o.Dpi);
    // Along each side, the middle between two corners is ink (a line of 0.1
    // to 0.2 mm, one pixel or less: the darkest of the pixels around); 2 mm
    // inside the frame it is paper.
    for (int i = 0; i < 4; ++i) {
        // Corners i and (i + 1) % 4 are adjacent, so their midpoint lies on one side of the frame.
        const TFloatPoint a = scan.TrueCorners()[i], b = scan.TrueCorners()[(i + 1) % 4];
        const double mx = (a.X + b.X) / 2, my = (a.Y + b.Y) / 2;
        // The darkest value in a 3×3 neighbourhood is taken because a line a pixel wide or less
        // may miss the pixel the rounded midpoint names.
        int darkest = 255;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                darkest = std::min(darkest, image.GetGray(static_cast<int>(std::lround(mx)) + dx,
                                                          static_cast<int>(std::lround(my)) + dy));
        EXPECT_LT(darkest, 150) << i;
        // Corner (i + 2) % 4 is not on this side, so stepping from the midpoint toward it leads
        // into the frame.
        const TFloatPoint c = scan.TrueCorners()[(i + 2) % 4];
        // toward is the fraction of the distance to c that equals 2 mm in pixels. For example, 12
        // px over a distance of 600 px gives 0.02, so the probe lands 12 px inside.
        const double toward = MmToPixels(2.0, o.Dpi) / std::hypot(c.X - mx, c.Y - my);
        EXPECT_GT(image.GetGray(static_cast<int>(std::lround(mx + (c.X - mx) * toward)),
                                static_cast<int>(std::lround(my + (c.Y - my) * toward))),
                  200)
            << i;
        // In the plate map's convention the same corners lie half a pixel
        // further right and down.
        EXPECT_EQ(scan.TrueCornersPlate()[i].X, a.X + 0.5);
        // The comparison is exact: the plate corners are the same values shifted by exactly 0.5.
        EXPECT_EQ(scan.TrueCornersPlate()[i].Y, a.Y + 0.5);
    }
}

// Across the middle of the left side of a clean sheet, from the paper
// outside inward: the outer line (its outer edge OuterDistance from the
// inner line's centre, OuterLineWidth thick), the minute frame's two lines
// MinuteBand apart, and the inner line, as the style of the seed says.
TEST(SyntheticScan, FrameIsDrawnAsItsStyleSays) {
    // The two seeds give different frame styles, so the check covers more than one layout.
    for (uint32_t seed : {3u, 4u}) {
        TSyntheticScanOptions o;
        o.Dpi = 300;
        o.Seed = seed;
        o.Look = TScanLook::Clean();
        o.Grid = o.MapFeatures = o.MarginText = false;
        const TSyntheticScan scan(o);
        const TSheetStyle& st = scan.Style();
        // px is the number of pixels per millimetre at this resolution; every style distance below
        // is in millimetres.
        const double px = MmToPixels(1.0, o.Dpi);
        const TFloatPoint nw = scan.TrueCorners()[0], sw = scan.TrueCorners()[3];
        const int y = static_cast<int>(std::lround((nw.Y + sw.Y) / 2));
        const double innerX = (nw.X + sw.X) / 2;
        // Only one row is rendered: the row through the middle of the left side.
        const QImage row = scan.Render(QRect(0, y, scan.Width(), 1));
        std::vector<std::pair<int, int>> runs;  // dark runs: first and last column
        // Columns are scanned up to 5 past the inner line. A dark column (grey below 128) extends
        // the last run if that run ended at x − 1; otherwise it starts a new run.
        for (int x = 0; x < static_cast<int>(innerX) + 5; ++x) {
            const bool dark = qGray(row.pixel(x, 0)) < 128;
            if (dark && (runs.empty() || runs.back().second != x - 1)) runs.push_back({x, x});
            else if (dark) runs.back().second = x;
        }
        ASSERT_GE(runs.size(), 3u) << seed;  // outer line, minute frame (one or two runs), inner line
        // The first run's left edge is the outer line's outer edge, OuterDistance mm left of the
        // inner line's centre, within 1.5 px.
        EXPECT_NEAR(innerX - runs.front().first, st.OuterDistance * px, 1.5) << seed;
        EXPECT_NEAR(runs.front().second - runs.front().first + 1, st.OuterLineWidth * px, 1.5) << seed;
        // The last run is the inner line; its centre must lie within 1 px of innerX.
        EXPECT_NEAR((runs.back().first + runs.back().second) / 2.0, innerX, 1.0) << seed;
        // The minute frame starts one MinuteGap inside the outer line's inner edge. For example,
        // with 10.5, 1.0 and 0.8 mm it lies 8.7 mm, that is 8.7 · px pixels, left of the inner
        // line.
        const double minuteOuter = innerX - (st.OuterDistance - st.OuterLineWidth - st.MinuteGap) * px;
        EXPECT_NEAR(runs[1].first, minuteOuter, 2.0) << seed;
    }
}

// Forty seeds are drawn. Every style must stay within its bounds for each seed, and each field
// checked afterwards must take more than one value across them.
TEST(SyntheticScan, EveryValueOfTheStyleAndTheLookVariesBySeed) {
    std::vector<TSheetStyle> styles;
    std::vector<TScanLook> looks;
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        styles.push_back(TSheetStyle::FromSeed(seed));
        looks.push_back(TScanLook::FromSeed(seed));
        const TSheetStyle& s = styles.back();
        EXPECT_GE(s.InnerLineWidth, 0.1);
        EXPECT_LE(s.InnerLineWidth, 0.2);
        EXPECT_GE(s.OuterLineWidth, 0.8);
        EXPECT_LE(s.OuterLineWidth, 1.2);
        EXPECT_GE(s.OuterDistance, 10.0);
        EXPECT_LE(s.OuterDistance, 11.0);
        EXPECT_GE(s.MinuteGap, 0.5);
        EXPECT_LE(s.MinuteGap, 1.2);
        EXPECT_GE(s.MarginTextGap, 1.5);
        EXPECT_GE(s.MarginBottom, 35);
        EXPECT_LE(s.MarginBottom, 50);
    }
    // varies is true when any element's field differs from the first element's, that is, from seed
    // 1.
    auto varies = [](auto field, const auto& v) {
        return std::any_of(v.begin(), v.end(), [&](const auto& x) { return field(x) != field(v.front()); });
    };
    EXPECT_TRUE(varies([](const TSheetStyle& s) { return s.InnerLineWidth; }, styles));
    EXPECT_TRUE(varies([](const TSheetStyle& s) { return s.MinuteBand; }, styles));
    EXPECT_TRUE(varies([](const TSheetStyle& s) { return s.MarginLeft; }, styles));
    EXPECT_TRUE(varies([](const TScanLook& k) { return k.Colour; }, looks));
    EXPECT_TRUE(varies([](const TScanLook& k) { return k.BedEdges; }, looks));
    EXPECT_TRUE(varies([](const TScanLook& k) { return k.BlurSigma; }, looks));
    EXPECT_TRUE(varies([](const TScanLook& k) { return k.Paper.blue(); }, looks));
}

TEST(SyntheticScan, FilesDecodeWithTheirResolution) {
    TSyntheticScanOptions o;
    o.Scale = 2000000;
    o.Dpi = 150;
    const QImage picture = TSyntheticScan(o).Render();
    TempDir dir;
    for (const char* name : {"s.bmp", "s.jpg"}) {
        // A resolution of 0 writes the file without one; only the size is then checked.
        for (double dpi : {150.0, 0.0}) {
            TScanFileOptions f;
            f.Dpi = dpi;
            WriteScanFile(picture, dir.File(name), f);
            const QImage back(QString::fromStdString(dir.File(name)));  // Qt as the decoder
            ASSERT_FALSE(back.isNull()) << name;
            EXPECT_EQ(back.size(), picture.size()) << name;
            if (dpi > 0) {
                // Dots per metre times kMmPerInch / 1000 gives dots per inch; for example, 5906 ×
                // 25.4 / 1000 ≈ 150.01. The tolerance allows for dots per metre being stored as a
                // whole number.
                EXPECT_NEAR(back.dotsPerMeterX() * kMmPerInch / 1000.0, 150.0, 0.2) << name;
            }
        }
        // Only the BMP must reproduce the pixel exactly; the JPEG is lossy.
        if (std::string(name) == "s.bmp") {
            EXPECT_EQ(QImage(QString::fromStdString(dir.File(name))).pixel(17, 23), picture.pixel(17, 23));
        }
    }
    // The TIFF is written both tiled and in strips, and each layout must be reported as written.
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
        // Reading oriented top-left puts row 23, column 17 at index 23 · w + 17 in the RGBA
        // buffer.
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
    // An extension with no writer throws std::runtime_error rather than writing anything.
    EXPECT_THROW(WriteScanFile(picture, dir.File("s.gif"), TScanFileOptions{}), std::runtime_error);
}

TEST(SyntheticScan, GreyFilesHoldTheBrightnessInEightBits) {
    TSyntheticScanOptions o;
    o.Scale = 2000000;
    o.Dpi = 150;
    const QImage picture = TSyntheticScan(o).Render();
    const QRgb c = picture.pixel(17, 23);
    // The expected grey value uses the 0.299, 0.587 and 0.114 weights in integer thousandths;
    // integer division truncates.
    const int luma = (qRed(c) * 299 + qGreen(c) * 587 + qBlue(c) * 114) / 1000;
    TempDir dir;
    TScanFileOptions f;
    f.Dpi = 150;
    f.Grey = true;
    for (const char* name : {"g.bmp", "g.jpg"}) {
        WriteScanFile(picture, dir.File(name), f);
        const QImage back(QString::fromStdString(dir.File(name)));  // Qt as the decoder
        ASSERT_FALSE(back.isNull()) << name;
        EXPECT_EQ(back.depth(), 8) << name;
        EXPECT_EQ(back.size(), picture.size()) << name;
        // BMP must hold the value exactly; JPEG compression may move it by up to 12.
        EXPECT_NEAR(qGray(back.pixel(17, 23)), luma, std::string(name) == "g.bmp" ? 0 : 12) << name;
    }
    WriteScanFile(picture, dir.File("g.tif"), f);
    TIFF* tif = TIFFOpen(dir.File("g.tif").c_str(), "r");  // libtiff as the decoder
    ASSERT_NE(tif, nullptr);
    uint16_t samples = 0, photometric = 0;
    TIFFGetField(tif, TIFFTAG_SAMPLESPERPIXEL, &samples);
    TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &photometric);
    // One sample per pixel, with zero as black, means the TIFF stores brightness alone rather than
    // colour.
    EXPECT_EQ(samples, 1);
    EXPECT_EQ(photometric, PHOTOMETRIC_MINISBLACK);
    const auto w = static_cast<uint32_t>(picture.width()), h = static_cast<uint32_t>(picture.height());
    std::vector<uint32_t> rgba(static_cast<size_t>(w) * h);
    ASSERT_TRUE(TIFFReadRGBAImageOriented(tif, w, h, rgba.data(), ORIENTATION_TOPLEFT, 0));
    TIFFClose(tif);
    // libtiff expands the grey sample into all three channels, so red alone must equal the luma.
    EXPECT_EQ(TIFFGetR(rgba[23 * static_cast<size_t>(w) + 17]), static_cast<uint32_t>(luma));
}

// The templates shipped in the program directory are checked against two sheets under the recipe.
// Each of the frame, text and grid groups must yield enough entries, and the check must pass; on
// failure the full summary is printed.
TEST(SyntheticScan, ShippedTemplatesPassTheirCheckOnTwoSheets) {
    TTemplateRecipe recipe;
    recipe.Sheets = {{"M-34-37", 150, -3, 11}, {"X-28-45", 160, 1.5, 12}};
    recipe.LinesPerSide = 30;
    TFrameTemplates templates;
    LoadFrameTemplates(templates, ProgramDirectory() + kFrameTemplatesFileName);
    const TTemplateCheck check = CheckFrameTemplates(templates, recipe);
    EXPECT_GT(check.Frame.size(), 100u);
    EXPECT_GT(check.Text.size(), 100u);
    EXPECT_GT(check.Grid.size(), 50u);
    EXPECT_TRUE(check.Passed()) << check.Summary(true);
}
