// Label texts (own texts, system values, enumerated values, formulas) and
// label extents of map objects.
#include "tests/service/MapObjectTestSupport.h"
#include "Service/VectorMap/DirectionAngle.h"
#include "Service/VectorMap/MapLabel.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

// Numbers each new parameter from the map's current ParamCount minus 10, so successive calls on
// one map get consecutive numbers; the remaining display arguments are fixed.
TMapParam* AddPlainParam(TVectorMap& map, const std::string& name, const std::string& format = "") {
    return map.AddParam(map.ParamCount() - 10, name, format, 0, 0, 1, 5, 0xFFFFFF, 1, "Arial", 8, 0, 0, nullptr);
}

// A system value kind set on the parameter, an optional number mask, and the text GetParamValue is
// expected to return.
struct TSystemCase {
    uint8_t kind;
    std::string format;
    std::string value;
};

// int{} makes gtest print the uint8_t kind as a number rather than as a character.
void PrintTo(const TSystemCase& c, std::ostream* os) { *os << "kind " << int{c.kind} << " mask \"" << c.format << '"'; }

class SystemValueTest : public ::testing::TestWithParam<TSystemCase> {};

// The object: (0,0) (3,0) null (3,4) (6,8), ID 42 on the layer "Сетка" (ID
// 1977). Values without a mask are read back with four decimals, so the
// centre 3.0000005 shows as 3.
TEST_P(SystemValueTest, GivesTheObjectsValue) {
    TVectorMap map;
    TMapLayer* layer = map.AddLayer(1977, "Сетка", 0, 0, 1, 0, 0xFFFFFF, 1, nullptr);
    // The null point splits the object into a 3-long piece and a 5-long piece from (3,4) to (6,8);
    // the Z values 2 and 4 sit on the second piece only.
    TMapObject* obj = map.AddObject(42, layer, {Pt(0, 0), Pt(3, 0), NullPt(), Pt(3, 4, 2), Pt(6, 8, 4)});
    TMapParam* param = AddPlainParam(map, "p", GetParam().format);
    param->SystemKind = GetParam().kind;
    EXPECT_EQ(obj->GetParamValue(param), GetParam().value);
}

// Kind 1 lists the segment lengths joined by "|", with empty entries around the null point, and
// follows the mask's decimals; kind 2 numbers all five points including the null one; the expected
// 8 for kind 10 equals 3 + 5, and the mask "0.000" changes only its decimals.
INSTANTIATE_TEST_SUITE_P(Kinds, SystemValueTest,
                         ::testing::Values(TSystemCase{1, "", "3.00|||5.00"}, TSystemCase{1, "0.0", "3.0|||5.0"},
                                           TSystemCase{2, "", "1|2|3|4|5"}, TSystemCase{3, "", "5"},
                                           TSystemCase{4, "", "1977"}, TSystemCase{5, "", "42"},
                                           TSystemCase{6, "", "Сетка"}, TSystemCase{7, "", "3"},
                                           TSystemCase{8, "", "4"}, TSystemCase{9, "", "2"},
                                           TSystemCase{10, "", "8"}, TSystemCase{10, "0.000", "8.000"},
                                           TSystemCase{11, "", "0"}));

// Each missing link yields an empty string: an object without a layer asked for the layer name, a
// null parameter, and an object built with no map.
TEST(MapObjectValue, WithoutLayerOrMapIsEmpty) {
    TVectorMap map;
    TMapObject* obj = map.AddObject(1, nullptr, {Pt(0, 0)});
    TMapParam* param = AddPlainParam(map, "p");
    param->SystemKind = 6;
    EXPECT_EQ(obj->GetParamValue(param), "");
    EXPECT_EQ(obj->GetParamValue(nullptr), "");
    TMapObject loose(nullptr);
    EXPECT_EQ(loose.GetParamValue(param), "");
}

// The parameter has no system kind, so its value is the text of the object's first label for it;
// the second label is ignored, and before any label the value is empty.
TEST(MapObjectValue, PlainParameterTakesItsFirstLabelsText) {
    TVectorMap map;
    TMapObject* obj = map.AddObject(1, map.DefaultLayer, {Pt(0, 0)});
    TMapParam* param = AddPlainParam(map, "Номенклатура");
    EXPECT_EQ(obj->GetParamValue(param), "");
    obj->AddLabel(param, "M-34-37", true, 0, 0, 0, 0, 1, 1);
    obj->AddLabel(param, "second", true, 0, 0, 0, 0, 1, 1);
    EXPECT_EQ(obj->GetParamValue(param), "M-34-37");
}

// dataType is set on the parameter before the label is added; display is expected both as the
// label's DisplayText and as its first part's text.
struct TLabelCase {
    const char* name;
    uint8_t dataType;
    std::string format;
    std::string text;
    std::string display;
};

void PrintTo(const TLabelCase& c, std::ostream* os) { *os << c.name; }

class LabelTextTest : public ::testing::TestWithParam<TLabelCase> {};

TEST_P(LabelTextTest, ShowsTheComputedText) {
    TVectorMap map;
    TMapObject* obj = map.AddObject(1, map.DefaultLayer, {Pt(0, 0)});
    TMapParam* param = AddPlainParam(map, "p", GetParam().format);
    param->DataType = GetParam().dataType;
    // Added visible, so the label has at least one part to check.
    TMapLabel* label = obj->AddLabel(param, GetParam().text, true, 0, 0, 0, 0, 1, 1);
    EXPECT_EQ(label->DisplayText, GetParam().display);
    EXPECT_EQ(label->Parts[0].Text, GetParam().display);
}

// With data type 7 the mask is a "|"-separated list picked by a 1-based index: 0, indexes past the
// end and non-numbers give an empty text, and a trailing bar adds no empty entry.
INSTANTIATE_TEST_SUITE_P(
    Labels, LabelTextTest,
    ::testing::Values(TLabelCase{"PlainText", 4, "", "abc", "abc"},
                      TLabelCase{"EnumFirst", 7, "лес|луг", "1", "лес"},
                      TLabelCase{"EnumSecond", 7, "лес|луг", "2", "луг"},
                      TLabelCase{"EnumFinalBarImplied", 7, "лес|луг|", "2", "луг"},
                      TLabelCase{"EnumPastEnd", 7, "лес|луг", "3", ""},
                      TLabelCase{"EnumZero", 7, "лес|луг", "0", ""},
                      // Not an index: the text is left as it was (empty).
                      TLabelCase{"EnumNoInteger", 7, "лес|луг", "x", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// The square lacks its closing edge, so its segments are 3, 4 and 3; with two parts after Update,
// each part is expected to get the length of its own segment while DisplayText keeps all three.
TEST(MapLabel, PerSegmentValuesGoToTheParts) {
    TVectorMap map;
    TMapObject* obj = map.AddObject(1, map.DefaultLayer, {Pt(0, 0), Pt(3, 0), Pt(3, 4), Pt(0, 4)});
    TMapParam* param = AddPlainParam(map, "p");
    param->SystemKind = 1;
    TMapLabel* label = obj->AddLabel(param, "", true, 0, 0, 0, 0, 1, 1);
    label->Parts.resize(2);
    label->Update();
    EXPECT_EQ(label->DisplayText, "3.00|4.00|3.00");
    EXPECT_EQ(label->Parts[0].Text, "3.00");
    EXPECT_EQ(label->Parts[1].Text, "4.00");
}

// Offsets from (10,10); every case is 5 long, which is why the text starts with "5.00".
struct TAngleCase {
    double dx, dy;
    const char* angle;
};

void PrintTo(const TAngleCase& c, std::ostream* os) { *os << "dx " << c.dx << " dy " << c.dy; }

class DirectionAngleTest : public ::testing::TestWithParam<TAngleCase> {};

// Angles are expected to run from +X towards +Y: (0,5) is 90 and (0,-5) is 270; for (3,4),
// atan(4/3) is 53.1301°, 0.1301 * 60 = 7.807 gives 7', and 0.807 * 60 ≈ 48 gives 48".
TEST_P(DirectionAngleTest, FollowsTheLength) {
    TVectorMap map;
    TMapObject* obj = map.AddObject(1, map.DefaultLayer, {Pt(10, 10), Pt(10 + GetParam().dx, 10 + GetParam().dy)});
    TMapParam* param = AddPlainParam(map, "p");
    param->SystemKind = 10;
    TMapLabel* label = obj->AddLabel(param, "", true, 0, 0, 0, 0, 1, 1);
    EXPECT_EQ(label->DisplayText, "5.00 " + std::string(GetParam().angle));
}

INSTANTIATE_TEST_SUITE_P(Segments, DirectionAngleTest,
                         ::testing::Values(TAngleCase{5, 0, "000°00'00\""}, TAngleCase{0, 5, "090°00'00\""},
                                           TAngleCase{-5, 0, "180°00'00\""}, TAngleCase{0, -5, "270°00'00\""},
                                           TAngleCase{3, 4, "053°07'48\""}));

TEST(MapLabel, AngleSecondsCarryIntoMinutes) {
    // 10.99999 degrees rounds to 60 seconds, shown as the next minute.
    EXPECT_EQ(DirectionAngleText(10.99999), "011°00'00\"");
    // 359.999999 rounds up to 360°, which is expected to wrap to 000°.
    EXPECT_EQ(DirectionAngleText(359.999999), "000°00'00\"");
}

TEST(MapLabel, SinglePointObjectHasAngleZero) {
    TVectorMap map;
    TMapObject* obj = map.AddObject(1, map.DefaultLayer, {Pt(10, 10)});
    // A single point has no first segment, so the angle is expected to be 0.
    EXPECT_EQ(FirstSegmentAngle(*obj), 0);
}

// The cached outline and bounds are filled by hand; Update must empty them yet keep the label text
// "t", even with no parameter.
TEST(MapLabel, UpdateClearsDrawingCaches) {
    TVectorMap map;
    TMapObject* obj = map.AddObject(1, map.DefaultLayer, {Pt(0, 0)});
    TMapLabel* label = obj->AddLabel(nullptr, "t", true, 0, 0, 0, 0, 1, 1);
    label->Parts[0].Outline = {T2DPoint{0, 1, 2}};
    label->Parts[0].Bounds = {1, 2, 3, 4};
    label->Update();
    EXPECT_TRUE(label->Parts[0].Outline.empty());
    EXPECT_EQ(label->Parts[0].Bounds.MaxY, 0);
    EXPECT_EQ(label->DisplayText, "t");
}

// Moving the label must take it off the old parameter's list; a parameter of another map leaves it
// on no list at all.
TEST(MapLabel, SetParamMovesBetweenParametersOfTheSameMap) {
    TVectorMap map, other;
    TMapObject* obj = map.AddObject(1, map.DefaultLayer, {Pt(0, 0)});
    TMapParam* p1 = AddPlainParam(map, "a");
    TMapParam* p2 = AddPlainParam(map, "b");
    TMapParam* foreign = AddPlainParam(other, "c");
    TMapLabel* label = obj->AddLabel(p1, "t", false, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(p1->LabelCount(), 1);
    label->SetParam(p2);
    EXPECT_EQ(p1->LabelCount(), 0);
    EXPECT_EQ(p2->Label(0), label);
    label->SetParam(foreign);
    EXPECT_EQ(p2->LabelCount(), 0);
    EXPECT_EQ(foreign->LabelCount(), 0);  // another map's parameter does not list it
    // Moved back to a parameter of this map so that Clear tears it down while it is listed there.
    label->SetParam(p1);
    map.Clear();  // the labels go first and leave their parameters
}

// Label parts count from the centre of the object; they start the label
// extent themselves, so labels in negative coordinates stay there.
TEST(MapLabelExtent, StartsAtTheFirstPart) {
    TVectorMap map;
    TMapParam* param = AddPlainParam(map, "p");
    auto obj = std::make_unique<TMapObject>(&map);
    // Part positions are offsets from the object's centre: with the centre (-95,-90), "a" sits at
    // (-100,-96) and "b" at (-102,-92), giving the expected box from (-102,-96) to (-100,-92); the
    // hidden label at (100,100) must not count.
    obj->AddLabel(param, "a", true, -5, -6, 0, 0, 1, 1);
    obj->AddLabel(param, "b", true, -7, -2, 0, 0, 1, 1);
    obj->AddLabel(param, "hidden", false, 100, 100, 0, 0, 1, 1);
    // The points are set after the labels, so the extents must be worked out again from the new
    // centre.
    obj->SetPoints({Pt(-100, -100), Pt(-90, -80)});
    // Centre (-95, -90).
    const T2DRect& l = obj->LabelExtent();
    EXPECT_NEAR(static_cast<double>(l.MinX), -102, 1e-5);
    EXPECT_NEAR(static_cast<double>(l.MinY), -96, 1e-5);
    EXPECT_NEAR(static_cast<double>(l.MaxX), -100, 1e-5);
    EXPECT_NEAR(static_cast<double>(l.MaxY), -92, 1e-5);
    // The full extent joins the labels' MinX of -102 with the points' MaxX of -90 and MaxY of -80.
    const T2DRect& f = obj->FullExtent();
    EXPECT_NEAR(static_cast<double>(f.MinX), -102, 1e-5);
    EXPECT_NEAR(static_cast<double>(f.MaxX), -90, 1e-5);
    EXPECT_NEAR(static_cast<double>(f.MaxY), -80, 1e-5);
}

TEST(MapLabelExtent, DrawnBoundsCountAsTheyAre) {
    TVectorMap map;
    TMapParam* param = AddPlainParam(map, "p");
    auto obj = std::make_unique<TMapObject>(&map);
    TMapLabel* label = obj->AddLabel(param, "a", true, 0, 0, 0, 0, 1, 1);
    obj->SetPoints({Pt(0, 0), Pt(2, 2)});
    // Drawn bounds are set by hand; after Update they are expected to be used as they are, giving
    // a label extent from 10 and a full extent from the points' 0 to the label's 12.
    label->Parts[0].Bounds = {10, 10, 12, 11};
    obj->Update();
    EXPECT_EQ(obj->LabelExtent().MinX, 10.0L);
    EXPECT_EQ(obj->FullExtent().MaxX, 12.0L);
    EXPECT_EQ(obj->FullExtent().MinX, 0.0L);
}

TEST(MapLabelExtent, InvisibleLabelsLeaveItZero) {
    TVectorMap map;
    TMapParam* param = AddPlainParam(map, "p");
    auto obj = std::make_unique<TMapObject>(&map);
    // An invisible label is expected to get no parts at all.
    TMapLabel* label = obj->AddLabel(param, "a", false, 0, 0, 0, 0, 1, 1);
    EXPECT_TRUE(label->Parts.empty());
    obj->SetPoints({Pt(50, 50), Pt(60, 60)});
    EXPECT_EQ(obj->LabelExtent().MinX, 0);
    EXPECT_EQ(obj->LabelExtent().MaxX, 0);
    // The zero label extent must not drag the full extent to 0; it stays at the points' 50.
    EXPECT_EQ(obj->FullExtent().MinX, 50.0L);
}

}  // namespace
