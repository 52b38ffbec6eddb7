#pragma once
// TMapLayer: a layer of the map. It lists the objects that lie on it and the
// label parameters linked to it (neither owned) and keeps the drawing
// attributes of its objects.
#include "Service/VectorMap/MapCommon.h"
#include "Service/VectorMap/MapStyles.h"
#include "core/Types.h"

#include <cstdint>
#include <memory>
#include <string>

class TDIB;
class TMapObject;
class TMapParam;
class TVectorMap;
struct TMapSymbol;

// Layer kinds with a meaning of their own.
inline constexpr uint8_t kServiceLayerKind = 2;
// Hidden and deleted objects: they do not count for the map's extent.
inline constexpr uint8_t kHiddenLayerKind = 3;

class TMapLayer : public TMapCommon {
public:
    // Name " ", ID = the map's layer count now (1 without map). The layer is
    // not added to the map's list here (TVectorMap::AddLayer).
    explicit TMapLayer(TVectorMap* map);
    // Unlinks its parameters (ClearParams).
    ~TMapLayer() override;

    // From a layer: unlinks its own parameters and lists the source's one
    // way (their Layers lists do not gain it); copies the symbol, the picture
    // (as an own copy) and the attributes; then Name and ID.
    void Assign(const TMapCommon& source) override;
    int32_t GetIndex() const override;
    // A layer has nothing to recompute: raises EAbstractError.
    void Update() override;
    void Changed() override;

    // Adds `param` to Params and, when not null, this layer to its Layers.
    // No duplicate check.
    void LinkParam(TMapParam* param);
    // Removes this layer from the Layers of each linked parameter, then
    // empties Params.
    void ClearParams();

    TVectorMap* Map() const { return map_; }
    const TListEx& Objects() const { return objects_; }
    const TListEx& Params() const { return params_; }
    int32_t ObjectCount() const { return static_cast<int32_t>(objects_.size()); }
    TMapObject* Object(int32_t i) const { return static_cast<TMapObject*>(objects_.at(static_cast<size_t>(i))); }
    int32_t ParamCount() const { return static_cast<int32_t>(params_.size()); }
    TMapParam* Param(int32_t i) const { return static_cast<TMapParam*>(params_.at(static_cast<size_t>(i))); }

    TMapSymbol* Symbol = nullptr;
    std::unique_ptr<TDIB> Picture;  // optional
    uint8_t Kind = 0;               // 2 service layer, 3 hidden or deleted objects
    uint8_t SubKind = 1;            // 6 or 12: the font size follows map rescaling
    uint8_t Options = 0;
    int32_t RangeLow = 0;
    int32_t RangeHigh = 1000000;
    std::string Note;
    TColor LineColor = 0;
    TColor FillColor = 0xFFFFFF;
    float LineWidth = 0;
    uint8_t LineStyle = psSolid;
    uint8_t FillStyle = bsClear;
    std::string FontName = "Arial";
    float FontSize = 8.0f;
    TColor FontColor = 0;
    TFontStyles FontStyle = 0;

private:
    friend class TMapObject;
    friend class TVectorMap;

    TVectorMap* map_;
    TListEx objects_;
    TListEx params_;
};
