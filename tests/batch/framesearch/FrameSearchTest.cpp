// The automatic frame search on synthetic scans of real sheets: corners to
// within a pixel across scales, both coordinate systems, resolutions and
// skews; the corner stays on the frame line when a kilometre grid line runs
// along a side inside it; no frame on pages without one; the template
// file's failures.
#include "batch/framesearch/FrameSearch.h"
#include "batch/framesearch/FrameSearchThreshold.h"
#include "batch/framesearch/FrameTemplates.h"
#include "core/Errors.h"
#include "core/Exception.h"
#include "core/FileUtils.h"
#include "core/Helpers.h"
#include "core/Settings.h"
#include "platform/ProgramDir.h"
#include "tests/support/TempDir.h"
#include "tools/LazyScanImage.h"
#include "tools/MemoryGrayImage.h"
#include "tools/SheetCorners.h"
#include "tools/SyntheticScan.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

namespace {

// A sheet drawn at its own scale, its frame style and scan look from Seed.
TSyntheticScanOptions Sheet(const std::string& nomenclature, double dpi, double skew, uint32_t seed) {
    TSyntheticScanOptions o;
    double scale = 0;
    EXPECT_TRUE(SheetGroundCorners(nomenclature, o.GroundCorners, scale)) << nomenclature;
    o.Scale = scale;
    o.Dpi = dpi;
    o.SkewDegrees = skew;
    o.Seed = seed;
    o.ShiftX = (seed % 4) * 0.25;
    o.ShiftY = (seed % 3) * 0.33;
    return o;
}

// The scan as the search sees it, rendered where the search reads (the
// search reads near the borders). The threshold comes from a sample of the
// image's tiles, as the run's sparse histogram samples its rows.
struct TScanImage {
    std::unique_ptr<TSyntheticScan> Scan;
    std::unique_ptr<TLazyScanImage> Image;
    uint8_t Threshold = 0;
};

TScanImage Render(const TSyntheticScanOptions& o) {
    TScanImage s;
    s.Scan = std::make_unique<TSyntheticScan>(o);
    s.Image = std::make_unique<TLazyScanImage>(*s.Scan);
    s.Threshold = s.Image->SampledThreshold();
    return s;
}

double WorstCornerError(const TPointsArray& found, const TPointsArray& truth) {
    double worst = 0;
    for (int i = 0; i < 4; ++i)
        worst = std::max(worst, std::hypot(found[i].X - truth[i].X, found[i].Y - truth[i].Y));
    return worst;
}

class FrameSearch : public ::testing::Test {
protected:
    void SetUp() override {
        ResetSettingsToDefaults();
        ClearStopRequest();
    }
    void TearDown() override {
        SetProgramDirectory("");
        ClearStopRequest();
        ResetSettingsToDefaults();
    }

    TError Find(IGrayImage& image, uint8_t threshold, TPointsArray& corners, bool fine) {
        FineFrameSearch = fine;
        TError result;
        FindFrame(image, threshold, corners, result);
        return result;
    }
    TError Find(TScanImage& s, TPointsArray& corners, bool fine) { return Find(*s.Image, s.Threshold, corners, fine); }
};

}  // namespace

TEST_F(FrameSearch, FindsTheFramesOfRealSheetsToWithinAPixel) {
    struct Case {
        const char* sheet;  // 1:100 000 to 1:10 000, SK-42 (row letters) and SK-63 ("X" sheets)
        double dpi, skew;
        uint32_t seed;
    };
    const Case cases[] = {
        {"M-34-37", 150, 0.8, 11},
        {"N-37-12-Б", 200, -2.6, 12},
        {"X-41-45-В-г", 250, 1.9, 13},
        {"K-36-100-В-в-2", 400, -0.4, 14},
    };
    for (const Case& c : cases) {
        TScanImage s = Render(Sheet(c.sheet, c.dpi, c.skew, c.seed));
        const std::string what = std::string(c.sheet) + " at " + std::to_string(c.dpi) + " dpi, seed " +
                                 std::to_string(c.seed);
        TPointsArray corners;
        ASSERT_EQ(Find(s, corners, true).Code, 0) << what;
        ASSERT_EQ(corners.size(), 4u);
        EXPECT_LE(WorstCornerError(corners, s.Scan->TrueCorners()), 1.0) << what;
    }
}

TEST_F(FrameSearch, CornersStayOnTheFrameLineWhenAGridLineRunsAlongASide) {
    // A sheet whose kilometre grid has lines 1 and 2.1 mm inside its bottom
    // side near the corners, within the fine search's strips.
    for (const char* sheet : {"O-36-127"}) {
        TScanImage s = Render(Sheet(sheet, 250, 0.6, 21));
        TPointsArray corners;
        ASSERT_EQ(Find(s, corners, true).Code, 0) << sheet;
        for (int i = 0; i < 4; ++i)
            EXPECT_LE(std::hypot(corners[i].X - s.Scan->TrueCorners()[i].X, corners[i].Y - s.Scan->TrueCorners()[i].Y),
                      1.0)
                << sheet << ", corner " << i;
    }
}

TEST_F(FrameSearch, FindsAndRefinesTheCornersOfCleanImages) {
    // Rendered without the scanner (no noise, blur, lighting, specks or
    // bed), sides along the pixel grid or nearly: at 150 dpi a thin line
    // lies across two rows of one grey level.
    struct Case {
        double dpi, skew;
        uint32_t seed;
    };
    for (const Case& c : {Case{150, 0, 1}, Case{150, 0, 120}, Case{200, 0.7, 6}}) {
        TSyntheticScanOptions o = Sheet("M-34-37", c.dpi, c.skew, c.seed);
        o.Look = TScanLook::Clean();
        TScanImage s = Render(o);
        const std::string what = std::to_string(c.dpi) + " dpi, seed " + std::to_string(c.seed);
        TPointsArray coarse, fine;
        ASSERT_EQ(Find(s, coarse, false).Code, 0) << what;
        ASSERT_EQ(Find(s, fine, true).Code, 0) << what;
        EXPECT_LE(WorstCornerError(fine, s.Scan->TrueCorners()), 1.0) << what;
        for (int i = 0; i < 4; ++i) EXPECT_NE(fine[i], coarse[i]) << what << ", corner " << i;
    }
}

TEST_F(FrameSearch, PagesWithoutAFrameGiveFrameNotFound) {
    TSyntheticScanOptions noFrame = Sheet("N-37-12-Б", 150, 1, 31);
    noFrame.Frame = false;
    TSyntheticScanOptions blank = Sheet("M-34-37", 150, 0, 32);
    blank.Frame = blank.Grid = blank.MapFeatures = blank.MarginText = false;
    TSyntheticScanOptions textPage = Sheet("X-28-45", 150, -2, 33);
    textPage.Frame = textPage.Grid = textPage.MapFeatures = textPage.MarginText = false;
    textPage.TextPage = true;
    TSyntheticScanOptions bedOnly = Sheet("M-34-37", 150, 0, 34);
    bedOnly.Paper = false;
    for (const auto& o : {noFrame, blank, textPage, bedOnly}) {
        TScanImage s = Render(o);
        TPointsArray corners = {{1, 2}, {3, 4}, {5, 6}, {7, 8}};
        const TError result = Find(s, corners, true);
        EXPECT_EQ(result.Code, errFrameNotFound.Code);
        EXPECT_EQ(result.Msg, "Рамка карты не найдена");
        EXPECT_EQ(corners, (TPointsArray{{1, 2}, {3, 4}, {5, 6}, {7, 8}}));  // left as they were
    }
}

TEST_F(FrameSearch, UnusableResolutionsAndTinyImagesFindNothing) {
    TMemoryGrayImage image(300, 300, 150, 230);
    image.FillRect({40, 40, 260, 45}, 20);
    for (double dpi : {0.0, -300.0, std::numeric_limits<double>::quiet_NaN(),
                       std::numeric_limits<double>::infinity(), 1e300}) {
        image.SetResolution(dpi);
        TPointsArray corners;
        EXPECT_EQ(Find(image, 184, corners, true).Code, errFrameNotFound.Code) << dpi;
        EXPECT_EQ(corners.size(), 4u);
    }
    // Sides shorter than the 30 scan lines: a step of at least one pixel.
    TMemoryGrayImage tiny(20, 12, 10, 230);
    tiny.FillRect({3, 3, 5, 8}, 0);
    TPointsArray corners;
    EXPECT_EQ(Find(tiny, 184, corners, true).Code, errFrameNotFound.Code);
}

TEST_F(FrameSearch, MissingTemplateFileRequestsStopAndRaises) {
    TempDir dir;
    SetProgramDirectory(dir.Path());
    TMemoryGrayImage image(100, 100, 300, 230);
    TPointsArray corners;
    TError result;
    EXPECT_THROW(FindFrame(image, 184, corners, result), Exception);
    EXPECT_EQ(result.Code, errProgramFileMissing.Code);
    EXPECT_EQ(Format(result.Msg, {"Tessamorin.img"}), "Не найден программный файл: Tessamorin.img");
    EXPECT_TRUE(StopRequested());
    EXPECT_EQ(corners.size(), 4u);
}

TEST_F(FrameSearch, ShortOrDamagedTemplateFileRaisesWithoutStop) {
    TempDir dir;
    SetProgramDirectory(dir.Path());
    TMemoryGrayImage image(100, 100, 300, 230);
    for (const std::string& bytes : {std::string(2004, '\0'), std::string(2005, '\xff')}) {
        dir.Write("Tessamorin.img", bytes);
        TPointsArray corners;
        TError result;
        try {
            FindFrame(image, 184, corners, result);
            ADD_FAILURE() << "no exception";
        } catch (const Exception& e) {
            EXPECT_NE(e.Message().find(dir.File("Tessamorin.img")), std::string::npos) << e.Message();
        }
        EXPECT_EQ(result.Code, errFrameNotFound.Code);
        EXPECT_FALSE(StopRequested());
    }
}

TEST_F(FrameSearch, StopRequestEndsTheScansWithTheirPointsSoFar) {
    TScanImage s = Render(Sheet("M-34-37", 150, 1, 41));
    RequestStop();  // every scan ends after its first position
    TPointsArray corners;
    EXPECT_EQ(Find(s, corners, true).Code, errFrameNotFound.Code);
}
