// The automatic frame search on synthetic scans: corners to within a pixel
// across resolutions and skews, no false frames, and the template file's
// failures.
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
#include "tools/MemoryGrayImage.h"
#include "tools/SyntheticScan.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Small sheets keep the suite fast: the frame style does not depend on the
// scale. (Much smaller ones would put the bottom frame beyond the coarse
// pass's depth limit, a fifth of the image height.)
constexpr double kTestScale = 250000;

struct TScanImage {
    TSyntheticScan Scan;
    TMemoryGrayImage Image;
    uint8_t Threshold;
};

TScanImage Render(const TSyntheticScanOptions& o) {
    TSyntheticScan scan(o);
    TMemoryGrayImage image(scan.Render(), o.Dpi);
    TGrayCounts counts;
    image.GetHistogramRect(counts, {0, 0, image.Width() - 1, image.Height() - 1});
    return {scan, std::move(image), HistogramThreshold(counts)};
}

TSyntheticScanOptions Sheet(double dpi, double skew, uint32_t seed) {
    TSyntheticScanOptions o;
    o.Scale = kTestScale;
    o.Dpi = dpi;
    o.SkewDegrees = skew;
    o.Seed = seed;
    o.ShiftX = (seed % 4) * 0.25;
    o.ShiftY = (seed % 3) * 0.33;
    return o;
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

    TError Find(TScanImage& s, TPointsArray& corners, bool fine) {
        FineFrameSearch = fine;
        TError result;
        FindFrame(s.Image, s.Threshold, corners, result);
        return result;
    }
};

}  // namespace

TEST_F(FrameSearch, FindsTheCornersOfGeneratedScans) {
    struct Case {
        double dpi, skew, jitter;
        uint32_t seed;
    };
    const Case cases[] = {
        {150, 0, 0, 1},      // sides exactly vertical and horizontal
        {150, 0, 0.3, 2},    // nearly vertical, with ragged edges
        {150, -3, 0.3, 3},   {150, 3, 0.3, 4},    {200, -1.5, 0.3, 5}, {200, 0.7, 0.3, 6},
        {200, 2.2, 0.3, 7},  {300, 0, 0.3, 8},
    };
    for (const Case& c : cases) {
        TSyntheticScanOptions o = Sheet(c.dpi, c.skew, c.seed);
        o.EdgeJitter = c.jitter;
        TScanImage s = Render(o);
        const std::string what = std::to_string(c.dpi) + " dpi, skew " + std::to_string(c.skew);

        TPointsArray corners;
        ASSERT_EQ(Find(s, corners, true).Code, 0) << what;
        ASSERT_EQ(corners.size(), 4u);
        EXPECT_LE(WorstCornerError(corners, s.Scan.TrueCorners()), 1.0) << what;

        // Without the fine search the corners lie on the outer edge of the
        // inner frame line.
        const double halfLine = MmToPixels(o.Style.InnerLineWidth, c.dpi) / 2;
        ASSERT_EQ(Find(s, corners, false).Code, 0) << what;
        EXPECT_LE(WorstCornerError(corners, s.Scan.TrueCorners()), halfLine + 2.0) << what;
    }
}

TEST_F(FrameSearch, FindsAndRefinesTheCornersOfCleanImages) {
    // A sheet rendered without noise, scanner bed or ragged edges, its sides
    // along the pixel grid. At 150 dpi the inner line (1.2 pixels) can lie
    // across two rows of one grey level, which vanish from the fine search's
    // darker passes at once; the fine search must still refine every corner.
    struct Case {
        double dpi, skew;
        uint32_t seed;
    };
    for (const Case& c : {Case{150, 0, 1}, Case{150, 0, 120}, Case{200, 0.7, 6}}) {
        TSyntheticScanOptions o = Sheet(c.dpi, c.skew, c.seed);
        o.NoiseSigma = 0;
        o.ScannerBed = false;
        o.EdgeJitter = 0;
        TScanImage s = Render(o);
        const std::string what = std::to_string(c.dpi) + " dpi, seed " + std::to_string(c.seed);

        TPointsArray coarse, fine;
        ASSERT_EQ(Find(s, coarse, false).Code, 0) << what;
        ASSERT_EQ(Find(s, fine, true).Code, 0) << what;
        EXPECT_LE(WorstCornerError(fine, s.Scan.TrueCorners()), 1.0) << what;
        for (int i = 0; i < 4; ++i) EXPECT_NE(fine[i], coarse[i]) << what << ", corner " << i;
    }
}

TEST_F(FrameSearch, PagesWithoutAFrameGiveFrameNotFound) {
    TSyntheticScanOptions noFrame = Sheet(150, 1, 21);
    noFrame.Frame = false;
    TSyntheticScanOptions blank = Sheet(150, 0, 22);
    blank.Frame = blank.Grid = blank.MapFeatures = blank.MarginText = false;
    TSyntheticScanOptions textOnly = Sheet(150, -2, 23);
    textOnly.Frame = textOnly.Grid = textOnly.MapFeatures = false;
    textOnly.TextPage = true;
    for (const auto& o : {noFrame, blank, textOnly}) {
        TScanImage s = Render(o);
        TPointsArray corners = {{1, 2}, {3, 4}, {5, 6}, {7, 8}};
        const TError result = Find(s, corners, true);
        EXPECT_EQ(result.Code, errFrameNotFound.Code);
        EXPECT_EQ(result.Msg, "Рамка карты не найдена");
        EXPECT_EQ(corners, (TPointsArray{{1, 2}, {3, 4}, {5, 6}, {7, 8}}));  // left as they were
    }
}

TEST_F(FrameSearch, UnusableResolutionsAndTinyImagesFindNothing) {
    TScanImage s = Render(Sheet(150, 0, 31));
    for (double dpi : {0.0, -300.0, std::numeric_limits<double>::quiet_NaN(),
                       std::numeric_limits<double>::infinity(), 1e300}) {
        s.Image.SetResolution(dpi);
        TPointsArray corners;
        EXPECT_EQ(Find(s, corners, true).Code, errFrameNotFound.Code) << dpi;
        EXPECT_EQ(corners.size(), 4u);
    }
    // Sides shorter than the 30 scan lines: a step of at least one pixel.
    TMemoryGrayImage tiny(20, 12, 10, 230);
    tiny.FillRect({3, 3, 5, 8}, 0);
    TPointsArray corners;
    TError result;
    FineFrameSearch = true;
    FindFrame(tiny, 184, corners, result);
    EXPECT_EQ(result.Code, errFrameNotFound.Code);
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
    TScanImage s = Render(Sheet(150, 1, 41));
    RequestStop();  // every scan ends after its first position
    TPointsArray corners;
    EXPECT_EQ(Find(s, corners, true).Code, errFrameNotFound.Code);
}
