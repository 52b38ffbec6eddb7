/*
 * Checks that float points round with clamping, the 3D-to-2D point and rectangle converters, and
 * that error table entries are values, so a changed copy leaves the table alone.
 */
#include "core/Errors.h"
#include "core/Types.h"

#include <gtest/gtest.h>

TEST(Types, RoundFloatPointHalvesToEven) {
    // 2.5 goes to 2 and 3.5 to 4: each half goes to its even neighbour.
    EXPECT_EQ(RoundFloatPoint(FloatPoint(2.5, 3.5)), (TPoint{2, 4}));
    EXPECT_EQ(RoundFloatPoint(FloatPoint(-0.5, 0.49)), (TPoint{0, 0}));
    EXPECT_EQ(RoundFloatPoint(FloatPoint(-1.5, 1e300)), (TPoint{-2, INT32_MAX}));  // clamped, not UB
}

TEST(Types, PointAndRectConverters) {
    T2DPoint p = Point3DTo2D(Make3DPoint(1, 2, 3));
    EXPECT_EQ(p.Code, 0);
    EXPECT_EQ(p.X, 1);
    EXPECT_EQ(p.Y, 2);
    T2DRect r = Rect3DTo2D(T3DRect{1, 2, 3, 4, 5, 6});
    EXPECT_EQ(r.MinX, 1);
    EXPECT_EQ(r.MaxY, 4);
}

TEST(Errors, TableHoldsCodesAndMessageTexts) {
    EXPECT_EQ(errNone.Code, 0);
    EXPECT_EQ(errNone.Msg, "Нет ошибки");
    EXPECT_EQ(errProgramFileMissing.Msg, "Не найден программный файл: %s");
    EXPECT_EQ(errNomenclatureAmbiguous.Code, 10);
    EXPECT_EQ(errNomenclatureAmbiguous.Msg, "Неоднозначное значение номенклатуры, переименуйте файл");
    // Changing the copy's Msg must leave both its Code and the table entry's text as they were.
    TError copy = errNomenclatureRange;
    copy.Msg = "changed";
    EXPECT_EQ(copy.Code, 3);
    EXPECT_EQ(errNomenclatureRange.Msg, "Значение номенклатуры превышает заданный диапазон");
    // Failure depends on the code alone, so a message with code 0 is no failure.
    EXPECT_FALSE((TError{0, "anything"}).Failed());
}
