// The map container: built-in items, adding, clearing, extent, scale,
// events and the undo list.
#include "tests/service/MapObjectTestSupport.h"
#include "Service/VectorMap/MapLabel.h"
#include "Service/VectorMap/MapTable.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct TLayerRow {
    int32_t id;
    const char* name;
    uint8_t kind;
    TColor lineColor;
    uint8_t lineStyle;
};

// A new TVectorMap holds five built-in layers in a fixed order, three with IDs -3, -2 and -1 and
// then two with ID 0, and each row is checked against the layer at the same index. The attributes
// shared by all five (width 1, white fill, fill style 1, no symbol, owned by this map) are checked
// in the loop too.
TEST(VectorMap, NewMapHasTheBuiltInLayers) {
    const TLayerRow rows[] = {
        {-3, "Служебный слой", 2, 0x808080, 0}, {-2, "Скрытые объекты", 3, 0, 5},
        {-1, "Удаленные объекты", 3, 0, 5},     {0, "Помеченные объекты", 0, 0xFF, 0},
        {0, "Слой по умолчанию", 0, 0, 0},
    };
    TVectorMap map;
    // ASSERT rather than EXPECT, so that the loop never indexes past the layers when the count is
    // wrong.
    ASSERT_EQ(map.LayerCount(), 5);
    for (int32_t i = 0; i < 5; ++i) {
        const TMapLayer* l = map.Layer(i);
        SCOPED_TRACE(rows[i].name);
        EXPECT_EQ(l->ID, rows[i].id);
        EXPECT_EQ(l->Name, rows[i].name);
        EXPECT_EQ(l->Kind, rows[i].kind);
        EXPECT_EQ(l->LineColor, rows[i].lineColor);
        EXPECT_EQ(l->LineStyle, rows[i].lineStyle);
        EXPECT_EQ(l->LineWidth, 1.0f);
        EXPECT_EQ(l->FillColor, 0xFFFFFFu);
        EXPECT_EQ(l->FillStyle, 1);
        EXPECT_EQ(l->Symbol, nullptr);
        EXPECT_EQ(l->Map(), &map);
    }
    // FirstLayerID must equal the first row's ID, -3.
    EXPECT_EQ(map.Layer(0)->ID, TVectorMap::FirstLayerID);
    // The selection, default and current layer pointers refer to the layers at indices 3, 4 and 4,
    // not to copies of them.
    EXPECT_EQ(map.SelectionLayer, map.Layer(3));
    EXPECT_EQ(map.DefaultLayer, map.Layer(4));
    EXPECT_EQ(map.CurrentLayer, map.Layer(4));
}

// Eleven built-in parameters take consecutive IDs from FirstParamID and share data type 4, line
// style 5 and an 8-point Arial font. The last one is both the default and the current parameter.
// The map-wide starting values are also checked: no objects, scale 10000, zero extent,
// RescaleFlags 7, unmodified and no file name.
TEST(VectorMap, NewMapHasTheBuiltInParameters) {
    const char* names[] = {"Длины линий[N]", "Номера точек[N]", "Число точек", "ID слоя", "ID объекта", "Слой",
                           "X",              "Y",               "Z",           "Длина",   "Площадь"};
    TVectorMap map;
    ASSERT_EQ(map.ParamCount(), 11);
    for (int32_t i = 0; i < 11; ++i) {
        const TMapParam* p = map.Param(i);
        SCOPED_TRACE(names[i]);
        EXPECT_EQ(p->ID, TVectorMap::FirstParamID + i);
        EXPECT_EQ(p->Name, names[i]);
        EXPECT_EQ(p->SystemKind, 0);
        EXPECT_EQ(p->DataType, 4);
        EXPECT_EQ(p->Format, "");
        EXPECT_EQ(p->Width, 1.0f);
        EXPECT_EQ(p->LineStyle, 5);
        EXPECT_EQ(p->BackColor, 0xFFFFFFu);
        EXPECT_EQ(p->FillStyle, 1);
        EXPECT_EQ(p->FontName, "Arial");
        EXPECT_EQ(p->FontSize, 8.0f);
    }
    EXPECT_EQ(map.DefaultParam, map.Param(10));
    EXPECT_EQ(map.CurrentParam, map.Param(10));
    EXPECT_EQ(map.ObjectCount(), 0);
    EXPECT_EQ(map.Scale(), 10000.0f);
    EXPECT_EQ(map.Extent().MaxX, 0);
    EXPECT_EQ(map.RescaleFlags, 7);
    EXPECT_FALSE(map.Modified());
    EXPECT_EQ(map.FileName(), "");
}

// A layer or parameter built against a map takes the map's current count of that kind as its ID: 5
// built-in layers give 5 and 11 built-in parameters give 11. The object on an empty map gets 1.
// The default name is a single space.
TEST(VectorMap, NewItemsTakeTheCountAsID) {
    TVectorMap map;
    TMapLayer layer(&map);
    TMapParam param(&map);
    TMapObject obj(&map);
    EXPECT_EQ(layer.ID, 5);
    EXPECT_EQ(layer.Name, " ");
    EXPECT_EQ(param.ID, 11);
    EXPECT_EQ(param.Name, " ");
    EXPECT_EQ(obj.ID, 1);
}

TEST(VectorMap, AddObjectPutsItOnItsLayer) {
    TVectorMap map;
    TMapLayer* layer = map.AddLayer(1977, "Tessamorin", 0, 0, 7, 0, 0xFFFFFF, 1, nullptr);
    TMapParam* param = map.AddParam(1977, "Номенклатура", "", 0, 0, 0, 0, 0xFFFF, 0, "Arial", 18, 0, 0, nullptr);
    // LinkParam links both ways: afterwards the parameter lists the layer as its first one.
    layer->LinkParam(param);
    EXPECT_EQ(param->Layer(0), layer);
    EXPECT_EQ(layer->LineWidth, 7.0f);
    EXPECT_EQ(param->FontSize, 18.0f);
    // Passing ObjectCount() as the first argument gives IDs 0, 1 and 2, which the loop below
    // checks in both the map's list and the layer's list.
    for (int i = 0; i < 3; ++i) map.AddObject(map.ObjectCount(), layer, {Pt(i, i), Pt(i + 1, i + 1)});
    ASSERT_EQ(map.ObjectCount(), 3);
    EXPECT_EQ(layer->ObjectCount(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(map.Object(i)->ID, i);
        EXPECT_EQ(layer->Object(i), map.Object(i));
    }
    // Inserting beyond the end appends; the layer lists an object once.
    auto extra = std::make_unique<TMapObject>(nullptr);
    extra->ID = 99;
    // Index 100 lies past the three objects, so the object lands at index 3. The map takes
    // ownership and becomes its Map() even though it was built with nullptr.
    TMapObject* inserted = map.InsertObject(100, std::move(extra));
    EXPECT_EQ(map.Object(3), inserted);
    EXPECT_EQ(inserted->Map(), &map);
    auto first = std::make_unique<TMapObject>(&map);
    first->SetLayer(layer);
    map.InsertObject(0, std::move(first));
    EXPECT_EQ(map.Object(0)->ID, 1);
    // The extra object has no layer, and the new first object joins through SetLayer before
    // insertion, so 3 + 1 = 4 rather than 5.
    EXPECT_EQ(layer->ObjectCount(), 4);
}

// OnClear runs before anything is freed. It sees 1 object, 6 layers (5 built-in + 1), 12
// parameters (11 + 1) and 1 symbol. Clear then removes the built-in items too, along with the
// extra data and the undo steps, and leaves DefaultLayer null. CreateDefaults restores the 5
// layers and 11 parameters.
TEST(VectorMap, ClearFiresFirstThenFreesEverything) {
    TVectorMap map;
    TMapParam* param = map.AddParam(1, "p", "", 0, 0, 0, 0, 0, 0, "Arial", 8, 0, 0, nullptr);
    TMapLayer* layer = map.AddLayer(1, "l", 0, 0, 1, 0, 0, 0, nullptr);
    layer->LinkParam(param);
    TMapObject* obj = map.AddObject(0, layer, {Pt(0, 0)});
    obj->AddLabel(param, "t", true, 0, 0, 0, 0, 1, 1);
    map.AddSymbol();
    map.ExtraData = {1, 2};
    map.Undo().AddUndo(1, nullptr);
    std::vector<int32_t> seen;
    map.OnClear = [&](TVectorMap& m) { seen = {m.ObjectCount(), m.LayerCount(), m.ParamCount(), m.SymbolCount()}; };
    map.Clear();
    EXPECT_EQ(seen, (std::vector<int32_t>{1, 6, 12, 1}));
    EXPECT_EQ(map.ObjectCount() + map.LayerCount() + map.ParamCount() + map.SymbolCount(), 0);
    EXPECT_EQ(map.ExtraSize(), 0);
    EXPECT_EQ(map.Undo().Count(), 0);
    EXPECT_EQ(map.DefaultLayer, nullptr);
    map.OnClear = nullptr;
    map.CreateDefaults();
    EXPECT_EQ(map.LayerCount(), 5);
    EXPECT_EQ(map.ParamCount(), 11);
}

TEST(VectorMap, CalcExtentJoinsTheObjectsThatCount) {
    TVectorMap map;
    T2DRect r{1, 1, 1, 1};
    // With no objects, CalcExtent overwrites the caller's rect, so the prefilled 1s become zeros.
    map.CalcExtent(r);
    EXPECT_EQ(r.MaxX, 0);
    TMapLayer* hidden = map.Layer(1);
    map.AddObject(0, hidden, {Pt(-50, -50), Pt(100, 100)});
    map.AddObject(1, nullptr, {Pt(-60, -60), Pt(100, 100)});
    // The object on the hidden layer (index 1, ID -2) and the object with no layer are left out,
    // so the extent stays zero.
    map.CalcExtent(r);
    EXPECT_EQ(r.MinX, 0);
    EXPECT_EQ(r.MaxY, 0);
    map.AddObject(2, map.DefaultLayer, {Pt(5, 5), Pt(6, 7)});
    map.AddObject(3, map.DefaultLayer, {Pt(0, 0), Pt(1, 1)});
    // An object without points has no extent; it does not drag the map's
    // extent to the origin.
    map.AddObject(4, map.DefaultLayer, {});
    // The result is the union of the two visible boxes, (5,5)-(6,7) and (0,0)-(1,1), giving
    // (0,0)-(6,7). The minimum of 0 comes from the second box.
    map.CalcExtent(r);
    EXPECT_EQ(r.MinX, 0);
    EXPECT_EQ(r.MinY, 0);
    EXPECT_NEAR(static_cast<double>(r.MaxX), 6, 1e-5);
    EXPECT_NEAR(static_cast<double>(r.MaxY), 7, 1e-5);
}

// The empty object comes first, so an origin-based box from it would pull the minimum to 0. The
// expected minimum is the real object's corner, 5430000 by 7300000.
TEST(VectorMap, EmptyObjectDoesNotStretchAnExtentAwayFromTheOrigin) {
    TVectorMap map;
    map.AddObject(0, map.DefaultLayer, {});
    map.AddObject(1, map.DefaultLayer, {Pt(5430000, 7300000), Pt(5436000, 7306000)});
    T2DRect r;
    map.CalcExtent(r);
    EXPECT_EQ(r.MinX, 5430000.0L);
    EXPECT_EQ(r.MinY, 7300000.0L);
}

// SetExtent stores the rect and fires OnExtentChange once, but not OnChange.
TEST(VectorMap, SetExtentFiresItsEventOnly) {
    TVectorMap map;
    int extentEvents = 0, changes = 0;
    map.OnExtentChange = [&](TVectorMap&) { ++extentEvents; };
    map.OnChange = [&](TVectorMap&, const T2DRect&) { ++changes; };
    map.SetExtent({1, 2, 3, 4});
    EXPECT_EQ(map.Extent().MaxY, 4.0L);
    EXPECT_EQ(extentEvents, 1);
    EXPECT_EQ(changes, 0);
}

// Changed() on a layer or parameter reports the map's extent, here 50 from SetExtent. On a label
// or object it reports that object's FullExtent. SetExtent, AddObject and AddLabel fire no
// OnChange, since exactly four entries arrive in call order.
TEST(VectorMap, ChangesReachTheListenerWithTheirExtent) {
    TVectorMap map;
    std::vector<Extended> maxX;
    map.OnChange = [&](TVectorMap&, const T2DRect& r) { maxX.push_back(r.MaxX); };
    map.SetExtent({0, 0, 50, 50});
    TMapObject* obj = map.AddObject(0, map.DefaultLayer, {Pt(0, 0), Pt(3, 3)});
    TMapLabel* label = obj->AddLabel(nullptr, "t", false, 0, 0, 0, 0, 0, 0);
    map.DefaultLayer->Changed();
    map.DefaultParam->Changed();
    label->Changed();
    obj->Changed();
    ASSERT_EQ(maxX.size(), 4u);
    EXPECT_EQ(maxX[0], 50.0L);
    EXPECT_EQ(maxX[1], 50.0L);
    EXPECT_EQ(maxX[2], obj->FullExtent().MaxX);
    EXPECT_EQ(maxX[3], obj->FullExtent().MaxX);
}

// On an empty map, SetScale changes only the scale and fires OnChange once. Setting the same scale
// again, or 0, or a negative scale is ignored and fires nothing.
TEST(VectorMap, SetScaleOnEmptyMapChangesOnlyTheScale) {
    TVectorMap map;
    int changes = 0;
    map.OnChange = [&](TVectorMap&, const T2DRect&) { ++changes; };
    map.SetScale(100000.0f);
    EXPECT_EQ(map.Scale(), 100000.0f);
    EXPECT_EQ(map.Param(0)->FontSize, 8.0f);
    EXPECT_EQ(map.Layer(0)->LineWidth, 1.0f);
    EXPECT_EQ(changes, 1);
    map.SetScale(100000.0f);
    map.SetScale(0);
    map.SetScale(-5);
    EXPECT_EQ(map.Scale(), 100000.0f);
    EXPECT_EQ(changes, 1);
}

// Going from scale 10000 to 20000 halves every drawing size. Font sizes 9→4.5 and 8→4; line widths
// 1→0.5 and 3→1.5. Fonts are clamped so that 1.5→0.75 becomes 1. Integer sizes round half to even:
// 5→2.5→2, 7→3.5→4, 3→1.5→2. Symbol coordinates 2, -6 and 10 become 1, -3 and 5, and the unset
// marker is kept. With sub-kind 6, layer 4's font follows the scale.
TEST(VectorMap, SetScaleRescalesDrawingSizes) {
    TVectorMap map;
    map.Layer(4)->SubKind = 6;
    map.Layer(4)->FontSize = 9;
    map.Param(0)->FontSize = 1.5f;
    map.Param(1)->Width = 3;
    TMapSymbol* symbol = map.AddSymbol();
    symbol->Size1 = 5;
    symbol->Size2 = 7;
    symbol->Elements.resize(1);
    symbol->Elements[0].Size = 3;
    symbol->Elements[0].Coords = {2, kUnsetSymbolCoord, -6, 10};
    auto table = std::make_unique<TMapTable>(&map);
    table->RowHeight = 5;
    table->Columns = {{10, true, 0}, {7, false, 2}};
    // AppendObject returns the base pointer. It is cast back so the table's fields can be read
    // after ownership has moved to the map.
    auto* t = static_cast<TMapTable*>(map.AppendObject(std::move(table)));
    map.SetScale(20000);
    EXPECT_EQ(map.Layer(4)->FontSize, 4.5f);
    EXPECT_EQ(map.Layer(3)->FontSize, 8.0f);   // sub-kind 1 keeps its font
    EXPECT_EQ(map.Param(0)->FontSize, 1.0f);   // never below 1
    EXPECT_EQ(map.Param(2)->FontSize, 4.0f);
    EXPECT_EQ(map.Layer(0)->LineWidth, 0.5f);
    EXPECT_EQ(map.Param(1)->Width, 1.5f);
    EXPECT_EQ(t->RowHeight, 2);                // 2.5 rounds half to even
    EXPECT_EQ(t->Columns[0].Width, 5);
    EXPECT_EQ(t->Columns[1].Width, 4);         // 3.5 rounds to 4
    EXPECT_EQ(symbol->Size1, 2);
    EXPECT_EQ(symbol->Size2, 4);
    EXPECT_EQ(symbol->Elements[0].Size, 2);
    EXPECT_EQ(symbol->Elements[0].Coords[0], 1);
    EXPECT_EQ(symbol->Elements[0].Coords[1], kUnsetSymbolCoord);
    EXPECT_EQ(symbol->Elements[0].Coords[2], -3);
    EXPECT_EQ(symbol->Elements[0].Coords[3], 5);
}

// With RescaleFlags 2 instead of the default 7, going from 10000 to 5000 doubles the widths (1→2)
// but leaves fonts at 8. The object makes the map non-empty, so rescaling happens at all.
TEST(VectorMap, RescaleFlagsChooseWhatFollowsTheScale) {
    TVectorMap map;
    map.AddObject(0, map.DefaultLayer, {Pt(0, 0)});
    map.RescaleFlags = 2;
    map.SetScale(5000);
    EXPECT_EQ(map.Param(0)->FontSize, 8.0f);
    EXPECT_EQ(map.Param(0)->Width, 2.0f);
}

// SymbolIndex gives the symbol's position in this map's list, and -1 for null or for a symbol
// owned by another map.
TEST(VectorMap, SymbolIndex) {
    TVectorMap map, other;
    map.AddSymbol();
    TMapSymbol* second = map.AddSymbol();
    EXPECT_EQ(map.SymbolIndex(second), 1);
    EXPECT_EQ(map.SymbolIndex(nullptr), -1);
    EXPECT_EQ(map.SymbolIndex(other.AddSymbol()), -1);
}

// This undo payload counts its own destruction through a referenced int, so the test sees which
// steps were freed. The counter is declared before the list so that it outlives the data the list
// frees.
struct TCountingData : TUndoData {
    explicit TCountingData(int& freed) : freed_(freed) {}
    ~TCountingData() override { ++freed_; }
    int& freed_;
};

// A new list has a kind-0 first node that is also the position, and Count leaves it out.
// DeleteUndo(b, c) frees both steps, moves the position back to a and cuts a's Next. ClearUndo
// frees a and the later step (4 in total) and returns the position to the first node.
TEST(MapUndoList, DeleteUnlinksAndFreesTheSteps) {
    int freed = 0;
    TUndoList undo;
    EXPECT_EQ(undo.UndoPos(), undo.FirstUndo());
    EXPECT_EQ(undo.FirstUndo()->Kind, 0);
    TUndoNode* a = undo.AddUndo(1, std::make_unique<TCountingData>(freed));
    TUndoNode* b = undo.AddUndo(3, std::make_unique<TCountingData>(freed));
    TUndoNode* c = undo.AddUndo(5, std::make_unique<TCountingData>(freed));
    EXPECT_EQ(undo.Count(), 3);
    EXPECT_EQ(undo.LastUndo(), c);
    undo.DeleteUndo(c, a);  // "to" before "from": nothing
    EXPECT_EQ(undo.Count(), 3);
    undo.DeleteUndo(b, c);
    EXPECT_EQ(freed, 2);
    EXPECT_EQ(undo.UndoPos(), a);
    EXPECT_EQ(a->Next, nullptr);
    undo.AddUndo(2, std::make_unique<TCountingData>(freed));
    undo.ClearUndo();
    EXPECT_EQ(freed, 4);
    EXPECT_EQ(undo.Count(), 0);
    EXPECT_EQ(undo.UndoPos(), undo.FirstUndo());
}

// Kinds just outside the named ones, 0 and 16, yield an empty string.
TEST(MapUndoList, ActionNames) {
    EXPECT_EQ(UndoActionName(1), "удаление объектов");
    EXPECT_EQ(UndoActionName(15), "изменение объектов");
    EXPECT_EQ(UndoActionName(0), "");
    EXPECT_EQ(UndoActionName(16), "");
}

}  // namespace
