// The value a label parameter takes for a map object (TMapObject::
// GetParamValue): a system value computed from the object, a formula, or
// the text of the object's label of that parameter.
#include "Service/VectorMap/MapLabel.h"
#include "Service/VectorMap/MapLayer.h"
#include "Service/VectorMap/MapObject.h"
#include "Service/VectorMap/MapParam.h"
#include "Service/VectorMap/MapPoints.h"
#include "Service/VectorMap/MapText.h"
#include "Service/VectorMap/VectorMap.h"
#include "core/Helpers.h"

#include <string>
#include <vector>

namespace {

// Counts one running parameter evaluation of an object, also when the
// evaluation leaves by an exception.
class TFormulaDepthGuard {
public:
    explicit TFormulaDepthGuard(int32_t& depth) : depth_(depth) { ++depth_; }
    ~TFormulaDepthGuard() { --depth_; }
    TFormulaDepthGuard(const TFormulaDepthGuard&) = delete;
    TFormulaDepthGuard& operator=(const TFormulaDepthGuard&) = delete;

private:
    int32_t& depth_;
};

std::string NumberText(Extended v) { return FloatToStr(static_cast<double>(v)); }

}  // namespace

std::string TMapObject::GetParamValue(TMapParam* param) {
    if (!param || !map_) return std::string();
    TFormulaDepthGuard depth(formulaDepth_);
    std::string result;
    if (param->SystemKind >= 1 && param->SystemKind <= 11) {
        result = SystemValue(*param);
    } else if (!param->Name.empty() && param->Name[0] == '=') {
        bool failed = true;
        map_->EvalFormula(this, param->Name, result, failed);
    } else {
        for (const auto& label : labels_) {
            if (label->Param() != param) continue;
            result = label->Text;
            break;
        }
    }
    return map_->FormatValue(result, param->Format);
}

std::string TMapObject::SystemValue(const TMapParam& param) const {
    T3DPoint c;
    Center(c);
    switch (param.SystemKind) {
        case 1:
            return SegmentLengths(param);
        case 2: {
            std::vector<std::string> numbers;
            for (int32_t i = 1; i <= PointCount(); ++i) numbers.push_back(std::to_string(i));
            return JoinWithBars(numbers);
        }
        case 3:
            return std::to_string(PointCount());
        case 4:
            return layer_ ? std::to_string(layer_->ID) : std::string();
        case 5:
            return std::to_string(ID);
        case 6:
            return layer_ ? layer_->Name : std::string();
        case 7:
            return NumberText(c.X);
        case 8:
            return NumberText(c.Y);
        case 9:
            return NumberText(c.Z);
        case 10:
            return NumberText(CalcLength());
        case 11:
            return NumberText(CalcArea());
        default:
            return std::string();
    }
}

// The length of every segment, formatted with the parameter's mask ("0.00"
// without one); a segment that touches a null point gives an empty entry.
std::string TMapObject::SegmentLengths(const TMapParam& param) const {
    const std::string mask = param.Format.empty() ? std::string(DefaultValueFormat) : param.Format;
    std::vector<std::string> entries;
    for (int32_t i = 1; i < PointCount(); ++i) {
        const T3DPoint& a = points_[static_cast<size_t>(i - 1)];
        const T3DPoint& b = points_[static_cast<size_t>(i)];
        if (IsNullPoint(a) || IsNullPoint(b))
            entries.emplace_back();
        else
            entries.push_back(map_->FormatValue(NumberText(Distance2D(Point3DTo2D(a), Point3DTo2D(b))), mask));
    }
    return JoinWithBars(entries);
}
