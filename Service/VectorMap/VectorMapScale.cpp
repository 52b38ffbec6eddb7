// Rescaling the drawing sizes of a map when its scale changes.
#include "Service/VectorMap/MapTable.h"
#include "Service/VectorMap/VectorMap.h"
#include "core/Numbers.h"

#include <algorithm>

namespace {

constexpr uint8_t kRescaleFonts = 1;
constexpr uint8_t kRescaleLines = 2;
constexpr uint8_t kRescaleSymbols = 4;

// Layers of these sub-kinds carry text whose size follows the map scale.
bool HasScaledFont(const TMapLayer& layer) { return layer.SubKind == 6 || layer.SubKind == 12; }

// Integer sizes are multiplied and rounded half to even.
int32_t Scaled(int32_t v, float k) { return RoundToInt32(static_cast<double>(v) * k); }

}  // namespace

void TVectorMap::SetScale(float value) {
    if (!(value > 0) || value == scale_) return;
    if (ObjectCount() > 0) {
        // Old denominator over new: a larger denominator draws smaller.
        const float k = scale_ / value;
        if (RescaleFlags & kRescaleFonts) RescaleFonts(k);
        if (RescaleFlags & kRescaleLines) RescaleLines(k);
        if (RescaleFlags & kRescaleSymbols) RescaleSymbols(k);
    }
    scale_ = value;
    Changed();
}

void TVectorMap::RescaleFonts(float k) {
    for (const auto& layer : layers_)
        if (HasScaledFont(*layer)) layer->FontSize = std::max(1.0f, layer->FontSize * k);
    for (const auto& param : params_) param->FontSize = std::max(1.0f, param->FontSize * k);
    for (const auto& obj : objects_) {
        auto* table = dynamic_cast<TMapTable*>(obj.get());
        if (!table) continue;
        table->RowHeight = Scaled(table->RowHeight, k);
        for (TTableColumn& column : table->Columns) column.Width = Scaled(column.Width, k);
    }
}

void TVectorMap::RescaleLines(float k) {
    for (const auto& layer : layers_) layer->LineWidth *= k;
    for (const auto& param : params_) param->Width *= k;
}

void TVectorMap::RescaleSymbols(float k) {
    for (const auto& symbol : symbols_) {
        symbol->Size1 = Scaled(symbol->Size1, k);
        symbol->Size2 = Scaled(symbol->Size2, k);
        for (TSymbolElement& e : symbol->Elements) {
            e.Size = Scaled(e.Size, k);
            for (int32_t& c : e.Coords)
                if (c != kUnsetSymbolCoord) c = Scaled(c, k);
        }
    }
}
