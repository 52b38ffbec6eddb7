/*
 * Checks map-sheet nomenclature from parsing to plane coordinates. SplitNomenclature turns a sheet
 * name into parts, a level and a form (1 for these row-letter names, 0 for the X names).
 * SheetFrameSK42 and SheetFrameSK63 turn parts and level into the sheet's south, north, west and
 * east bounds and its axial meridian in radians. GeoToGaussKrugerSK42/SK63 project a point for a
 * given meridian. ProjectedCorners chains the three as a run does, and the expected values are in
 * minutes of arc and metres.
 */
#include "core/Exception.h"
#include "core/GaussKruger.h"
#include "core/SheetFrame.h"
#include "core/Types.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

// One radian is 10800/π, about 3437.75 minutes of arc.
constexpr double kMinutesPerRadian = 180.0 * 60.0 / std::numbers::pi;

double Minutes(double radians) { return radians * kMinutesPerRadian; }
double Radians(double degrees) { return degrees * std::numbers::pi / 180.0; }

struct TSplitCase {
    const char* text;
    int32_t level;
    uint8_t form;
};

// The level goes up by one with each part after the first two; X names start at level 2 with a
// Roman part, or at level 3 without it.
const TSplitCase kSplit[] = {
    {"M-34", 0, 1},
    {"M-34-Б", 1, 1},
    {"M-34-XXXVI", 2, 1},
    {"M-34-37", 3, 1},
    {"K-37-144", 3, 1},
    {"M-34-37-Б", 4, 1},
    {"M-34-37-Б-в", 5, 1},
    {"M-34-37-Б-в-4", 6, 1},
    {"X-IV-28-45", 2, 0},
    {"X-28-45", 3, 0},
    {"X-28-45-Г", 4, 0},
    {"X-28-45-Г-а", 5, 0},
    {"X-54-70-А-а-1", 6, 0},
};

// Among the rejected names: 145 lies past the 144 that K-37-144 shows is accepted, XXXVII lies
// past XXXVI, 5 lies past the fourth part at level 6, and some names have a lowercase letter, a
// trailing part or an empty part.
const char* const kRejectedSplits[] = {
    "", "M-38-1", "M-34-145", "M-34-", "M34", "M-34-0", "P-34-1", "X-28", "X-25-45", "X-28-71",
    "M-34-37-Б-в-5", "M-34-37-б", "M-34-XXXVII", "M-34-iv", "M-34--5", "M-34-37-Б-в-4-1", "X-IV-28-45-А",
};

TEST(SplitNomenclature, AcceptsTheSheetForms) {
    for (const TSplitCase& c : kSplit) {
        SCOPED_TRACE(c.text);
        TNomenclatureParts parts;
        int32_t level = -1;
        uint8_t form = 9;
        ASSERT_TRUE(SplitNomenclature(c.text, parts, level, form));
        EXPECT_EQ(level, c.level);
        EXPECT_EQ(form, c.form);
    }
}

TEST(SplitNomenclature, RejectsOtherTexts) {
    for (const char* text : kRejectedSplits) {
        SCOPED_TRACE(text);
        TNomenclatureParts parts;
        int32_t level = 0;
        uint8_t form = 0;
        EXPECT_FALSE(SplitNomenclature(text, parts, level, form));
    }
}

TEST(SplitNomenclature, FillsThePartsAndTheirCount) {
    TNomenclatureParts parts;
    int32_t level = 0;
    uint8_t form = 0;
    ASSERT_TRUE(SplitNomenclature("M-34-37-Б", parts, level, form));
    // There are always eight strings: the split parts in order, empty ones after them, and the
    // count of filled parts as text in the last one ("4" here).
    EXPECT_EQ(parts, (TNomenclatureParts{"M", "34", "37", "Б", "", "", "", "4"}));
}

struct TFrameCase {
    const char* text;
    // Minutes of arc: south, north, west, east; axial meridian in degrees.
    double south, north, west, east, l0;
};

// M-34 spans 48°–52°N and 18°–24°E, and its meridian is the middle, 21°. It holds 144 sheets of
// 20′ by 30′ in rows of 12 from the north-west. Sheet 37 is the first of the fourth row, so north
// is 52° − 3·20′ = 51°00′, and sheet 144 ends in the south-east corner.
const TFrameCase kFrames[] = {
    {"M-34", 48 * 60, 52 * 60, 18 * 60, 24 * 60, 21},
    {"M-34-Б", 50 * 60, 52 * 60, 21 * 60, 24 * 60, 21},
    {"M-34-VIII", 50 * 60 + 40, 51 * 60 + 20, 19 * 60, 20 * 60, 21},
    {"M-34-37", 50 * 60 + 40, 51 * 60, 18 * 60, 18 * 60 + 30, 21},
    {"M-34-1", 51 * 60 + 40, 52 * 60, 18 * 60, 18 * 60 + 30, 21},
    {"M-34-144", 48 * 60, 48 * 60 + 20, 23 * 60 + 30, 24 * 60, 21},
    {"M-34-37-Б-в-4", 50 * 60 + 50, 50 * 60 + 52.5, 18 * 60 + 18.75, 18 * 60 + 22.5, 21},
    {"L-35-1-А-а-1", 47 * 60 + 57.5, 48 * 60, 24 * 60, 24 * 60 + 3.75, 27},
};

// Splits the case's text and checks the frame the routine gives, in minutes.
template <class FrameRoutine>
void ExpectFrame(const TFrameCase& c, FrameRoutine frame) {
    SCOPED_TRACE(c.text);
    TNomenclatureParts parts;
    int32_t level = 0;
    uint8_t form = 0;
    ASSERT_TRUE(SplitNomenclature(c.text, parts, level, form));
    double s = 0, n = 0, w = 0, e = 0, l0 = 0;
    frame(parts, level, s, n, w, e, l0);
    EXPECT_NEAR(Minutes(s), c.south, 1e-9);
    EXPECT_NEAR(Minutes(n), c.north, 1e-9);
    EXPECT_NEAR(Minutes(w), c.west, 1e-9);
    EXPECT_NEAR(Minutes(e), c.east, 1e-9);
    EXPECT_NEAR(Minutes(l0), c.l0 * 60, 1e-9);
}

TEST(SheetFrameSK42, FramesOfRowLetterSheets) {
    for (const TFrameCase& c : kFrames) ExpectFrame(c, SheetFrameSK42);
}

const TFrameCase kXFrames[] = {
    {"X-28-45", 45 * 60 + 8, 45 * 60 + 28, 24 * 60 + 30, 25 * 60, 23.5},
    // A 1° sheet whose middle meridian 25° is the zone boundary: zone 2.
    {"X-IV-28-45", 45 * 60 + 8, 45 * 60 + 48, 24 * 60 + 30, 25 * 60 + 30, 26.5},
    {"X-28-45-Г-г-4", 45 * 60 + 8, 45 * 60 + 10.5, 24 * 60 + 56.25, 25 * 60, 23.5},
    {"X-38-52", 48 * 60 + 28, 48 * 60 + 48, 28 * 60, 28 * 60 + 30, 29.5},
    {"X-54-70", 53 * 60 + 48, 54 * 60 + 8, 37 * 60, 37 * 60 + 30, 38.5},
};

TEST(SheetFrameSK63, FramesOfXSheets) {
    for (const TFrameCase& c : kXFrames) ExpectFrame(c, SheetFrameSK63);
}

TEST(SheetFrame, RaisesOnPartsNoSplitAccepted) {
    // "zz" is not a number and the count "3" claims three parts; both frame routines throw instead
    // of returning bounds.
    TNomenclatureParts parts{"M", "34", "zz", "", "", "", "", "3"};
    double s, n, w, e, l0;
    EXPECT_THROW(SheetFrameSK42(parts, 3, s, n, w, e, l0), Exception);
    EXPECT_THROW(SheetFrameSK63(parts, 3, s, n, w, e, l0), Exception);
}

// A sheet's four ground corners (north-west, north-east, south-east,
// south-west), through split, frame and projection as a run does it.
TPointsArray ProjectedCorners(const char* text, bool sk63) {
    TNomenclatureParts parts;
    int32_t level = 0;
    uint8_t form = 0;
    EXPECT_TRUE(SplitNomenclature(text, parts, level, form));
    double s = 0, n = 0, w = 0, e = 0, l0 = 0;
    if (sk63)
        SheetFrameSK63(parts, level, s, n, w, e, l0);
    else
        SheetFrameSK42(parts, level, s, n, w, e, l0);
    // The corners go north-west, north-east, south-east, south-west, each as longitude then
    // latitude.
    const double geo[4][2] = {{w, n}, {e, n}, {e, s}, {w, s}};
    TPointsArray corners(4);
    for (int i = 0; i < 4; ++i) {
        if (sk63)
            GeoToGaussKrugerSK63(geo[i][0], geo[i][1], l0, corners[i].X, corners[i].Y);
        else
            GeoToGaussKrugerSK42(geo[i][0], geo[i][1], l0, corners[i].X, corners[i].Y);
    }
    return corners;
}

// X is northing and Y is easting with the zone number 4 in front: 4289423.409 lies 210576.591 m
// west of the 500000 false easting, because 18° is 3° west of 21°.
const TPointsArray kM3437 = {
    {5656471.120, 4289423.409},
    {5655161.198, 4324514.421},
    {5618085.991, 4323259.393},
    {5619399.056, 4287917.081},
};

TEST(GaussKruger, CornersOfM3437InSK42) {
    const TPointsArray corners = ProjectedCorners("M-34-37", false);
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(corners[i].X, kM3437[i].X, 0.0005);
        EXPECT_NEAR(corners[i].Y, kM3437[i].Y, 0.0005);
    }
}

TEST(GaussKruger, NorthWestCornerOfX2845InSK63) {
    const TPointsArray corners = ProjectedCorners("X-28-45", true);
    EXPECT_NEAR(corners[0].X, 5028168.638, 0.0005);
    EXPECT_NEAR(corners[0].Y, 1378205.416, 0.0005);
}

// A point projected with an axial meridian as far on the other side mirrors
// its easting and keeps its northing; the zone prefix follows the meridian
// given (the run's chosen coordinate system), not the sheet.
TEST(GaussKruger, MirroredAxialMeridianInAnotherZone) {
    double x = 0, y = 0;
    // North-west corner of M-34-37 (18°, 51°), 3° east of zone 3's meridian.
    GeoToGaussKrugerSK42(Radians(18), Radians(51), Radians(15), x, y);
    EXPECT_NEAR(x, 5656471.120, 0.001);
    // With the meridian at 15° the prefix is 3 and the offset changes sign: y = 3500000 +
    // 210576.591 = 3710576.591.
    EXPECT_NEAR(y, 3000000 + 500000 + (500000 - 289423.409), 0.001);
    // North-west corner of X-28-45 (24°30', 45°28'), 1° west of the 25.5°
    // meridian: zone Trunc((25.5 - 19) / 3) = 2.
    GeoToGaussKrugerSK63(Radians(24.5), Radians(45 + 28 / 60.0), Radians(25.5), x, y);
    EXPECT_NEAR(x, 5028168.638, 0.001);
    // In SK63 the false easting is 300000: 24°30′ is 1° east of 23.5° in the earlier test
    // (1378205.416) and 1° west of 25.5° here, giving 2221794.584.
    EXPECT_NEAR(y, 2000000 + 300000 - 78205.416, 0.001);
}

TEST(GaussKruger, PointOutsideTheZoneHasNoEasting) {
    double x = 0, y = 1;
    // The 33° meridian is 15° east of the point, outside its zone, so the easting is zeroed.
    GeoToGaussKrugerSK42(Radians(18), Radians(51), Radians(33), x, y);
    EXPECT_EQ(y, 0);
    EXPECT_GT(x, 5e6);  // the northing is still set
    GeoToGaussKrugerSK63(Radians(18), Radians(51), Radians(26.5), x, y);
    EXPECT_EQ(y, 0);
}

TEST(GaussKruger, ZonesOfAxialMeridians) {
    // 21° gives 4 and 39° gives 7, which fits zone = (l0 + 3°) / 6°.
    EXPECT_EQ(ZoneSK42(Radians(21)), 4);
    EXPECT_EQ(ZoneSK42(Radians(39)), 7);
    EXPECT_EQ(ZoneSK63(Radians(23.5)), 1);
    EXPECT_EQ(ZoneSK63(Radians(38.5)), 6);
}

TEST(FrameSideLengths, SidesAndDiagonalOfM3437) {
    double a, b, c, d;
    // The corners are passed in the order north-west, north-east, south-east, south-west.
    FrameSideLengths(kM3437[0].X, kM3437[0].Y, kM3437[1].X, kM3437[1].Y, kM3437[2].X, kM3437[2].Y, kM3437[3].X,
                     kM3437[3].Y, a, b, c, d);
    // Lengths come out in kilometres: a is the north side, b the east side, c the south side and d
    // the diagonal from north-west to south-east.
    EXPECT_NEAR(a, 35.115, 0.0005);
    EXPECT_NEAR(b, 37.096, 0.0005);
    EXPECT_NEAR(c, 35.367, 0.0005);
    EXPECT_NEAR(d, 51.169, 0.0005);
}

}  // namespace
