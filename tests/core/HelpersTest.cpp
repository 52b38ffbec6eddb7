/*
 * Tests the numeric helpers: millimetre and pixel conversion, point distance, truncation and
 * ceiling, degree splitting, rectangle scaling and union, polygon area, and number parsing in the
 * user's format. The parsing tests switch the global locale settings and restore them. The error
 * tests rely on LastErrorMessage keeping the text of the last raised error.
 */
#include "core/Helpers.h"

#include "core/Exception.h"
#include "platform/Locale.h"

#include <gtest/gtest.h>

// One inch is taken as 25.39457 mm, so pixels = mm * dpi / 25.39457. For example, 20 mm at 200 dpi
// gives 4000 / 25.39457 ≈ 157.514.
TEST(Helpers, MillimetresAndPixelsUse2539457HundredthsPerInch) {
    EXPECT_DOUBLE_EQ(MmToPixels(25.39457, 300), 300);
    EXPECT_NEAR(MmToPixels(20, 200), 157.514, 0.001);
    EXPECT_DOUBLE_EQ(PixelsToMm(300, 300), 25.39457);
    EXPECT_NEAR(PixelsToMm(MmToPixels(35, 600), 600), 35, 1e-12);
}

// Coordinates of 40000 and 50000 give squared differences of 6.4e9 and 5e9, past the 32-bit signed
// range. The results must still be 80000 and about 70710.678.
TEST(Helpers, PointDistanceDoesNotOverflowForFarPoints) {
    EXPECT_EQ(PointDistance({0, 0}, {3, 4}), 5);
    EXPECT_EQ(PointDistance({-40000, 0}, {40000, 0}), 80000);
    EXPECT_NEAR(static_cast<double>(PointDistance({0, 0}, {50000, 50000})), 70710.678, 0.001);
}

// Truncation goes toward zero and the ceiling toward plus infinity, so both give -2 for -2.5 and
// -2.7.
TEST(Helpers, TruncAndCeil) {
    const struct {
        long double x;
        int64_t trunc, ceil;
    } cases[] = {{2.7L, 2, 3}, {-2.7L, -2, -2}, {2.3L, 2, 3}, {2.5L, 2, 3}, {-2.5L, -2, -2}, {3.0L, 3, 3}, {0, 0, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(TruncToInt64(c.x), c.trunc) << static_cast<double>(c.x);
        EXPECT_EQ(CeilToInt64(c.x), c.ceil) << static_cast<double>(c.x);
    }
}

// All three parts carry the sign, as in -12.5 giving -12, -30, 0. For 10.99999 the minutes are
// 59.9994, which gives 59, and the seconds are 59.964, which round to 60 without being carried
// into the minutes.
TEST(Helpers, DegToDMS) {
    const struct {
        long double deg;
        int d, m, s;
    } cases[] = {{48.5L, 48, 30, 0}, {10.99999L, 10, 59, 60}, {-12.5L, -12, -30, 0}, {0.0L, 0, 0, 0}};
    for (const auto& c : cases) {
        int32_t d, m, s;
        DegToDMS(c.deg, d, m, s);
        EXPECT_EQ(d, c.d);
        EXPECT_EQ(m, c.m);
        EXPECT_EQ(s, c.s);
    }
}

// 10 * 0.5 and 19 * 0.5 = 9.5 give 5 and 9. At a scale of 1/16, 0.625 and 1.1875 both give 1, so
// the rectangle still covers one pixel.
TEST(Helpers, ScaleRect) {
    TRect r;
    ScaleRect({10, 10, 19, 19}, r, 0.5f);
    EXPECT_EQ(r, (TRect{5, 5, 9, 9}));
    ScaleRect({10, 10, 19, 19}, r, 1.0f / 16);
    EXPECT_EQ(r, (TRect{1, 1, 1, 1}));
}

// The indices are an inclusive range, and a repeated closing vertex adds no area. Two points, or a
// range that runs past the end, give 0.
TEST(Helpers, PolygonAreaClosedOrOpen) {
    T3DPointsArray square = {Make3DPoint(0, 0, 0), Make3DPoint(10, 0, 0), Make3DPoint(10, 10, 0),
                             Make3DPoint(0, 10, 0)};
    EXPECT_EQ(PolygonArea(square, 0, 3), 100);
    square.push_back(Make3DPoint(0, 0, 0));
    EXPECT_EQ(PolygonArea(square, 0, 4), 100);
    EXPECT_EQ(PolygonArea(square, 0, 1), 0);
    EXPECT_EQ(PolygonArea(square, 2, 9), 0);  // a range past the end is no polygon
}

TEST(Helpers, Rectangles) {
    // A rectangle whose MinX equals its MaxX has no width and counts as empty.
    EXPECT_TRUE(IsEmpty2DRect(Make2DRect(1, 0, 1, 5)));
    EXPECT_FALSE(IsEmpty2DRect(Make2DRect(0, 0, 1, 5)));
    T2DRect u;
    Union2DRect(Make2DRect(0, 0, 1, 1), Make2DRect(-1, 0.5, 0.5, 3), u);
    EXPECT_EQ(u.MinX, -1);
    EXPECT_EQ(u.MaxY, 3);
    T2DRect r = Make2DRect(0, 0, 10, 10);
    // Each side is moved outward by the given amount, 1 on X and 2 on Y.
    Inflate2DRect(r, 1, 2);
    EXPECT_EQ(r.MinY, -2);
    EXPECT_EQ(r.MaxX, 11);
}

// TryStrToFloatMsg reads the locale's decimal separator and allows surrounding spaces. The test's
// " 1,23456 " gives 1.2346, so the value comes back rounded to four decimals. On failure,
// including an overflow such as 1e400, the output keeps its old value.
TEST(Helpers, ReadingNumbersInTheUserFormat) {
    TLocaleSettings comma;
    comma.DecimalSeparator = ',';
    SetLocaleSettings(comma);
    double v = -1;
    EXPECT_TRUE(TryStrToFloatMsg("12,5", v, false));
    EXPECT_EQ(v, 12.5);
    EXPECT_TRUE(TryStrToFloatMsg(" 1,23456 ", v, false));
    EXPECT_EQ(v, 1.2346);
    v = 7;
    EXPECT_FALSE(TryStrToFloatMsg("abc", v, false));
    EXPECT_FALSE(TryStrToFloatMsg("1e400", v, false));
    EXPECT_EQ(v, 7);
    // Cleared first, so the check below proves that this call set the text.
    LastErrorMessage.clear();
    try {
        TryStrToFloatMsg("abc", v, true);
        ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "Ошибка в числовом значении abc");
    }
    EXPECT_EQ(LastErrorMessage, "Ошибка в числовом значении abc");
    SetLocaleSettings(TLocaleSettings{});

    int32_t i = 0;
    // A leading "$" marks hex. Values beyond 32 bits and empty text fail, and with the raise flag
    // set the failure throws instead.
    EXPECT_TRUE(TryStrToIntMsg("$FF", i, false));
    EXPECT_EQ(i, 255);
    EXPECT_TRUE(TryStrToIntMsg("-17", i, false));
    EXPECT_EQ(i, -17);
    EXPECT_FALSE(TryStrToIntMsg("3000000000", i, false));
    EXPECT_FALSE(TryStrToIntMsg("", i, false));
    EXPECT_THROW(TryStrToIntMsg("12x", i, true), Exception);
}

TEST(Helpers, RaiseErrorRemembersTheText) {
    EXPECT_THROW(RaiseErrorFmt("Файл %s: %d", {"a", 3}), Exception);
    EXPECT_EQ(LastErrorMessage, "Файл a: 3");
    // Plain text also goes through the "%%" handling, so "100%% done" is stored as "100% done".
    EXPECT_THROW(RaiseError("100%% done"), Exception);
    EXPECT_EQ(LastErrorMessage, "100% done");
}
