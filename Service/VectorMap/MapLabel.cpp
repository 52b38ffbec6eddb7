#include "Service/VectorMap/MapLabel.h"

#include "Service/VectorMap/DirectionAngle.h"
#include "Service/VectorMap/MapListHelpers.h"
#include "Service/VectorMap/MapObject.h"
#include "Service/VectorMap/MapParam.h"
#include "Service/VectorMap/MapText.h"
#include "Service/VectorMap/VectorMap.h"
#include "core/Helpers.h"

TMapLabel::TMapLabel(TMapObject* object) : object_(object) {}

TMapLabel::~TMapLabel() {
    if (param_) RemoveFromList(param_->labels_, this);
}

void TMapLabel::Assign(const TMapCommon& source) {
    if (&source == this) return;
    if (const auto* l = dynamic_cast<const TMapLabel*>(&source)) {
        // The copy shows the same parameter without joining its Labels; it
        // leaves the Labels of the parameter it had, which would otherwise
        // keep a pointer to it.
        if (param_) RemoveFromList(param_->labels_, this);
        param_ = l->param_;
        Text = l->Text;
        DisplayText = l->DisplayText;
        SValue = l->SValue;
        PFlag = l->PFlag;
        Visible = l->Visible;
        Parts = l->Parts;
        for (TLabelInfo& part : Parts) part.Outline.clear();
    }
    TMapCommon::Assign(source);
}

int32_t TMapLabel::GetIndex() const { return object_ ? object_->LabelIndex(this) : -1; }

void TMapLabel::Changed() {
    if (object_) object_->Changed();
}

void TMapLabel::SetParam(TMapParam* param) {
    if (param_) RemoveFromList(param_->labels_, this);
    param_ = param;
    if (param_ && object_ && param_->Map() == object_->Map()) param_->labels_.push_back(this);
}

bool TMapLabel::IsCalculated() const {
    return param_ && (param_->SystemKind != 0 || param_->DataType == kEnumDataType ||
                      (!param_->Name.empty() && param_->Name[0] == '='));
}

void TMapLabel::SetText(const std::string& s) {
    DisplayText = s;
    for (TLabelInfo& part : Parts) part.Text = s;
}

void TMapLabel::Update() {
    for (TLabelInfo& part : Parts) {
        part.Outline.clear();
        part.Bounds = T2DRect{};
    }
    if (!IsCalculated()) {
        SetText(Text);
        return;
    }
    if (!object_ || !object_->Map()) return;
    object_->ResetFormulaDepth();
    if (param_->DataType == kEnumDataType)
        UpdateEnumerated();
    else
        UpdateFromParamValue();
}

// Text n (counting from 1) picks item n of the "|"-separated Format.
void TMapLabel::UpdateEnumerated() {
    int32_t n = 0;
    if (param_->Format.empty() || !TryStrToIntMsg(Text, n, false)) return;
    // A final "|" is implied: "a|b" and "a|b|" both hold two items.
    std::vector<std::string> items = SplitAtBars(param_->Format);
    if (param_->Format.back() == '|') items.pop_back();
    SetText(n >= 1 && n <= static_cast<int32_t>(items.size()) ? items[static_cast<size_t>(n - 1)] : std::string());
}

void TMapLabel::UpdateFromParamValue() {
    DisplayText = object_->GetParamValue(param_);
    const uint8_t kind = param_->SystemKind;
    if (kind == 1 || kind == 2) {
        SplitToParts(DisplayText);
        return;
    }
    if (param_->Format.empty()) DisplayText = object_->Map()->FormatValue(DisplayText, DefaultValueFormat);
    if (kind == 10 && ShowDirectionAngles) DisplayText += " " + DirectionAngleText(FirstSegmentAngle(*object_));
    SetText(DisplayText);
}

// The pieces of a per-segment or per-point list go to the parts in order.
void TMapLabel::SplitToParts(const std::string& text) {
    const std::vector<std::string> pieces = SplitAtBars(text);
    for (size_t i = 0; i < Parts.size() && i < pieces.size(); ++i) Parts[i].Text = pieces[i];
}
