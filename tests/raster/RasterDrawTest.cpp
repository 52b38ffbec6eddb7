// Drawing a raster at every zoom, from every source: the picture must be
// the image scaled independently (no gaps, overlaps or shifts between the
// pieces of blocks), the view cache and the pyramid must agree with drawing
// straight from the blocks, and ground points must land on their pixels.
#include "tests/raster/JpegTestFiles.h"
#include "tests/raster/RasterDrawSupport.h"
#include "tests/raster/RasterTestBmp.h"
#include "tests/raster/RasterTestFixture.h"

#include "core/MessageTable.h"
#include "raster/Raster.h"
#include "raster/RasterDrawMessages.h"
#include "raster/RasterMessages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace drawtest;

namespace {

// How the test image is held.
enum class TSource {
    TiffCached,         // tiled TIFF, view cache made from the blocks
    TiffPyramid,        // tiled TIFF, view cache cut from the subfiles
    TiffUncached,       // tiled TIFF, straight from the blocks
    BmpBands,           // BMP in bands, height a whole number of bands: cached
    BmpUnevenBands,     // BMP in bands, a short top band: cached, cells over two bands
    BmpInMemory,        // BMP held whole
};

const char* Name(TSource s) {
    switch (s) {
        case TSource::TiffCached: return "TiffCached";
        case TSource::TiffPyramid: return "TiffPyramid";
        case TSource::TiffUncached: return "TiffUncached";
        case TSource::BmpBands: return "BmpBands";
        case TSource::BmpUnevenBands: return "BmpUnevenBands";
        case TSource::BmpInMemory: return "BmpInMemory";
    }
    return "?";
}

// Subfile tiles smaller than a cell at 1/2 (pasted together), one cell at
// 1/4, several cells at 1/8 and 1/16 (cut apart).
const std::vector<TLevel> kAllLevels = {{2, 32}, {4, 32}, {8, 32}, {16, 32}};

class RasterDraw : public rastertest::RasterFixture {
protected:
    // Opens an image of `content` held as `source` into `raster`.
    void Open(TRaster& raster, TSource source, const TContent& content) {
        switch (source) {
            case TSource::TiffCached:
            case TSource::TiffPyramid:
            case TSource::TiffUncached: {
                const std::string f = File("img.tif");
                WritePyramidTiff(f, 300, 200, 128, kAllLevels, content);
                raster.SetUsePyramid(source == TSource::TiffPyramid);
                raster.LoadFromFile(f);
                raster.SetCached(source != TSource::TiffUncached);
                return;
            }
            case TSource::BmpBands:
            case TSource::BmpUnevenBands:
            case TSource::BmpInMemory: {
                // 3000 pixels wide at 24 bits: bands of 48 rows.
                rastertest::BmpSpec spec;
                spec.Width = 3000;
                spec.Height = source == TSource::BmpUnevenBands ? 200 : 192;
                spec.Pixel = [&](int32_t x, int32_t y) {
                    const TRgb c = content(x, y);
                    return uint32_t(c.R) | uint32_t(c.G) << 8 | uint32_t(c.B) << 16;
                };
                const std::string f = File("img.bmp");
                rastertest::WriteFile(f, rastertest::MakeBmp(spec));
                raster.SetFullInMemory(source == TSource::BmpInMemory);
                raster.LoadFromFile(f);
                return;
            }
        }
    }
};

// The raster area one painter pixel shows at zoom index zi (column or row
// `zoomed` of the zoomed image) lies wholly in the image.
bool InsideImage(int64_t zoomed, int zi, int32_t size) {
    return Unzoomed(double(zoomed + 1), zi) <= size || zi >= 4;
}

class RasterDrawGeometry : public RasterDraw, public ::testing::WithParamInterface<std::tuple<TSource, int>> {};

TEST_P(RasterDrawGeometry, CheckerboardEqualsTheImageScaledIndependently) {
    const auto [source, zi] = GetParam();
    TRaster raster;
    Open(raster, source, Checker);
    raster.SetZoom(uint8_t(zi));
    EXPECT_EQ(raster.UsesViewCache(), zi < 4 && (source == TSource::TiffCached || source == TSource::TiffPyramid ||
                                                 source == TSource::BmpBands || source == TSource::BmpUnevenBands));
    EXPECT_EQ(raster.UsesPyramid(), zi < 4 && source == TSource::TiffPyramid);

    // A rectangle that starts inside a block, about 300 x 200 painter pixels.
    const double z = ZoomTable[size_t(zi)];
    TRect r{37, 21, 0, 0};
    r.Right = std::min<int32_t>(raster.Width() - 1, r.Left + int32_t(std::ceil(300 / z)) - 1);
    r.Bottom = std::min<int32_t>(raster.Height() - 1, r.Top + int32_t(std::ceil(200 / z)) - 1);
    const int x0 = 5, y0 = 7;
    const QImage image = Paint(330, 230, [&](QPainter& p) { raster.Draw(p, r, x0, y0); });

    // The drawn area: from (X, Y) to the last pixel R reaches into.
    const int64_t zl = Zoomed(r.Left, zi), zt = Zoomed(r.Top, zi);
    const int64_t right = x0 + int64_t(std::ceil((r.Right + 1) * z)) - zl;
    const int64_t bottom = y0 + int64_t(std::ceil((r.Bottom + 1) * z)) - zt;
    int wrong = 0;
    for (int v = 0; v < image.height(); ++v)
        for (int u = 0; u < image.width(); ++u) {
            const QRgb got = image.pixel(u, v);
            const bool drawn = u >= x0 && u < right && v >= y0 && v < bottom;
            if (!drawn) {
                if (got != kBackground && ++wrong < 5) ADD_FAILURE() << "drawn outside at " << u << "," << v;
                continue;
            }
            const int64_t zx = u - x0 + zl, zy = v - y0 + zt;
            if (got == kBackground) {
                if (++wrong < 5) ADD_FAILURE() << "gap at " << u << "," << v;
                continue;
            }
            // A pixel that also shows some of what lies past the image
            // mixes it in; it only has to be drawn.
            if (!InsideImage(zx, zi, raster.Width()) || !InsideImage(zy, zi, raster.Height())) continue;
            const TRgb want = Checker(int32_t(Unzoomed(double(zx), zi)), int32_t(Unzoomed(double(zy), zi)));
            if (Distance(got, want) > 2 && ++wrong < 5)
                ADD_FAILURE() << "pixel " << u << "," << v << " is " << std::hex << got << std::dec << ", wanted "
                              << want.R << "," << want.G << "," << want.B;
        }
    EXPECT_EQ(wrong, 0);
}

INSTANTIATE_TEST_SUITE_P(
    AllZooms, RasterDrawGeometry,
    ::testing::Combine(::testing::Values(TSource::TiffCached, TSource::TiffPyramid, TSource::TiffUncached,
                                         TSource::BmpBands, TSource::BmpUnevenBands,
                                         TSource::BmpInMemory),
                       ::testing::Range(0, 9)),
    [](const auto& info) {
        return std::string(Name(std::get<0>(info.param))) + "Zoom" + std::to_string(std::get<1>(info.param));
    });

// Paints the whole image at zoom index zi.
QImage PaintWhole(TRaster& raster, int zi) {
    raster.SetZoom(uint8_t(zi));
    const int w = int(Zoomed(raster.Width() + 15, zi)), h = int(Zoomed(raster.Height() + 15, zi));
    return Paint(w, h, [&](QPainter& p) {
        TRect r{0, 0, raster.Width() - 1, raster.Height() - 1};
        raster.Draw(p, r, 0, 0);
    });
}

// The largest channel difference of two paintings, over the pixels whose
// area lies wholly in a w x h image.
int MaxDifference(const QImage& a, const QImage& b, int zi, int32_t w, int32_t h) {
    int worst = 0;
    for (int v = 0; v < a.height(); ++v)
        for (int u = 0; u < a.width(); ++u)
            if (InsideImage(u, zi, w) && InsideImage(v, zi, h))
                worst = std::max(worst, Distance(a.pixel(u, v), b.pixel(u, v)));
    return worst;
}

TEST_F(RasterDraw, CachedAndPyramidPathsMatchDrawingFromTheBlocks) {
    TRaster direct, cached, pyramid;
    Open(direct, TSource::TiffUncached, Photo);
    Open(cached, TSource::TiffCached, Photo);
    Open(pyramid, TSource::TiffPyramid, Photo);
    // Zooming out step by step: each level's tiles come from the one before.
    for (int zi = 3; zi >= 0; --zi) {
        SCOPED_TRACE(zi);
        const QImage want = PaintWhole(direct, zi);
        EXPECT_LE(MaxDifference(PaintWhole(cached, zi), want, zi, 300, 200), 4);
        EXPECT_LE(MaxDifference(PaintWhole(pyramid, zi), want, zi, 300, 200), 4);
        EXPECT_TRUE(pyramid.UsesPyramid());
        EXPECT_GT(cached.ViewCache(uint8_t(zi)).TilesHeld(), 0u);
    }
    // A repaint from the cache gives the same picture.
    const QImage first = PaintWhole(cached, 1);
    EXPECT_EQ(PaintWhole(cached, 1), first);
}

// A JPEG opened at 1/16 gets every cell's reduced tile as its rows are
// decoded; the picture drawn from them is to the pixel the one drawn from
// the tiles a first draw makes from the image (the file opened at 1:1). The
// image is no whole number of cells nor of squares; grey, colour and CMYK
// rows are summed in their own ways.
TEST_F(RasterDraw, JpegOpenedAtOneSixteenthIsReducedAsItIsDecoded) {
    for (const int components : {3, 1, 4}) {
        SCOPED_TRACE(std::to_string(components) + " components");
        jpegtest::TJpegSpec spec;
        spec.Width = 1100;
        spec.Height = 1037;
        spec.Components = components;
        const std::string f = File("sheet" + std::to_string(components) + ".jpg");
        jpegtest::WriteJpeg(f, spec);
        TRaster decoded, drawn;
        decoded.SetZoom(0);
        decoded.LoadFromFile(f);
        EXPECT_EQ(decoded.ReducedImages().TilesHeld(), 3u * 3u);
        drawn.LoadFromFile(f);
        EXPECT_EQ(drawn.ReducedImages().TilesHeld(), 0u);
        EXPECT_TRUE(PaintWhole(decoded, 0) == PaintWhole(drawn, 0));
        EXPECT_EQ(decoded.ReducedImages().TilesHeld(), 3u * 3u) << "none made again";
    }
}

TEST_F(RasterDraw, PyramidDrawingNeverReadsTheFullImage) {
    TRaster raster;
    Open(raster, TSource::TiffPyramid, Checker);
    for (int zi = 0; zi < 4; ++zi) PaintWhole(raster, zi);
    for (int i = 0; i < raster.Blocks().Count(); ++i) EXPECT_FALSE(raster.Blocks().At(i).HoldsBlock);
}

// Repaints of neighbouring parts of a scrolled view join without a seam:
// every piece lies at its exact zoomed position, wherever a repaint starts.
TEST_F(RasterDraw, PartialRepaintsJoinWithoutSeams) {
    TRaster raster;
    Open(raster, TSource::TiffCached, Photo);
    for (int zi = 0; zi < 9; ++zi) {
        SCOPED_TRACE(zi);
        raster.SetZoom(uint8_t(zi));
        const double z = ZoomTable[size_t(zi)];
        // The view is scrolled by 8 painter pixels (half a pixel at 16x).
        const int scroll = 8;
        const int32_t first = int32_t(Unzoomed(scroll, zi)), last = int32_t(Unzoomed(scroll + 160, zi));
        auto paint = [&](const std::vector<std::pair<int32_t, int32_t>>& columns) {
            return Paint(160, 100, [&](QPainter& p) {
                for (const auto& [l, rr] : columns) {
                    TRect r{l, 0, std::min(rr, raster.Width() - 1), std::min<int32_t>(int32_t(100 / z), 199)};
                    raster.DrawZoomed(p, r, -scroll, 0);
                }
            });
        };
        const int32_t middle = first + (last - first) / 2 + 1;
        const QImage whole = paint({{first, last}});
        EXPECT_EQ(paint({{first, middle - 1}, {middle, last}}), whole);
        // The whole view is covered, as far as the image reaches.
        for (int u = 0; u < std::min<int64_t>(whole.width(), Zoomed(300, zi) - scroll); ++u)
            ASSERT_NE(whole.pixel(u, 0), kBackground) << u;
    }
}

TEST_F(RasterDraw, GroundPointsLandOnTheirPixelsAtEveryZoom) {
    TRaster raster;
    WritePyramidTiff(File("g.tif"), 300, 200, 64, {}, Checker, 300);
    raster.LoadFromFile(File("g.tif"));
    // Positions in the plate map's convention (pixel (c, r) covers [c, c + 1)
    // x [r, r + 1)), and ground points made from them by the forward mapping.
    const TPointsArray pixels = {{40.3, 50.7}, {299.9, 0.2}, {150.5, 199.5}, {0.25, 0.5}, {63.99, 64.0}, {95.5, 31.9}};
    SetGroundPointsAt(raster, 300, 200, pixels, {500000.0, 6000000.0, 0.5, 0.1, -0.08, 0.6});
    TPointsArray got;
    ASSERT_TRUE(raster.GetGroundPointsInPixels(got));
    ASSERT_EQ(got.size(), pixels.size());
    // Handed out with a pixel's centre at whole numbers.
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_NEAR(got[i].X, pixels[i].X - 0.5, 1e-6);
        EXPECT_NEAR(got[i].Y, pixels[i].Y - 0.5, 1e-6);
    }
    // Each point, drawn where the view puts it, shows its own pixel.
    for (int zi = 0; zi < 9; ++zi) {
        raster.SetZoom(uint8_t(zi));
        for (const TFloatPoint& centre : got) {
            // Where the painted image has the point (its pixel's corner at
            // whole numbers).
            const TFloatPoint p{centre.X + 0.5, centre.Y + 0.5};
            SCOPED_TRACE(std::to_string(zi) + ": " + std::to_string(p.X) + "," + std::to_string(p.Y));
            // A 64 x 64 view with the point in its middle.
            const int64_t ox = 32 - Zoomed(p.X, zi), oy = 32 - Zoomed(p.Y, zi);
            TRect r{int32_t(std::max<int64_t>(0, Unzoomed(double(-ox), zi))),
                    int32_t(std::max<int64_t>(0, Unzoomed(double(-oy), zi))),
                    int32_t(Unzoomed(double(64 - ox), zi)), int32_t(Unzoomed(double(64 - oy), zi))};
            const QImage image = Paint(64, 64, [&](QPainter& painter) {
                raster.DrawZoomed(painter, r, int32_t(ox), int32_t(oy));
            });
            const QRgb at = image.pixel(32, 32);
            EXPECT_LE(Distance(at, Checker(int32_t(p.X), int32_t(p.Y))), 2);
        }
    }
}

TEST_F(RasterDraw, NoGroundPointsWithoutAnInvertibleOrientationOrAResolution) {
    TRaster raster;
    WritePyramidTiff(File("g.tif"), 64, 64, 64, {}, Checker);
    raster.LoadFromFile(File("g.tif"));
    TPointsArray points = {{1, 2}};
    EXPECT_FALSE(raster.GetGroundPointsInPixels(points));
    EXPECT_TRUE(points.empty());
    raster.SetOrientation({1, 2, 2.0, 4.0, 1.0, 2.0}, {{5, 6}});  // A11 A22 - A12 A21 = 0
    points = {{1, 2}};
    EXPECT_FALSE(raster.GetGroundPointsInPixels(points));
    EXPECT_TRUE(points.empty());
    // A BMP without resolution (0 pixels per metre) cannot place them either.
    rastertest::BmpSpec spec;
    spec.Width = 40;
    spec.Height = 30;
    rastertest::WriteFile(File("r0.bmp"), rastertest::MakeBmp(spec));
    TRaster bmp;
    bmp.LoadFromFile(File("r0.bmp"));
    ASSERT_EQ(bmp.XResolution(), 0.0f);
    bmp.SetOrientation({1, 2, 0.5, 0.0, 0.0, 0.5}, {{5, 6}});
    points = {{1, 2}};
    EXPECT_FALSE(bmp.GetGroundPointsInPixels(points));
    EXPECT_TRUE(points.empty());
}

TEST_F(RasterDraw, RectangleIsLimitedToTheImage) {
    TRaster raster;
    Open(raster, TSource::TiffCached, Checker);
    TRect r{-50, -50, 10, 10};
    const QImage image = Paint(40, 40, [&](QPainter& p) { raster.Draw(p, r, 3, 4); });
    EXPECT_EQ(r, (TRect{0, 0, 10, 10}));
    EXPECT_EQ(image.pixel(3, 4) & 0xFFFFFF, uint32_t(Checker(0, 0).R << 16 | Checker(0, 0).G << 8 | Checker(0, 0).B));
    EXPECT_EQ(image.pixel(13, 14), image.pixel(3, 4));
    EXPECT_EQ(image.pixel(14, 15), kBackground);
    // Wholly outside: nothing.
    TRect outside{400, 0, 500, 10};
    const QImage none = Paint(20, 20, [&](QPainter& p) { raster.Draw(p, outside, 0, 0); });
    EXPECT_EQ(none.pixel(0, 0), kBackground);
}

// A rectangle of one column or row is not empty: its pixels are inclusive.
TEST_F(RasterDraw, SingleColumnIsDrawn) {
    TRaster raster;
    Open(raster, TSource::TiffCached, Checker);
    TRect r{40, 0, 40, 9};
    const QImage image = Paint(4, 12, [&](QPainter& p) { raster.Draw(p, r, 1, 1); });
    EXPECT_NE(image.pixel(1, 1), kBackground);
    EXPECT_NE(image.pixel(1, 10), kBackground);
    EXPECT_EQ(image.pixel(2, 1), kBackground);
}

// A piece is copied from its tile only as far as the tile reaches.
TEST_F(RasterDraw, CachedTileIsNeverReadPastItsEdge) {
    TRaster raster;
    Open(raster, TSource::TiffCached, Checker);
    PaintWhole(raster, 3);
    TDIB* tile = raster.FindViewTile(3, TRect{0, 0, 127, 127});
    ASSERT_NE(tile, nullptr);
    ASSERT_EQ(tile->Width(), 64);
    tile->SetSize(40, 30, 24);  // black, and smaller than the cell's 64 x 64
    const QImage image = PaintWhole(raster, 3);
    EXPECT_EQ(image.pixel(39, 29) & 0xFFFFFF, 0u);
    EXPECT_EQ(image.pixel(63, 63) & 0xFFFFFF, 0u);
    EXPECT_LE(Distance(image.pixel(64, 10), Checker(128, 20)), 2);
    EXPECT_LE(Distance(image.pixel(10, 64), Checker(20, 128)), 2);
}

// Crops a banded BMP to a work copy whose height is whole bands.
void CropToBandedWorkCopy(TRaster& raster) {
    TRect crop{0, 0, 2999, 127};
    raster.Crop(crop, false);
}

// Writes garbage over the first 16 bytes of the first subfile's tile that
// holds subfile pixel (X, Y); false when the file has no such tile.
bool DamageSubfileTile(const std::string& path, uint32_t x, uint32_t y) {
    TIFF* tif = TIFFOpen(path.c_str(), "r");
    if (!tif) return false;
    uint64_t offset = 0;
    if (TIFFSetDirectory(tif, 1)) offset = TIFFGetStrileOffset(tif, TIFFComputeTile(tif, x, y, 0, 0));
    TIFFClose(tif);
    std::string bytes = rastertest::ReadFile(path);
    if (offset == 0 || offset + 16 >= bytes.size()) return false;
    for (size_t i = 0; i < 16; ++i) bytes[offset + i] = char(0xFF);
    rastertest::WriteFile(path, bytes);
    return true;
}

TEST_F(RasterDraw, ZoomIndexBeyondTheTableIsRefused) {
    TRaster raster;
    Open(raster, TSource::TiffCached, Checker);
    raster.SetZoom(9);
    TRect r{0, 0, 10, 10};
    QImage image(4, 4, QImage::Format_RGB32);
    QPainter p(&image);
    EXPECT_EQ(rastertest::MessageOf([&] { raster.Draw(p, r, 0, 0); }), MessageText(msgInternalError));
}

// An image operation empties the cache's arrays; drawing sizes them again
// instead of failing.
TEST_F(RasterDraw, DrawsAtReducingZoomAfterACrop) {
    TRaster raster;
    raster.SetReadOnly(false);
    Open(raster, TSource::BmpBands, Checker);
    CropToBandedWorkCopy(raster);
    raster.SetZoom(2);
    ASSERT_TRUE(raster.UsesViewCache()) << raster.RowsPerBlock() << " rows a band";
    const QImage image = PaintWhole(raster, 2);
    EXPECT_LE(Distance(image.pixel(10, 10), Checker(40, 40)), 2);
}

TEST_F(RasterDraw, UnreadablePyramidTileIsReported) {
    const std::string f = File("bad.tif");
    WritePyramidTiff(f, 300, 200, 64, {{16, 32, COMPRESSION_ADOBE_DEFLATE}}, Checker);
    // Garbage over the compressed data of the subfile's only tile.
    ASSERT_TRUE(DamageSubfileTile(f, 0, 0));
    TRaster raster;
    raster.LoadFromFile(f);
    ASSERT_TRUE(raster.HasPyramid());
    raster.SetZoom(0);
    TRect r{0, 0, 299, 199};
    QImage image(40, 40, QImage::Format_RGB32);
    QPainter p(&image);
    EXPECT_EQ(rastertest::MessageOf([&] { raster.Draw(p, r, 0, 0); }), MessageText(msgPyramidReadError));
}

// A cell pasted together from several subfile tiles, one of them unreadable,
// is not kept half made: every draw reports the damage.
TEST_F(RasterDraw, HalfPastedPyramidTileIsNotKept) {
    const std::string f = File("bad.tif");
    // At 1/2 a 128-pixel cell is 64 x 64, pasted from four 32-pixel subfile tiles.
    WritePyramidTiff(f, 300, 200, 128, {{2, 32, COMPRESSION_ADOBE_DEFLATE}}, Checker);
    ASSERT_TRUE(DamageSubfileTile(f, 32, 0));  // the cell's second piece
    TRaster raster;
    raster.LoadFromFile(f);
    raster.SetZoom(3);
    ASSERT_TRUE(raster.UsesPyramid());
    QImage image(160, 100, QImage::Format_RGB32);
    QPainter p(&image);
    for (int attempt = 0; attempt < 2; ++attempt) {
        SCOPED_TRACE(attempt);
        TRect r{0, 0, 299, 199};
        EXPECT_EQ(rastertest::MessageOf([&] { raster.Draw(p, r, 0, 0); }), MessageText(msgPyramidReadError));
        EXPECT_EQ(raster.FindViewTile(3, TRect{0, 0, 127, 127}), nullptr);
    }
}

// Marking pixels on a work copy or an image held whole (as the frame search
// marks its corners) shows at once: the cached tiles of the changed cell,
// or the reduced tiles of the whole image, are dropped.
TEST_F(RasterDraw, ChangedPixelsShowThroughTheCache) {
    for (TSource source : {TSource::BmpBands, TSource::BmpUnevenBands, TSource::BmpInMemory}) {
        SCOPED_TRACE(Name(source));
        TRaster raster;
        raster.SetReadOnly(false);
        Open(raster, source, Checker);
        if (source == TSource::BmpBands) CropToBandedWorkCopy(raster);
        // Rows 48 .. 51 lie in two bands of the uneven image.
        const QRgb before = PaintWhole(raster, 2).pixel(10, 12);
        ASSERT_GT(raster.ViewCache(2).TilesHeld() + size_t(raster.ReducedImages().BytesHeld()), 0u);
        for (int32_t y = 48; y < 52; ++y)
            for (int32_t x = 40; x < 44; ++x) raster.SetPixel(x, y, 0x0000FF);  // red
        const QRgb after = PaintWhole(raster, 2).pixel(10, 12);
        EXPECT_NE(after, before);
        EXPECT_EQ(qRed(after), 255);
        EXPECT_EQ(qGreen(after), 0);
        EXPECT_EQ(qBlue(after), 0);
    }
}

// A zoom once drawn is drawn again from its tiles, whatever the BMP's
// height: no band is read again (the block cache, which loads a missing
// band into its oldest record, keeps its order).
TEST_F(RasterDraw, VisitedZoomIsRedrawnWithoutReadingTheFile) {
    rastertest::BmpSpec spec;
    spec.Width = 3000;  // bands of 48 rows at 24 bits
    spec.Height = 1000;  // 20 whole bands and a top band of 40 rows
    spec.Pixel = [](int32_t x, int32_t y) {
        const TRgb c = Photo(x, y);
        return uint32_t(c.R) | uint32_t(c.G) << 8 | uint32_t(c.B) << 16;
    };
    rastertest::WriteFile(File("tall.bmp"), rastertest::MakeBmp(spec));
    TRaster raster;
    raster.LoadFromFile(File("tall.bmp"));
    ASSERT_NE(raster.Height() % raster.RowsPerBlock(), 0);
    const auto blocksHeld = [&raster] {
        std::vector<TRect> held;
        for (int i = 0; i < raster.Blocks().Count(); ++i) held.push_back(raster.Blocks().At(i).Rect);
        return held;
    };
    for (int zi = 3; zi >= 0; --zi) {
        SCOPED_TRACE(zi);
        const QImage first = PaintWhole(raster, zi);
        raster.GetPixel(0, 0);  // the top band, loaded last
        const std::vector<TRect> before = blocksHeld();
        EXPECT_EQ(PaintWhole(raster, zi), first);
        EXPECT_EQ(blocksHeld(), before);
    }
}

}  // namespace
