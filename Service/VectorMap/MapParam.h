#pragma once
// TMapParam: a label parameter, the class of a kind of label. It keeps the
// drawing attributes of its labels, a number mask (Format) and may compute
// its value: a system value (SystemKind 1..11), a formula (a Name that
// begins with "=") or an index into a list of values (DataType 7).
#include "Service/VectorMap/MapCommon.h"
#include "Service/VectorMap/MapStyles.h"
#include "core/Types.h"

#include <cstdint>
#include <memory>
#include <string>

class TDIB;
class TMapLabel;
class TMapLayer;
class TVectorMap;
struct TMapSymbol;

// DataType of an enumerated parameter: a label's own text is an index into
// the values of Format, separated by "|".
inline constexpr uint8_t kEnumDataType = 7;

class TMapParam : public TMapCommon {
public:
    // Name " ", ID = the map's parameter count now (1 without map). The
    // parameter is not added to the map's list here (TVectorMap::AddParam).
    explicit TMapParam(TVectorMap* map);
    ~TMapParam() override;

    // From a parameter: every field but the map and the two lists (the
    // picture as an own copy); then Name and ID.
    void Assign(const TMapCommon& source) override;
    int32_t GetIndex() const override;
    // A parameter has nothing to recompute: raises EAbstractError.
    void Update() override;
    void Changed() override;

    TVectorMap* Map() const { return map_; }
    // The labels bound to this parameter and the layers linked to it (not
    // owned; kept by TMapLabel::SetParam and TMapLayer::LinkParam).
    const TListEx& Labels() const { return labels_; }
    const TListEx& Layers() const { return layers_; }
    int32_t LabelCount() const { return static_cast<int32_t>(labels_.size()); }
    TMapLabel* Label(int32_t i) const { return static_cast<TMapLabel*>(labels_.at(static_cast<size_t>(i))); }
    int32_t LayerCount() const { return static_cast<int32_t>(layers_.size()); }
    TMapLayer* Layer(int32_t i) const { return static_cast<TMapLayer*>(layers_.at(static_cast<size_t>(i))); }

    uint8_t Kind = 0;
    uint8_t DataType = 4;
    uint8_t SystemKind = 0;               // 1..11: a value computed from the object
    TMapSymbol* Symbol = nullptr;         // an item of the map's symbol list
    std::unique_ptr<TDIB> Picture;        // optional
    int32_t RangeLow = 0;
    int32_t RangeHigh = 1000000;
    // A number mask, optionally after an arithmetic suffix ("/1000 0.0");
    // for enumerated parameters the values separated by "|".
    std::string Format;
    float Width = 0;                      // line width
    uint8_t LineStyle = 0;                // pen style code (5: no line)
    TColor Color = 0;
    TColor BackColor = 0xFFFFFF;
    uint8_t FillStyle = bsClear;          // brush style code (1: no fill)
    std::string FontName = "Arial";
    float FontSize = 8.0f;
    TColor FontColor = 0;
    TFontStyles FontStyle = 0;

private:
    friend class TMapLabel;
    friend class TMapLayer;

    TVectorMap* map_;
    TListEx labels_;
    TListEx layers_;
};
