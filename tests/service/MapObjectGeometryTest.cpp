// Parts, extents, length and area of map objects.
#include "tests/service/MapObjectTestSupport.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

// One named case: the points given to AddObject and the part list Parts() is expected to return,
// with the part fields in the order noted on the field.
struct TPartsCase {
    const char* name;
    T3DPointsArray points;
    TPolyInfos parts;  // First, Last, Closed, Hole, EndsAtNull
};

// Lets gtest print just the case name when a case fails, instead of dumping the struct's bytes.
void PrintTo(const TPartsCase& c, std::ostream* os) { *os << c.name; }

// A 3 by 4 rectangle, so A-B and C-D are 3 long and B-C is 4; the expected lengths below are sums
// of these.
const T3DPoint A = Pt(0, 0), B = Pt(3, 0), C = Pt(3, 4), D = Pt(0, 4);

class PartsTest : public ::testing::TestWithParam<TPartsCase> {};

// The object is put on the default layer; only the computed part list is compared, not the points.
TEST_P(PartsTest, SplitsAtNullAndBreakPoints) {
    TVectorMap map;
    TMapObject* obj = map.AddObject(0, map.DefaultLayer, GetParam().points);
    EXPECT_EQ(obj->Parts(), GetParam().parts);
}

INSTANTIATE_TEST_SUITE_P(
    Objects, PartsTest,
    ::testing::Values(
        TPartsCase{"Empty", {}, {}},
        TPartsCase{"ClosedWithinHalf", {Pt(0, 0), Pt(10, 0), Pt(10, 10), Pt(0, 0.4)}, {{0, 3, true, false, false}}},
        TPartsCase{"ThreePointsOpen", {Pt(0, 0), Pt(10, 0), Pt(0, 0.4)}, {{0, 2, false, false, false}}},
        TPartsCase{"FarEndOpen", {Pt(0, 0), Pt(10, 0), Pt(10, 10), Pt(0, 0.6)}, {{0, 3, false, false, false}}},
        TPartsCase{"NullSeparates", {A, B, NullPt(), C, D}, {{0, 1, false, false, true}, {3, 4, false, false, false}}},
        TPartsCase{"BreakSeparates", {A, B, BreakPt(3, 4), D}, {{0, 1, false, false, false}, {2, 3, false, false, false}}},
        TPartsCase{"BreakRingIsOnePart",
                   {A, BreakPt(3, 0), BreakPt(3, 4), BreakPt(0, 4), A},
                   {{0, 4, true, false, false}}},
        TPartsCase{"LeadingAndTrailingNulls", {NullPt(), A, B, NullPt()}, {{1, 2, false, false, true}}},
        // Each further null point of a run closes a one-point part.
        TPartsCase{"RunOfNulls",
                   {A, B, NullPt(), NullPt(), C, D},
                   {{0, 1, false, false, true}, {4, 4, false, false, true}, {4, 5, false, false, false}}},
        TPartsCase{"HoleAfterClosedRing",
                   {A, B, C, D, A, NullPt(), Pt(1, 1), Pt(2, 1), Pt(2, 2), Pt(1, 1)},
                   {{0, 4, true, false, true}, {6, 9, true, true, false}}},
        // A break code on the first point after null points begins that
        // part once; it makes no one-point part of its own.
        TPartsCase{"BreakAfterLeadingNull", {NullPt(), BreakPt(1, 1), Pt(2, 2)}, {{1, 2, false, false, false}}},
        TPartsCase{"BreakCodedHole",
                   {A, B, C, D, A, NullPt(), BreakPt(1, 1), Pt(2, 1), Pt(2, 2), Pt(1, 1)},
                   {{0, 4, true, false, true}, {6, 9, true, true, false}}},
        // A map holding only null points has no part (and no out-of-range
        // part past the last point).
        TPartsCase{"OnlyNulls", {NullPt(), NullPt()}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// Expects a break code on the very first point to be reset to 0, so the object still has a single
// part and no leading empty one.
TEST(MapObjectGeometry, FirstBreakCodeIsCleared) {
    TVectorMap map;
    TMapObject* obj = map.AddObject(0, nullptr, {BreakPt(1, 1), Pt(2, 2)});
    EXPECT_EQ(obj->Points()[0].Code, 0);
    EXPECT_EQ(obj->PartCount(), 1);
}

// A single point is expected to get an extent padded by 0.000001 on the max side, so its centre
// lands at 5 + 0.0000005; Center is expected to set only the coordinates and keep the caller's
// Code of 77.
TEST(MapObjectGeometry, PointObjectHasTinyExtentAndCentre) {
    TVectorMap map;
    TMapObject* obj = map.AddObject(0, map.DefaultLayer, {Pt(5, 5, 0)});
    EXPECT_EQ(obj->Extent().MinX, 5.0L);
    EXPECT_EQ(obj->Extent().MaxX, 5.0L + 0.000001L);
    EXPECT_EQ(obj->Extent().MaxY, 5.0L + 0.000001L);
    T3DPoint c{77, 0, 0, 0};
    obj->Center(c);
    EXPECT_NEAR(static_cast<double>(c.X), 5.0000005, 1e-12);
    EXPECT_EQ(c.Code, 77);  // left as the caller had it
    // With no labels, the full extent is expected to equal the points' extent.
    EXPECT_EQ(obj->FullExtent().MaxX, obj->Extent().MaxX);
}

TEST(MapObjectGeometry, ExtentCoversPartsButNotNullPoints) {
    TVectorMap map;
    TMapObject* obj = map.AddObject(0, nullptr, {Pt(-2, 1, 7), NullPt(), Pt(4, -3, -1)});
    const T3DRect& e = obj->Extent3D();
    EXPECT_EQ(e.MinX, -2.0L);
    EXPECT_EQ(e.MinY, -3.0L);
    EXPECT_EQ(e.MaxX, 4.0L + 0.000001L);
    EXPECT_EQ(e.MaxY, 1.0L + 0.000001L);
    EXPECT_EQ(e.MinZ, -1.0L);
    EXPECT_EQ(e.MaxZ, 7.0L);
}

// factor is stored in Factor before the points are set; length and area are compared within 1e-4.
struct TMeasureCase {
    const char* name;
    T3DPointsArray points;
    float factor;
    double length;
    double area;
};

void PrintTo(const TMeasureCase& c, std::ostream* os) { *os << c.name; }

class MeasureTest : public ::testing::TestWithParam<TMeasureCase> {};

TEST_P(MeasureTest, LengthAndArea) {
    TVectorMap map;
    // Built directly rather than through AddObject, and Factor is set before SetPoints so the
    // measures are computed with it.
    auto obj = std::make_unique<TMapObject>(&map);
    obj->Factor = GetParam().factor;
    obj->SetPoints(GetParam().points);
    EXPECT_NEAR(obj->Length(), GetParam().length, 1e-4);
    EXPECT_NEAR(obj->Area(), GetParam().area, 1e-4);
}

// Worked values: OpenTriangle has length 3 + 4 = 7 and area 3 * 4 / 2 = 6; SquareWithFactor has
// perimeter 8 * 10 = 80 and area 4 * 10 * 10 = 400, so area scales by the square of the factor;
// HoleSubtracts has 40 + 8 = 48 of length and 100 - 4 = 96 of area.
INSTANTIATE_TEST_SUITE_P(
    Objects, MeasureTest,
    ::testing::Values(
        // A-B and C-D only: the null point breaks the line.
        TMeasureCase{"NullBreaksLine", {A, B, NullPt(), C, D}, 1, 3 + 3, 0},
        // The break point's part is joined to the part before: B-C counts.
        TMeasureCase{"BreakJoinsParts", {A, B, BreakPt(3, 4), D}, 1, 3 + 4 + 3, 0},
        // An open part counts its implied closing edge for the area.
        TMeasureCase{"OpenTriangle", {A, B, C}, 1, 7, 6},
        TMeasureCase{"SquareWithFactor", {A, Pt(2, 0), Pt(2, 2), Pt(0, 2), A}, 10, 80, 400},
        TMeasureCase{"HoleSubtracts",
                     {Pt(0, 0), Pt(10, 0), Pt(10, 10), Pt(0, 10), Pt(0, 0), NullPt(), Pt(1, 1), Pt(3, 1), Pt(3, 3),
                      Pt(1, 3), Pt(1, 1)},
                     1, 48, 96},
        TMeasureCase{"BreakCodedHoleSubtracts",
                     {Pt(0, 0), Pt(10, 0), Pt(10, 10), Pt(0, 10), Pt(0, 0), NullPt(), BreakPt(1, 1), Pt(3, 1),
                      Pt(3, 3), Pt(1, 3), Pt(1, 1)},
                     1, 48, 96}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MapObjectGeometry, ClearPointsLeavesNoLengthOrArea) {
    TVectorMap map;
    TMapObject* obj = map.AddObject(0, nullptr, {A, B, C});
    // Checked first so the zero after ClearPoints shows a reset, not a length that was never
    // there.
    ASSERT_GT(obj->Length(), 0);
    obj->ClearPoints();
    EXPECT_EQ(obj->Length(), 0);
    EXPECT_EQ(obj->Area(), 0);
    EXPECT_EQ(obj->PartCount(), 0);
    // With no points left, the full extent is expected to fall back to 0 rather than keep the old
    // box.
    EXPECT_EQ(obj->FullExtent().MaxX, 0);
}

TEST(MapObjectGeometry, AddPointsAppendsAndEmptyAddsNothing) {
    TVectorMap map;
    TMapObject* obj = map.AddObject(0, nullptr, {A});
    // Adding an empty list must leave the count unchanged.
    obj->AddPoints({});
    EXPECT_EQ(obj->PointCount(), 1);
    obj->AddPoints({B, C});
    EXPECT_EQ(obj->PointCount(), 3);
    // After appending, A-B (3) plus B-C (4) gives 7.
    EXPECT_NEAR(obj->Length(), 7, 1e-6);
}

}  // namespace
