/*
 * Implements the layer: the ID it takes from the map, copying from another layer, and the two-way
 * link with label parameters, whose layers_ lists point back at the layer. LinkParam adds both
 * directions. ClearParams, used by Assign and by the destructor, removes this layer from each
 * linked parameter's list before it empties params_.
 */
#include "Service/VectorMap/MapLayer.h"

#include "Service/VectorMap/MapListHelpers.h"
#include "Service/VectorMap/MapParam.h"
#include "Service/VectorMap/VectorMap.h"
#include "raster/dib/DIB.h"

TMapLayer::TMapLayer(TVectorMap* map) : map_(map) {
    Name = " ";
    // With three layers already in the map, the new layer takes ID 3; without a map it takes 1.
    ID = map ? map->LayerCount() : 1;
}

TMapLayer::~TMapLayer() { ClearParams(); }

void TMapLayer::Assign(const TMapCommon& source) {
    if (&source == this) return;
    if (const auto* l = dynamic_cast<const TMapLayer*>(&source)) {
        // The parameters linked so far forget this layer, or they would keep
        // a pointer to it; the source's parameters are listed one way only.
        ClearParams();
        params_ = l->params_;
        Symbol = l->Symbol;
        Picture = CopyPicture(l->Picture);
        Kind = l->Kind;
        SubKind = l->SubKind;
        Options = l->Options;
        RangeLow = l->RangeLow;
        RangeHigh = l->RangeHigh;
        Note = l->Note;
        LineColor = l->LineColor;
        FillColor = l->FillColor;
        LineWidth = l->LineWidth;
        LineStyle = l->LineStyle;
        FillStyle = l->FillStyle;
        FontName = l->FontName;
        FontSize = l->FontSize;
        FontColor = l->FontColor;
        FontStyle = l->FontStyle;
    }
    TMapCommon::Assign(source);
}

int32_t TMapLayer::GetIndex() const { return map_ ? map_->LayerIndex(this) : -1; }

void TMapLayer::Update() { RaiseAbstractError(); }

void TMapLayer::Changed() {
    if (map_) map_->Changed();
}

void TMapLayer::LinkParam(TMapParam* param) {
    params_.push_back(param);
    if (param) param->layers_.push_back(this);
}

void TMapLayer::ClearParams() {
    // params_ holds untyped pointers; null entries, which LinkParam allows, are skipped.
    for (void* p : params_)
        if (p) RemoveFromList(static_cast<TMapParam*>(p)->layers_, this);
    params_.clear();
}
