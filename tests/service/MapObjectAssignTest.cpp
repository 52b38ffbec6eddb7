// Copying map items with Assign: own copies of pictures, embedded objects
// and labels; lists and owners stay where they were.
#include "tests/service/MapObjectTestSupport.h"
#include "Service/VectorMap/MapLabel.h"
#include "raster/dib/DIB.h"

#include <gtest/gtest.h>

namespace {

// A 4 by 3, 24-bit picture with one pixel set to colour, so a copy and its source can be told
// apart by that pixel.
std::unique_ptr<TDIB> SmallPicture(uint32_t colour) {
    auto dib = std::make_unique<TDIB>();
    dib->SetSize(4, 3, 24);
    dib->SetPixels(1, 1, colour);
    return dib;
}

TEST(MapObjectAssign, CopiesGeometryLabelsAndAttachments) {
    TVectorMap map;
    TMapParam* param = map.AddParam(1, "Номенклатура", "", 0, 0, 0, 0, 0xFFFF, 0, "Arial", 18, 0, 0, nullptr);
    TMapObject* source = map.AddObject(7, map.DefaultLayer, {Pt(0, 0), Pt(4, 0), Pt(4, 3)});
    source->Name = "sheet";
    source->ObjectAttr = 5;
    source->Factor = 2;
    TMapLabel* sourceLabel = source->AddLabel(param, "M-34-37", true, 1, 2, 3, 4, 1, 2);
    sourceLabel->Parts[0].Outline = {T2DPoint{0, 1, 1}};
    sourceLabel->SValue = 9;
    sourceLabel->PFlag = true;
    source->Picture = SmallPicture(0x112233);
    source->OleObject = TByteArray{1, 2, 3};

    // The copy is made on the same map but not through AddObject, so no layer or parameter lists
    // it, and Assign must not register it either.
    TMapObject copy(&map);
    copy.Assign(*source);

    EXPECT_EQ(copy.Name, "sheet");
    EXPECT_EQ(copy.ID, 7);
    EXPECT_EQ(copy.Layer(), map.DefaultLayer);
    EXPECT_EQ(map.DefaultLayer->ObjectCount(), 1);  // the layer lists the source only
    EXPECT_EQ(copy.ObjectAttr, 5);
    EXPECT_EQ(copy.Factor, 2.0f);
    EXPECT_EQ(copy.PointCount(), 3);
    EXPECT_EQ(copy.Parts(), source->Parts());
    EXPECT_EQ(copy.Extent().MaxX, source->Extent().MaxX);
    EXPECT_EQ(copy.FullExtent().MaxY, source->FullExtent().MaxY);
    // Length and area come with the geometry they belong to.
    EXPECT_EQ(copy.Length(), source->Length());
    EXPECT_EQ(copy.Area(), source->Area());
    EXPECT_GT(copy.Area(), 0);

    // The copied label is a new one owned by the copy, yet it points at the same parameter.
    ASSERT_EQ(copy.LabelCount(), 1);
    TMapLabel* label = copy.Label(0);
    EXPECT_NE(label, sourceLabel);
    EXPECT_EQ(label->MapObject(), &copy);
    EXPECT_EQ(label->Param(), param);
    EXPECT_EQ(param->LabelCount(), 1);  // the copy does not join the parameter's list
    EXPECT_EQ(label->Text, "M-34-37");
    EXPECT_EQ(label->SValue, 9);
    EXPECT_TRUE(label->PFlag);
    EXPECT_TRUE(label->Visible);
    // X and PlacementX come from the source's first part, but the outline is not carried over, so
    // it is expected to be empty.
    ASSERT_EQ(label->Parts.size(), 1u);
    EXPECT_EQ(label->Parts[0].X, 1);
    EXPECT_EQ(label->Parts[0].PlacementX, 2);
    EXPECT_TRUE(label->Parts[0].Outline.empty());

    // Own picture and embedded object: changing the copy leaves the source.
    ASSERT_TRUE(copy.Picture);
    EXPECT_NE(copy.Picture.get(), source->Picture.get());
    EXPECT_EQ(copy.Picture->Pixels(1, 1), 0x112233u);
    copy.Picture->SetPixels(1, 1, 0x445566);
    EXPECT_EQ(source->Picture->Pixels(1, 1), 0x112233u);
    ASSERT_TRUE(copy.OleObject);
    (*copy.OleObject)[0] = 99;
    EXPECT_EQ((*source->OleObject)[0], 1);
}

// Assign from a bare object replaces rather than merges: the target's picture, embedded object and
// labels are all released.
TEST(MapObjectAssign, SourceWithoutAttachmentsFreesThem) {
    TVectorMap map;
    TMapObject source(&map);
    TMapObject copy(&map);
    copy.Picture = SmallPicture(1);
    copy.OleObject = TByteArray{1};
    // AddLabel accepts a null parameter here.
    copy.AddLabel(nullptr, "old", false, 0, 0, 0, 0, 0, 0);
    copy.Assign(source);
    EXPECT_FALSE(copy.Picture);
    EXPECT_FALSE(copy.OleObject);
    EXPECT_EQ(copy.LabelCount(), 0);
}

TEST(MapObjectAssign, LabelLeavesTheParameterItHad) {
    TVectorMap map;
    TMapParam* a = map.AddParam(1, "a", "", 0, 0, 0, 0, 0, 0, "Arial", 8, 0, 0, nullptr);
    TMapParam* b = map.AddParam(2, "b", "", 0, 0, 0, 0, 0, 0, "Arial", 8, 0, 0, nullptr);
    TMapObject* obj = map.AddObject(0, map.DefaultLayer, {Pt(0, 0)});
    TMapLabel* onA = obj->AddLabel(a, "x", false, 0, 0, 0, 0, 0, 0);
    TMapLabel* onB = obj->AddLabel(b, "y", false, 0, 0, 0, 0, 0, 0);
    // Assign moves the label from a's list to b's, so each parameter lists only the labels that
    // point to it.
    onA->Assign(*onB);
    EXPECT_EQ(onA->Param(), b);
    EXPECT_EQ(a->LabelCount(), 0);  // no pointer left behind in a's list
    EXPECT_EQ(b->LabelCount(), 1);
}

TEST(MapObjectAssign, CopyLeavesTheLayerItLayOn) {
    TVectorMap map;
    TMapObject* source = map.AddObject(0, map.SelectionLayer, {Pt(0, 0)});
    TMapObject* target = map.AddObject(1, map.DefaultLayer, {Pt(1, 1)});
    // The target takes over the source's layer: it leaves DefaultLayer's list and joins
    // SelectionLayer's, which then lists both objects.
    target->Assign(*source);
    EXPECT_EQ(target->Layer(), map.SelectionLayer);
    EXPECT_EQ(map.DefaultLayer->ObjectCount(), 0);  // no pointer left behind
    EXPECT_EQ(map.SelectionLayer->ObjectCount(), 1);
}

TEST(MapItemsAssign, SelfAssignmentKeepsEverything) {
    TVectorMap map;
    TMapParam* param = map.AddParam(1, "p", "", 0, 0, 0, 0, 0, 0, "Arial", 8, 0, 0, nullptr);
    map.DefaultLayer->LinkParam(param);
    TMapObject* obj = map.AddObject(0, map.DefaultLayer, {Pt(0, 0)});
    TMapLabel* label = obj->AddLabel(param, "t", false, 0, 0, 0, 0, 0, 0);
    // Assigning an item to itself must not release its labels or links first; every count stays at
    // 1.
    obj->Assign(*obj);
    label->Assign(*label);
    map.DefaultLayer->Assign(*map.DefaultLayer);
    EXPECT_EQ(obj->LabelCount(), 1);
    EXPECT_EQ(param->LabelCount(), 1);
    EXPECT_EQ(map.DefaultLayer->ParamCount(), 1);
    EXPECT_EQ(map.DefaultLayer->ObjectCount(), 1);
}

TEST(MapParamAssign, CopiesFieldsButNotMapOrLists) {
    TVectorMap map, other;
    // The positional arguments land in Format, Kind, Color, Width, BackColor, the font fields and
    // FontStyle, as the expectations below check.
    TMapParam* source = map.AddParam(5, "src", "0.0", 2, 0x10, 3, 1, 0x20, 0, "Courier New", 12, 0x30, fsBold, nullptr);
    source->DataType = 7;
    source->SystemKind = 3;
    source->RangeLow = 10;
    source->RangeHigh = 20;
    source->Picture = SmallPicture(0xABCDEF);
    map.DefaultLayer->LinkParam(source);
    // The target lives on another map. Assign keeps that map and gives it no layer links, even
    // though the source is linked to DefaultLayer.
    TMapParam target(&other);
    target.Assign(*source);
    EXPECT_EQ(target.Name, "src");
    EXPECT_EQ(target.ID, 5);
    EXPECT_EQ(target.Format, "0.0");
    EXPECT_EQ(target.Kind, 2);
    EXPECT_EQ(target.DataType, 7);
    EXPECT_EQ(target.SystemKind, 3);
    EXPECT_EQ(target.RangeLow, 10);
    EXPECT_EQ(target.RangeHigh, 20);
    EXPECT_EQ(target.Color, 0x10u);
    EXPECT_EQ(target.Width, 3.0f);
    EXPECT_EQ(target.BackColor, 0x20u);
    EXPECT_EQ(target.FontName, "Courier New");
    EXPECT_EQ(target.FontSize, 12.0f);
    EXPECT_EQ(target.FontColor, 0x30u);
    EXPECT_EQ(target.FontStyle, fsBold);
    EXPECT_EQ(target.Map(), &other);
    EXPECT_EQ(target.LayerCount(), 0);
    ASSERT_TRUE(target.Picture);
    EXPECT_NE(target.Picture.get(), source->Picture.get());
    target.Picture->SetPixels(1, 1, 0);
    EXPECT_EQ(source->Picture->Pixels(1, 1), 0xABCDEFu);
}

TEST(MapLayerAssign, ListsTheSourcesParametersOneWay) {
    TVectorMap map;
    TMapParam* param = map.AddParam(1, "p", "", 0, 0, 0, 0, 0, 0, "Arial", 8, 0, 0, nullptr);
    TMapLayer* source = map.AddLayer(1977, "Tessamorin", 0, 0x123, 7, 0, 0xFFFFFF, 1, nullptr);
    source->LinkParam(param);
    source->SubKind = 6;
    source->Note = "note";
    TMapLayer* target = map.AddLayer(1, "t", 0, 0, 1, 0, 0, 0, nullptr);
    // The target gets the source's parameter in its own list, but the parameter's list of layers
    // is not updated and still names only source.
    target->Assign(*source);
    EXPECT_EQ(target->Name, "Tessamorin");
    EXPECT_EQ(target->ID, 1977);
    EXPECT_EQ(target->LineColor, 0x123u);
    EXPECT_EQ(target->LineWidth, 7.0f);
    EXPECT_EQ(target->SubKind, 6);
    EXPECT_EQ(target->Note, "note");
    ASSERT_EQ(target->ParamCount(), 1);
    EXPECT_EQ(target->Param(0), param);
    EXPECT_EQ(param->LayerCount(), 1);  // the parameter lists the source only
    EXPECT_EQ(param->Layer(0), source);
}

TEST(MapLayerAssign, ParametersLinkedBeforeForgetTheLayer) {
    TVectorMap map;
    TMapParam* old = map.AddParam(1, "old", "", 0, 0, 0, 0, 0, 0, "Arial", 8, 0, 0, nullptr);
    TMapLayer* target = map.AddLayer(1, "t", 0, 0, 1, 0, 0, 0, nullptr);
    target->LinkParam(old);
    // DefaultLayer has no linked parameters, so Assign drops the target's link to old on both
    // sides.
    target->Assign(*map.DefaultLayer);
    EXPECT_EQ(target->ParamCount(), 0);
    EXPECT_EQ(old->LayerCount(), 0);
}

TEST(MapItems, LayersAndParametersHaveNothingToUpdate) {
    TVectorMap map;
    // Layers and parameters provide no Update; calling it throws EAbstractError.
    EXPECT_THROW(map.Layer(0)->Update(), EAbstractError);
    EXPECT_THROW(map.Param(0)->Update(), EAbstractError);
}

TEST(MapItems, IndexInTheOwnersList) {
    TVectorMap map;
    TMapObject* obj = map.AddObject(0, map.DefaultLayer, {Pt(0, 0)});
    // The comma operator adds both labels and keeps the pointer to the second one.
    TMapLabel* second = (obj->AddLabel(nullptr, "a", false, 0, 0, 0, 0, 0, 0),
                         obj->AddLabel(nullptr, "b", false, 0, 0, 0, 0, 0, 0));
    EXPECT_EQ(obj->GetIndex(), 0);
    EXPECT_EQ(second->GetIndex(), 1);
    // Objects and labels count from 0 in their owner's list; the map's default layer and default
    // parameter sit at 4 and 10 among the built-in items.
    EXPECT_EQ(map.DefaultLayer->GetIndex(), 4);
    EXPECT_EQ(map.DefaultParam->GetIndex(), 10);
    // Items made with a null map belong to no list, so GetIndex gives -1; a loose layer still gets
    // ID 1 and a name of one space.
    TMapObject loose(nullptr);
    TMapLayer looseLayer(nullptr);
    EXPECT_EQ(loose.GetIndex(), -1);
    EXPECT_EQ(looseLayer.GetIndex(), -1);
    EXPECT_EQ(looseLayer.ID, 1);
    EXPECT_EQ(looseLayer.Name, " ");
}

}  // namespace
