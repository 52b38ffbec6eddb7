// The zoom table, SetZoom and SetCached, the view cache's grid and cells,
// which drawing path a raster takes, and the memory bound of the cache.
#include "tests/raster/RasterDrawSupport.h"
#include "tests/raster/RasterTestBmp.h"
#include "tests/raster/RasterTestFixture.h"

#include "raster/jpeg/JpegCodec.h"
#include "raster/Raster.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

using namespace drawtest;

namespace {

TEST(ZoomTable, NinePowersOfTwoAroundOneToOne) {
    const float want[9] = {1.0f / 16, 1.0f / 8, 1.0f / 4, 1.0f / 2, 1, 2, 4, 8, 16};
    for (size_t i = 0; i < 9; ++i) EXPECT_EQ(ZoomTable[i], want[i]);
    EXPECT_EQ(ZoomTable[kZoomIndex1To1], 1.0f);
}

TEST(ZoomTable, ExactFloorAndCeilOfZoomedPositions) {
    struct TCase {
        int64_t V;
        uint8_t Zoom;
        int64_t Floor, Ceil;
    };
    const TCase cases[] = {{37, 0, 2, 3},  {32, 0, 2, 2},   {5, 2, 1, 2},     {-1, 0, -1, 0},
                           {-17, 0, -2, -1}, {37, 4, 37, 37}, {37, 8, 592, 592}, {0, 3, 0, 0}};
    for (const TCase& c : cases) {
        EXPECT_EQ(ZoomFloor(c.V, c.Zoom), c.Floor) << c.V << " " << int(c.Zoom);
        EXPECT_EQ(ZoomCeil(c.V, c.Zoom), c.Ceil) << c.V << " " << int(c.Zoom);
    }
}

class RasterZoom : public rastertest::RasterFixture {
protected:
    std::string Bmp(const std::string& name, int32_t w, int32_t h) {
        rastertest::BmpSpec spec;
        spec.Width = w;
        spec.Height = h;
        const std::string f = File(name);
        rastertest::WriteZeroBmp(f, spec);
        return f;
    }
};

TEST_F(RasterZoom, SetZoomFiresEvenForTheSameIndex) {
    TRaster raster;
    std::vector<int> seen;
    raster.OnZoomChange = [&](TRaster& sender, uint8_t index) {
        EXPECT_EQ(&sender, &raster);
        seen.push_back(index);
    };
    EXPECT_EQ(raster.ZoomIndex(), 4);
    raster.SetZoom(4);
    raster.SetZoom(0);
    raster.SetZoom(12);  // stored as given; drawing refuses it
    EXPECT_EQ(seen, (std::vector<int>{4, 0, 12}));
    EXPECT_EQ(raster.ZoomIndex(), 12);
    // The zoom survives closing the image.
    raster.Close();
    EXPECT_EQ(raster.ZoomIndex(), 12);
}

TEST_F(RasterZoom, BmpUsesTheCacheWhateverItsHeight) {
    // 2000 x 3000 at 24 bits would have bands of 96 rows; lower images of
    // the same width have the same bands.
    TRaster uneven, even;
    uneven.LoadFromFile(Bmp("uneven.bmp", 2000, 120));  // 120 mod 96 = 24
    even.LoadFromFile(Bmp("even.bmp", 2000, 192));      // two bands
    ASSERT_EQ(even.RowsPerBlock(), 96);
    for (TRaster* r : {&uneven, &even}) {
        int32_t cw = 0, ch = 0;
        ASSERT_TRUE(r->GetBlockGrid(cw, ch));
        EXPECT_EQ(cw, 2000);
        EXPECT_EQ(ch, 96);
        for (uint8_t zi = 0; zi < 9; ++zi) {
            r->SetZoom(zi);
            EXPECT_EQ(r->UsesViewCache(), zi < 4) << int(zi);
            EXPECT_FALSE(r->UsesPyramid());
        }
        EXPECT_EQ(r->ViewCache(0).Cells(), 2u);
        // Cells count from the top: rows 0..95 are cell 0.
        EXPECT_EQ(r->BlockIndex(0, 0), 0);
        EXPECT_EQ(r->BlockIndex(1999, 95), 0);
        EXPECT_EQ(r->BlockIndex(5, 96), 1);
        EXPECT_EQ(r->BlockIndex(2000, 0), -1);
        EXPECT_EQ(r->BlockIndex(-1, 0), -1);
        EXPECT_EQ(r->ViewCellRectAt({5, 100}), (TRect{0, 96, 1999, 191}));
    }
    EXPECT_EQ(even.BlockIndex(0, 192), -1);
    EXPECT_EQ(uneven.BlockIndex(0, 120), -1);
    // The bands of the uneven image count from its bottom row: its cells
    // are not its bands.
    EXPECT_EQ(uneven.BlockRectAt({5, 100}), (TRect{0, 24, 1999, 119}));
    EXPECT_EQ(even.BlockRectAt({5, 100}), (TRect{0, 96, 1999, 191}));
}

TEST_F(RasterZoom, SetCachedEmptiesAndResizesTheCache) {
    TRaster raster;
    WritePyramidTiff(File("t.tif"), 300, 200, 64, {}, Checker);
    raster.LoadFromFile(File("t.tif"));
    EXPECT_EQ(raster.ViewCache(3).Cells(), 5u * 4u);
    raster.SetZoom(3);
    QImage image = Paint(160, 100, [&](QPainter& p) {
        TRect r{0, 0, 299, 199};
        raster.Draw(p, r, 0, 0);
    });
    EXPECT_EQ(raster.ViewCache(3).TilesHeld(), 20u);
    EXPECT_NE(raster.FindViewTile(3, TRect{64, 128, 127, 191}), nullptr);
    EXPECT_EQ(raster.FindViewTile(3, TRect{64, 128, 127, 191})->Width(), 32);
    EXPECT_EQ(raster.FindViewTile(4, TRect{64, 128, 127, 191}), nullptr);
    EXPECT_EQ(raster.FindViewTile(3, TRect{300, 0, 363, 63}), nullptr);

    raster.SetCached(false);
    EXPECT_FALSE(raster.UsesViewCache());
    EXPECT_EQ(raster.ViewCache(3).Cells(), 0u);
    int32_t cw = 0, ch = 0;
    EXPECT_FALSE(raster.GetBlockGrid(cw, ch));
    EXPECT_EQ(raster.BlockIndex(0, 0), -1);
    raster.SetCached(true);
    EXPECT_EQ(raster.ViewCache(3).Cells(), 20u);
    EXPECT_EQ(raster.ViewCache(3).TilesHeld(), 0u);
    EXPECT_TRUE(raster.UsesViewCache());
}

TEST_F(RasterZoom, JpegIsHeldWholeAndNeverCached) {
    const std::string f = File("p.jpg");
    {
        TJpegWriter writer(f);
        writer.Start(40, 30, 3, 90, 300, 300);
        std::vector<uint8_t> row(40 * 3, 128);
        for (int y = 0; y < 30; ++y) writer.WriteRow(row.data());
        writer.Finish();
    }
    TRaster raster;
    raster.LoadFromFile(f);
    raster.SetCached(true);
    raster.SetZoom(0);
    EXPECT_EQ(raster.ViewCache(0).Cells(), 0u);
    EXPECT_FALSE(raster.UsesViewCache());
}

TEST_F(RasterZoom, PyramidLevelsDecideUsesPyramid) {
    TRaster raster;
    WritePyramidTiff(File("p.tif"), 512, 256, 64, {{16, 32}, {4, 32}}, Checker);
    raster.LoadFromFile(File("p.tif"));
    EXPECT_TRUE(raster.HasPyramid());
    const bool want[9] = {true, false, true, false, false, false, false, false, false};
    for (uint8_t zi = 0; zi < 9; ++zi) {
        raster.SetZoom(zi);
        EXPECT_EQ(raster.UsesPyramid(), want[zi]) << int(zi);
    }
    raster.SetZoom(0);
    raster.SetUsePyramid(false);
    EXPECT_FALSE(raster.UsesPyramid());
    EXPECT_TRUE(raster.UsesViewCache());

    TRaster plain;
    WritePyramidTiff(File("q.tif"), 512, 256, 64, {{8, 32}}, Checker);
    plain.LoadFromFile(File("q.tif"));
    EXPECT_FALSE(plain.HasPyramid());
}

TEST_F(RasterZoom, FillViewCacheWantsOneWholeCell) {
    TRaster raster;
    WritePyramidTiff(File("t.tif"), 300, 200, 64, {}, Checker);
    raster.LoadFromFile(File("t.tif"));
    TDIB source;
    source.SetSize(64, 64, 24);
    EXPECT_EQ(raster.FillViewCache(4, 2, source, TRect{0, 0, 63, 31}, TRect{0, 0, 63, 63}), nullptr);
    EXPECT_EQ(raster.FillViewCache(4, 4, source, TRect{0, 0, 63, 63}, TRect{0, 0, 63, 63}), nullptr);
    TDIB* tile = raster.FillViewCache(4, 2, source, TRect{64, 0, 127, 63}, TRect{64, 0, 127, 63});
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(tile->Width(), 16);
    EXPECT_EQ(tile->BitCount(), 24);
    EXPECT_EQ(raster.FindViewTile(2, TRect{64, 0, 127, 63}), tile);
}

// The memory bound: least recently used tiles go first, down to three
// quarters of the bound; the tile being drawn never goes.
TEST(ViewCashe, EvictsLeastRecentlyUsedTilesBeyondTheBound) {
    TViewCashe level;
    level.Resize(6);
    for (size_t i = 0; i < 5; ++i) level.Make(i, 16, 16);  // 768 bytes each
    ASSERT_EQ(level.BytesHeld(), 5 * 768);
    level.Trim(0, 5 * 768);  // within the bound: nothing goes
    EXPECT_EQ(level.TilesHeld(), 5u);
    ASSERT_NE(level.Find(0), nullptr);  // 0 is now the one used last
    level.Trim(1, 4 * 768);             // down to 3 tiles
    EXPECT_EQ(level.TilesHeld(), 3u);
    EXPECT_NE(level.Find(0), nullptr);
    EXPECT_NE(level.Find(1), nullptr);  // kept although it was old
    EXPECT_EQ(level.Find(2), nullptr);
    EXPECT_EQ(level.Find(3), nullptr);
    EXPECT_NE(level.Find(4), nullptr);
    EXPECT_EQ(level.BytesHeld(), 3 * 768);
    // However small the bound, the kept tile stays.
    level.Trim(4, 0);
    EXPECT_EQ(level.TilesHeld(), 1u);
    EXPECT_NE(level.Find(4), nullptr);
    // Remaking a tile at another size counts its new size.
    level.Make(4, 8, 8);
    EXPECT_EQ(level.BytesHeld(), 8 * 24);
    level.Clear();
    EXPECT_EQ(level.Cells(), 0u);
    EXPECT_EQ(level.BytesHeld(), 0);
}

// A file's block grid may have tens of millions of cells: only tiles cost
// memory, and many tiny tiles are bounded by their number.
TEST(ViewCashe, CostsOnlyItsTilesAndBoundsTheirNumber) {
    TViewCashe level;
    level.Resize(size_t{1} << 40);
    EXPECT_EQ(level.Cells(), size_t{1} << 40);
    EXPECT_EQ(level.TilesHeld(), 0u);
    for (size_t i = 0; i < 8; ++i) level.Make((size_t{1} << 39) + i, 1, 1);
    level.Trim((size_t{1} << 39) + 7, TViewCashe::kMaxBytes, 4);  // down to 3 tiles, pixels far below the bound
    EXPECT_EQ(level.TilesHeld(), 3u);
    EXPECT_EQ(level.Find(size_t{1} << 39), nullptr);
    EXPECT_NE(level.Find((size_t{1} << 39) + 7), nullptr);
    EXPECT_THROW(level.Make(size_t{1} << 40, 1, 1), std::out_of_range);
}

}  // namespace
