#pragma once
// The run's DMF coordinate map (output format 2): one closed object per
// sheet on the layer "Tessamorin" with the labels "Номенклатура" (shown),
// "Растры" (the scan's file name) and "Ориентировн" ("да"/"нет" for TIFF
// scans, whether the file carries an orientation block); at the end a
// coordinate grid on the layer "Сетка" (when DMFDrawGrid is on), the extent
// grown by half a grid step on every side, and the save as "<base>.dmf".
#include "batch/BatchExtensions.h"
#include "batch/CoordinateMap.h"
#include "core/Types.h"

#include <cstdint>
#include <memory>
#include <string>

class TMapLayer;
class TMapParam;
class TVectorMap;

// Built-in values of the map, not settings.
inline constexpr int32_t DMFGridStep = 5000;  // metres between grid lines
inline constexpr int32_t DMFGridLabelStepX = 1;
inline constexpr int32_t DMFGridLabelStepY = 1;
inline constexpr bool DMFOrientedLabel = true;

class TDmfCoordinateMap : public TCoordinateMap {
public:
    // A map at scale 1:100 000 with the sheet layer and its parameters.
    TDmfCoordinateMap();
    ~TDmfCoordinateMap() override;

    void AddSheet(const std::string& fileName, const TNomenclature& nom, const TPointsArray& corners) override;
    bool Save(const std::string& baseName) override;

    const TVectorMap& Map() const { return *map_; }

private:
    void AddGrid(const T2DRect& e);
    void AddGridLine(TMapLayer* layer, TMapParam* param, const T3DPoint& from, const T3DPoint& to,
                     const std::string& text, bool constantX);

    std::unique_ptr<TVectorMap> map_;
    TMapLayer* sheetLayer_ = nullptr;
    TMapParam* nomenclature_ = nullptr;
    TMapParam* rasters_ = nullptr;
    TMapParam* oriented_ = nullptr;  // null when DMFOrientedLabel is off
};

// Installs the map as the run's format-2 output.
void InstallCoordinateMap(TBatchExtensions& extensions);
