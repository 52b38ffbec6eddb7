/*
 * Implements the label parameter: its ID from the map's parameter count, copying another
 * parameter's attributes, and the link to the map for its index and change notices.
 */
#include "Service/VectorMap/MapParam.h"

#include "Service/VectorMap/MapLabel.h"
#include "Service/VectorMap/MapLayer.h"
#include "Service/VectorMap/MapListHelpers.h"
#include "Service/VectorMap/VectorMap.h"
#include "raster/dib/DIB.h"

TMapParam::TMapParam(TVectorMap* map) : map_(map) {
    Name = " ";
    ID = map ? map->ParamCount() : 1;
}

TMapParam::~TMapParam() = default;

void TMapParam::Assign(const TMapCommon& source) {
    if (&source == this) return;
    // Only attributes are copied; the layers and labels lists linked to this parameter stay as
    // they are.
    if (const auto* p = dynamic_cast<const TMapParam*>(&source)) {
        Kind = p->Kind;
        DataType = p->DataType;
        SystemKind = p->SystemKind;
        Symbol = p->Symbol;
        Picture = CopyPicture(p->Picture);
        RangeLow = p->RangeLow;
        RangeHigh = p->RangeHigh;
        Format = p->Format;
        Width = p->Width;
        LineStyle = p->LineStyle;
        Color = p->Color;
        BackColor = p->BackColor;
        FillStyle = p->FillStyle;
        FontName = p->FontName;
        FontSize = p->FontSize;
        FontColor = p->FontColor;
        FontStyle = p->FontStyle;
    }
    TMapCommon::Assign(source);
}

int32_t TMapParam::GetIndex() const { return map_ ? map_->ParamIndex(this) : -1; }

// Like a layer, a parameter has nothing to recompute, so Update always throws.
void TMapParam::Update() { RaiseAbstractError(); }

void TMapParam::Changed() {
    if (map_) map_->Changed();
}
