#pragma once
// TMapLabel: a label of a map object. It shows a label parameter's value for
// its object: its own Text, or a text computed from the object (system
// values, formulas, enumerated values), in one or more displayed parts.
#include "Service/VectorMap/LabelInfo.h"
#include "Service/VectorMap/MapCommon.h"

#include <cstdint>
#include <string>
#include <vector>

class TMapObject;
class TMapParam;

class TMapLabel : public TMapCommon {
public:
    // A label owned by `object` (may be null), without parameter.
    explicit TMapLabel(TMapObject* object);
    // Leaves its parameter's Labels.
    ~TMapLabel() override;

    // From a label: the parameter (without joining its Labels), the texts,
    // SValue, PFlag, Visible and the parts (their Outline left empty); then
    // Name and ID.
    void Assign(const TMapCommon& source) override;
    int32_t GetIndex() const override;
    // Computes DisplayText and the parts' texts (the label text algorithm).
    void Update() override;
    void Changed() override;

    // Leaves the old parameter's Labels, joins the new one's when the
    // parameter belongs to the map of this label's object.
    void SetParam(TMapParam* param);
    // A parameter is set and it is a system value, an enumerated parameter
    // or a formula (a name that begins with "=").
    bool IsCalculated() const;
    // DisplayText and every part's Text := s.
    void SetText(const std::string& s);

    TMapObject* MapObject() const { return object_; }
    TMapParam* Param() const { return param_; }

    std::string Text;         // the label's own text
    std::string DisplayText;  // computed by Update
    std::vector<TLabelInfo> Parts;
    int32_t SValue = 0;       // DMF tag "S"
    bool PFlag = false;       // DMF tag "P"
    bool Visible = false;     // its parts count for the object's LabelExtent

private:
    void UpdateEnumerated();
    void UpdateFromParamValue();
    void SplitToParts(const std::string& text);

    TMapObject* object_;
    TMapParam* param_ = nullptr;
};

// Appended to the length label: the direction angle of the first segment.
inline constexpr bool ShowDirectionAngles = true;
// The mask of a label whose parameter has no Format.
inline constexpr const char* DefaultValueFormat = "0.00";
