// The built-in layers and label parameters of every map.
#include "Service/VectorMap/VectorMap.h"

namespace {

struct TBuiltInLayer {
    int32_t ID;
    const char* Name;
    uint8_t Kind;
    TColor LineColor;
    uint8_t LineStyle;
};

// In this order; the last two are the selection and the default layer.
constexpr TBuiltInLayer kBuiltInLayers[] = {
    {-3, "Служебный слой", kServiceLayerKind, 0x808080, psSolid},
    {-2, "Скрытые объекты", kHiddenLayerKind, 0, psClear},
    {-1, "Удаленные объекты", kHiddenLayerKind, 0, psClear},
    {0, "Помеченные объекты", 0, 0xFF, psSolid},
    {0, "Слой по умолчанию", 0, 0, psSolid},
};

// IDs -10..0; the names match the system value kinds 1..11 in order, but
// the parameters are plain ones (SystemKind 0).
constexpr const char* kBuiltInParamNames[] = {
    "Длины линий[N]", "Номера точек[N]", "Число точек", "ID слоя", "ID объекта", "Слой",
    "X",              "Y",               "Z",           "Длина",   "Площадь",
};

}  // namespace

void TVectorMap::CreateDefaults() {
    Clear();
    CreateDefaultLayers();
    CreateDefaultParams();
    extent_ = T2DRect{};
    scale_ = 10000.0f;
    fileName_.clear();
    modified_ = false;
}

void TVectorMap::CreateDefaultLayers() {
    for (const TBuiltInLayer& l : kBuiltInLayers)
        AddLayer(l.ID, l.Name, l.Kind, l.LineColor, 1, l.LineStyle, 0xFFFFFF, bsClear, nullptr);
    SelectionLayer = Layer(3);
    DefaultLayer = Layer(4);
    CurrentLayer = DefaultLayer;
}

void TVectorMap::CreateDefaultParams() {
    int32_t id = FirstParamID;
    for (const char* name : kBuiltInParamNames)
        AddParam(id++, name, "", 0, 0, 1, psClear, 0xFFFFFF, bsClear, "Arial", 8, 0, 0, nullptr);
    DefaultParam = Param(ParamCount() - 1);
    CurrentParam = DefaultParam;
}
