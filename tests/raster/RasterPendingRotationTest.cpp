// A rotation on work copies is rendered only when its pixels are needed:
// whatever reads them afterwards - grey rows, histograms, blocks, a save -
// must see the rotated image, the temporary files must go as they do after a
// rotation rendered at once, and a message handler that reads the raster
// while a save renders it must fail cleanly instead of pulling the rotation
// away under the save.
#include "raster/Raster.h"

#include "platform/MessagePump.h"
#include "tests/raster/RasterTestBmp.h"
#include "tests/raster/RasterTestFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

using namespace rastertest;

namespace {

// A scan in small: paper grain, grid lines, a tinted band.
uint32_t ScanColour(int32_t x, int32_t y) {
    uint32_t h = uint32_t(x) * 73856093u ^ uint32_t(y) * 19349663u;
    h ^= h >> 13;
    int v = 220 + int(h % 17) - 8;
    if (x % 61 < 2 || y % 53 < 2) v = 40;
    const int b = x > y / 3 + 50 && x < y / 3 + 120 ? v - 80 : v;
    return uint32_t(v) | uint32_t(v) << 8 | uint32_t(b) << 16;
}

class RasterPendingRotation : public RasterFixture {
protected:
    std::string Scan() {
        BmpSpec b;
        b.Width = 1300;  // wider than a strip of the rendering
        b.Height = 290;  // taller than a run of its rows
        b.Pixel = ScanColour;
        const std::string name = File("scan.bmp");
        WriteFile(name, MakeBmp(b));
        return name;
    }

    // A changeable raster on the scan, rotated and cropped as the batch run
    // does it; `render` renders the rotation before the crop.
    void Prepare(TRaster& r, bool render) {
        r.SetReadOnly(false);
        r.LoadFromFile(Scan());
        r.Rotate(0xFFFFFF, TPoint{640, 150}, 1.7f, false, true);
        if (render) r.FlushBlocks();
        TRect rect{-5, 12, 1100, 300};
        r.Crop(rect, true);
    }
};

TEST_F(RasterPendingRotation, EveryReaderSeesTheRotatedImage) {
    TRaster rendered, pending;
    Prepare(rendered, true);
    Prepare(pending, false);
    ASSERT_EQ(pending.Width(), rendered.Width());
    ASSERT_EQ(pending.Height(), rendered.Height());

    // Grey rows first: they read the work copy's file directly, which holds
    // no pixels before the rotation is rendered.
    std::vector<uint8_t> want(size_t(rendered.Width())), got(want.size());
    for (int32_t y : {0, 7, 150, rendered.Height() - 1}) {
        rendered.GetGrayRow(y, 0, 1, rendered.Width(), want.data());
        pending.GetGrayRow(y, 0, 1, pending.Width(), got.data());
        EXPECT_EQ(got, want) << "row " << y;
    }
    THistogram a{}, b{};
    rendered.GetHistogram(a, false);
    pending.GetHistogram(b, false);
    EXPECT_EQ(a, b);
    for (int32_t y = 0; y < rendered.Height(); y += 3)
        for (int32_t x = 0; x < rendered.Width(); x += 5) ASSERT_EQ(pending.GetPixel(x, y), rendered.GetPixel(x, y));
}

TEST_F(RasterPendingRotation, SavedAsTiffAsIfRenderedFirst) {
    TRaster rendered, pending;
    Prepare(rendered, true);
    Prepare(pending, false);
    rendered.SaveToFile(File("rendered.tif"), ftTiff, 1u << 16 | 75);
    pending.SaveToFile(File("pending.tif"), ftTiff, 1u << 16 | 75);
    EXPECT_TRUE(ReadFile(File("pending.tif")) == ReadFile(File("rendered.tif")));
    // Saving rendered nothing into the work copy: the image is still to
    // come, and a second save gives the same file.
    pending.SaveToFile(File("again.tif"), ftTiff, 1u << 16 | 75);
    EXPECT_TRUE(ReadFile(File("again.tif")) == ReadFile(File("rendered.tif")));
}

TEST_F(RasterPendingRotation, WorkCopiesGoAsBefore) {
    TRaster r;
    r.SetReadOnly(false);
    r.LoadFromFile(Scan());
    const std::string loaded = r.WorkFileName();
    r.Rotate(0xFFFFFF, TPoint{640, 150}, 1.7f, false, true);
    const std::string rotated = r.WorkFileName();
    EXPECT_NE(rotated, loaded);
    EXPECT_TRUE(TRaster::IsWorkFileName(std::filesystem::path(rotated).filename().string()));
    TRect rect{-5, 12, 1100, 300};
    r.Crop(rect, true);
    EXPECT_NE(r.WorkFileName(), rotated);
    EXPECT_FALSE(std::filesystem::exists(rotated));
    EXPECT_TRUE(std::filesystem::exists(r.WorkFileName()));
    r.Close();
    EXPECT_TRUE(TempFiles().empty());
}

TEST_F(RasterPendingRotation, AHandlerReadingDuringTheSaveFailsAndTheSaveGoesOn) {
    TRaster rendered, pending;
    Prepare(rendered, true);
    Prepare(pending, false);
    rendered.SaveToFile(File("rendered.tif"), ftTiff, 0);
    int reads = 0, failures = 0;
    SetPumpHook([&] {
        ++reads;
        try {
            pending.GetPixel(3, 3);
        } catch (const Exception&) {
            ++failures;
        }
    });
    pending.SaveToFile(File("pending.tif"), ftTiff, 0);
    SetPumpHook({});
    EXPECT_GT(reads, 0);
    EXPECT_EQ(failures, reads);
    EXPECT_TRUE(ReadFile(File("pending.tif")) == ReadFile(File("rendered.tif")));
    EXPECT_EQ(pending.GetPixel(3, 3), rendered.GetPixel(3, 3));
}

}  // namespace
