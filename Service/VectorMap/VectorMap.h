#pragma once
// TVectorMap: the in-memory vector map. It owns its layers, label
// parameters, symbols and objects, creates the built-in layers and
// parameters, holds the scale and the extent, rescales drawing sizes when
// the scale changes, evaluates formula parameters and formats label values,
// keeps an undo list, tells a listener about changes, and saves itself as a
// DMF file or as MET text.
//
// The built-in layers have the IDs -3..0 and the built-in parameters -10..0
// (FirstLayerID, FirstParamID): the DMF writer numbers layers and parameters
// from them, and a formula's P[n] counts parameters from -10.
#include "Service/VectorMap/MapLayer.h"
#include "Service/VectorMap/MapObject.h"
#include "Service/VectorMap/MapParam.h"
#include "Service/VectorMap/MapStyles.h"
#include "Service/VectorMap/MapSymbol.h"
#include "Service/VectorMap/MapUndo.h"
#include "core/Types.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

enum TMapFileFormat : uint8_t { mffDMF = 0, mffMET = 1 };

class TVectorMap {
public:
    static constexpr int32_t FirstLayerID = -3;
    static constexpr int32_t FirstParamID = -10;

    using TChangeEvent = std::function<void(TVectorMap& sender, const T2DRect& extent)>;
    using TNotifyEvent = std::function<void(TVectorMap& sender)>;

    // RescaleFlags 7, then CreateDefaults.
    TVectorMap();
    ~TVectorMap();
    TVectorMap(const TVectorMap&) = delete;
    TVectorMap& operator=(const TVectorMap&) = delete;

    // OnClear first; then frees the objects (with their labels), layers,
    // parameters and symbols, the extra block and the undo steps.
    void Clear();
    // Clear, then the built-in layers and parameters; zero extent, scale
    // 10000, no file name, not modified.
    void CreateDefaults();

    int32_t LayerCount() const { return static_cast<int32_t>(layers_.size()); }
    TMapLayer* Layer(int32_t i) const { return layers_.at(static_cast<size_t>(i)).get(); }
    int32_t ParamCount() const { return static_cast<int32_t>(params_.size()); }
    TMapParam* Param(int32_t i) const { return params_.at(static_cast<size_t>(i)).get(); }
    int32_t SymbolCount() const { return static_cast<int32_t>(symbols_.size()); }
    TMapSymbol* Symbol(int32_t i) const { return symbols_.at(static_cast<size_t>(i)).get(); }
    int32_t ObjectCount() const { return static_cast<int32_t>(objects_.size()); }
    TMapObject* Object(int32_t i) const { return objects_.at(static_cast<size_t>(i)).get(); }
    // Indices in the lists; -1 for null or an item that is not listed.
    int32_t LayerIndex(const TMapLayer* layer) const;
    int32_t ParamIndex(const TMapParam* param) const;
    int32_t SymbolIndex(const TMapSymbol* symbol) const;
    int32_t ObjectIndex(const TMapObject* obj) const;

    // A layer of this map with the given attributes (the others default),
    // appended to the layer list. IDs may repeat.
    TMapLayer* AddLayer(int32_t id, const std::string& name, uint8_t kind, TColor lineColor, int32_t lineWidth,
                        uint8_t lineStyle, TColor fillColor, uint8_t fillStyle, TMapSymbol* symbol);
    // A parameter of this map with the given attributes, appended.
    TMapParam* AddParam(int32_t id, const std::string& name, const std::string& format, uint8_t kind, TColor color,
                        int32_t width, uint8_t lineStyle, TColor backColor, uint8_t fillStyle,
                        const std::string& fontName, int32_t fontSize, TColor fontColor, TFontStyles fontStyle,
                        TMapSymbol* symbol);
    // An empty symbol appended to the symbol list (the program makes none;
    // maps built elsewhere may hold them).
    TMapSymbol* AddSymbol();
    // An object of this map on `layer` with `points`, appended; the caller
    // usually passes ObjectCount() as its ID.
    TMapObject* AddObject(int32_t id, TMapLayer* layer, const T3DPointsArray& points);
    // Takes the object over: sets its map, inserts it at the smaller of
    // `index` and the count and adds it to its layer's Objects when missing.
    TMapObject* InsertObject(int32_t index, std::unique_ptr<TMapObject> obj);
    TMapObject* AppendObject(std::unique_ptr<TMapObject> obj);

    // The union of the full extents of the objects that count (on a layer
    // of a kind other than 3, with a non-empty full extent); zero without.
    void CalcExtent(T2DRect& r) const;
    // Extent := r, then OnExtentChange.
    void SetExtent(const T2DRect& r);
    // Rescales drawing sizes by old scale / new scale (as RescaleFlags
    // selects, only when there are objects), then Scale := value and
    // Changed. Nothing for a value <= 0 or equal to the scale.
    void SetScale(float value);

    // Evaluates a formula parameter's text for `obj` (may be null):
    // "=P[1]*2" substitutes the values of the parameters referred to and
    // computes the arithmetic. `failed` tells whether a number came out;
    // otherwise `value` holds the substituted text (or nothing). Raises the
    // cyclic-reference error when parameter evaluation nests too deep.
    void EvalFormula(TMapObject* obj, const std::string& formula, std::string& value, bool& failed);
    // `value` formatted with a number mask, after an optional arithmetic
    // suffix ("/1000 0.0"); a value that is no number comes back unchanged.
    std::string FormatValue(const std::string& value, const std::string& mask);

    // OnChange with `r`. Changed: DoChange(Extent).
    void DoChange(const T2DRect& r);
    void Changed();

    // Format mffDMF writes a DMF file (compressed as DMFCompression says),
    // mffMET MET text; other values write nothing. On success it records
    // FileName and FileFormat and clears Modified; a failure raises "Ошибка
    // при сохранении файла: %s" and leaves them. (VectorMapSave.cpp)
    void SaveToFile(const std::string& fileName, TMapFileFormat format);
    void SaveDMF(const std::string& fileName, uint8_t compression);
    void SaveMET(const std::string& fileName);

    float Scale() const { return scale_; }
    const T2DRect& Extent() const { return extent_; }
    const std::string& FileName() const { return fileName_; }
    TMapFileFormat FileFormat() const { return fileFormat_; }
    bool Modified() const { return modified_; }
    void SetModified(bool value) { modified_ = value; }
    TUndoList& Undo() { return undo_; }
    const TUndoList& Undo() const { return undo_; }

    // Built-in items, set by CreateDefaults.
    TMapLayer* SelectionLayer = nullptr;  // "Помеченные объекты"
    TMapLayer* DefaultLayer = nullptr;    // "Слой по умолчанию"
    TMapLayer* CurrentLayer = nullptr;
    TMapParam* DefaultParam = nullptr;    // "Площадь" (ID 0)
    TMapParam* CurrentParam = nullptr;

    // An optional block of bytes written to DMF files (version "1.15");
    // empty: none. The program never sets it.
    TByteArray ExtraData;
    int32_t ExtraSize() const { return static_cast<int32_t>(ExtraData.size()); }

    // Bit 0: font and table sizes, bit 1: line widths, bit 2: symbol sizes
    // follow SetScale.
    uint8_t RescaleFlags = 7;

    TChangeEvent OnChange;
    TNotifyEvent OnExtentChange;
    TNotifyEvent OnClear;

private:
    void CreateDefaultLayers();
    void CreateDefaultParams();
    void RescaleFonts(float k);
    void RescaleLines(float k);
    void RescaleSymbols(float k);
    std::string SubstituteReferences(TMapObject& obj, const std::string& formula, std::string& calcText,
                                     bool& numeric, bool& complete);

    std::vector<std::unique_ptr<TMapLayer>> layers_;
    std::vector<std::unique_ptr<TMapParam>> params_;
    std::vector<std::unique_ptr<TMapSymbol>> symbols_;
    std::vector<std::unique_ptr<TMapObject>> objects_;
    TUndoList undo_;
    float scale_ = 10000.0f;
    T2DRect extent_;
    std::string fileName_;
    TMapFileFormat fileFormat_ = mffDMF;
    bool modified_ = false;
};
