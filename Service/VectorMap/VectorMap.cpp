/*
 * Keeps the map's owned lists and the links between them: inserted objects are registered with
 * their layer, Clear frees the lists in dependency order, and extent and change notices go out
 * through optional callbacks.
 */
#include "Service/VectorMap/VectorMap.h"

#include "Service/VectorMap/MapLabel.h"
#include "Service/VectorMap/MapListHelpers.h"
#include "core/Helpers.h"
#include "raster/dib/DIB.h"

#include <algorithm>

// CreateDefaults begins with Clear on the still empty lists; no OnClear can be set yet.
TVectorMap::TVectorMap() {
    RescaleFlags = 7;
    CreateDefaults();
}

// OnClear fires here too when it is set.
TVectorMap::~TVectorMap() { Clear(); }

void TVectorMap::Clear() {
    if (OnClear) OnClear(*this);
    // Objects first (their labels leave the parameters' Labels), then the
    // layers (they leave the parameters' Layers), then the parameters. Each
    // list is freed from its end, where every item finds itself first in the
    // lists it leaves.
    while (!objects_.empty()) objects_.pop_back();
    while (!layers_.empty()) layers_.pop_back();
    while (!params_.empty()) params_.pop_back();
    // Symbols go only after the layers and parameters that point at them.
    symbols_.clear();
    // These raw pointers referred to freed items and are reset so none dangles.
    SelectionLayer = DefaultLayer = CurrentLayer = nullptr;
    DefaultParam = CurrentParam = nullptr;
    ExtraData.clear();
    undo_.ClearUndo();
}

// A linear search of the owned list by pointer.
int32_t TVectorMap::LayerIndex(const TMapLayer* layer) const { return IndexInOwnedList(layers_, layer); }

int32_t TVectorMap::ParamIndex(const TMapParam* param) const { return IndexInOwnedList(params_, param); }

int32_t TVectorMap::SymbolIndex(const TMapSymbol* symbol) const { return IndexInOwnedList(symbols_, symbol); }

int32_t TVectorMap::ObjectIndex(const TMapObject* obj) const { return IndexInOwnedList(objects_, obj); }

TMapLayer* TVectorMap::AddLayer(int32_t id, const std::string& name, uint8_t kind, TColor lineColor,
                                int32_t lineWidth, uint8_t lineStyle, TColor fillColor, uint8_t fillStyle,
                                TMapSymbol* symbol) {
    auto layer = std::make_unique<TMapLayer>(this);
    layer->ID = id;
    layer->Name = name;
    layer->Kind = kind;
    layer->LineColor = lineColor;
    // The integer line width is stored as a float.
    layer->LineWidth = static_cast<float>(lineWidth);
    layer->LineStyle = lineStyle;
    layer->FillColor = fillColor;
    layer->FillStyle = fillStyle;
    layer->Symbol = symbol;
    // Ownership moves to the list; the returned pointer stays valid until the layer is freed.
    layers_.push_back(std::move(layer));
    return layers_.back().get();
}

TMapParam* TVectorMap::AddParam(int32_t id, const std::string& name, const std::string& format, uint8_t kind,
                                TColor color, int32_t width, uint8_t lineStyle, TColor backColor, uint8_t fillStyle,
                                const std::string& fontName, int32_t fontSize, TColor fontColor,
                                TFontStyles fontStyle, TMapSymbol* symbol) {
    // The ID comes from the caller, not from the constructor's count, and nothing checks that it
    // is unique.
    auto param = std::make_unique<TMapParam>(this);
    param->ID = id;
    param->Name = name;
    param->Format = format;
    param->Kind = kind;
    param->Color = color;
    param->Width = static_cast<float>(width);
    param->LineStyle = lineStyle;
    param->BackColor = backColor;
    param->FillStyle = fillStyle;
    param->FontName = fontName;
    param->FontSize = static_cast<float>(fontSize);
    param->FontColor = fontColor;
    param->FontStyle = fontStyle;
    param->Symbol = symbol;
    params_.push_back(std::move(param));
    return params_.back().get();
}

TMapSymbol* TVectorMap::AddSymbol() {
    symbols_.push_back(std::make_unique<TMapSymbol>());
    return symbols_.back().get();
}

TMapObject* TVectorMap::AddObject(int32_t id, TMapLayer* layer, const T3DPointsArray& points) {
    auto obj = std::make_unique<TMapObject>(this);
    // InsertObject lists the object on its layer unless SetLayer already did.
    obj->SetLayer(layer);
    obj->ID = id;
    obj->SetPoints(points);
    return AppendObject(std::move(obj));
}

TMapObject* TVectorMap::InsertObject(int32_t index, std::unique_ptr<TMapObject> obj) {
    if (!obj) return nullptr;
    obj->map_ = this;
    TMapObject* result = obj.get();
    // Out-of-range indices are clamped: -5 inserts first, and 99 on a map of 3 objects appends at
    // 3.
    const auto at = static_cast<size_t>(std::clamp(index, 0, ObjectCount()));
    objects_.insert(objects_.begin() + static_cast<std::ptrdiff_t>(at), std::move(obj));
    // The containment check keeps an object from being listed twice on its layer.
    if (TMapLayer* layer = result->Layer(); layer && !ListContains(layer->objects_, result))
        layer->objects_.push_back(result);
    return result;
}

TMapObject* TVectorMap::AppendObject(std::unique_ptr<TMapObject> obj) { return InsertObject(ObjectCount(), std::move(obj)); }

void TVectorMap::CalcExtent(T2DRect& r) const {
    r = T2DRect{};
    // first switches from copying to union: objects spanning (0,0)-(1,1) and (2,2)-(3,3) give
    // (0,0)-(3,3).
    bool first = true;
    for (const auto& obj : objects_) {
        const TMapLayer* layer = obj->Layer();
        if (!layer || layer->Kind == kHiddenLayerKind || IsEmpty2DRect(obj->FullExtent())) continue;
        if (first)
            r = obj->FullExtent();
        else
            Union2DRect(r, obj->FullExtent(), r);
        first = false;
    }
}

void TVectorMap::SetExtent(const T2DRect& r) {
    // Stored as given, not checked against CalcExtent; the callback then sees the new value.
    extent_ = r;
    if (OnExtentChange) OnExtentChange(*this);
}

void TVectorMap::DoChange(const T2DRect& r) {
    // Nothing happens without a listener; Changed passes the stored extent as the changed area.
    if (OnChange) OnChange(*this, r);
}

void TVectorMap::Changed() { DoChange(extent_); }
