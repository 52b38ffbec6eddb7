#include "batch/CoordinateMapDmf.h"

#include "Service/VectorMap/MapLabel.h"
#include "Service/VectorMap/VectorMap.h"
#include "batch/BatchPaths.h"
#include "core/Format.h"
#include "core/Helpers.h"
#include "core/MessageTable.h"
#include "core/Settings.h"
#include "core/TiffOrientationBlock.h"

#include <cmath>
#include <exception>

namespace {

constexpr int msgOrientedYes = 65136;  // "да"
constexpr int msgOrientedNo = 65137;   // "нет"

constexpr int32_t kMapID = 1977;
constexpr float kMapScale = 100000.0f;
constexpr TColor kWhite = 0xFFFFFF;
constexpr TColor kYellow = 0xFFFF;
constexpr TColor kGridLineColor = 0xE6E6E6;  // RGB(230, 230, 230)
constexpr TColor kGridFontColor = 0x808080;
// Grid lines are drawn only over coordinates a projection can give; beyond
// this a grid of 5 km steps would be absurdly large.
constexpr Extended kGridCoordLimit = 1e9;

// Label placements: 0 before, 1 centred on, 2 after the anchor.
constexpr uint8_t kPlaceBefore = 0, kPlaceCentre = 1, kPlaceAfter = 2;

TMapParam* AddSheetParam(TVectorMap& map, const std::string& name) {
    return map.AddParam(kMapID, name, "", 0, 0, 0, psSolid, kYellow, bsSolid, "Arial", 18, 0, 0, nullptr);
}

// Whether a scan carries the orientation block. Only the block is read, not
// the image; a file that cannot be read counts as not oriented.
bool ScanIsOriented(const std::string& fileName) {
    try {
        TOrientation t;
        TPointsArray points;
        return ReadTiffOrientation(fileName, t, points);
    } catch (const std::exception&) {
        return false;
    }
}

// A TIFF scan by its name: ".tif" also finds ".tiff". Letters are matched
// whatever their case, as extensions are everywhere else (M-34-37.TIF is a
// TIFF too).
bool IsTiffName(const std::string& name) {
    std::string lower = name;
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return lower.find(".tif") != std::string::npos;
}

bool GridFits(const T2DRect& e) {
    for (Extended v : {e.MinX, e.MinY, e.MaxX, e.MaxY})
        if (!(std::fabs(v) < kGridCoordLimit)) return false;
    return true;
}

// The first multiple of the step above the truncated minimum (also when
// the minimum is a multiple itself), kept in single precision.
float FirstGridValue(Extended min) {
    return static_cast<float>((TruncToInt64(min) / DMFGridStep + 1) * DMFGridStep);
}

int64_t GridLineCount(Extended max, float first) {
    return (TruncToInt64(max) - TruncToInt64(first)) / DMFGridStep + 1;
}

std::string GridText(float v) { return FormatWithSeparator("%.0f", {v}, '.'); }

}  // namespace

TDmfCoordinateMap::TDmfCoordinateMap() : map_(std::make_unique<TVectorMap>()) {
    map_->SetScale(kMapScale);
    sheetLayer_ = map_->AddLayer(kMapID, "Tessamorin", 0, 0, 7, psSolid, kWhite, bsClear, nullptr);
    nomenclature_ = AddSheetParam(*map_, "Номенклатура");
    rasters_ = AddSheetParam(*map_, "Растры");
    rasters_->DataType = 6;
    sheetLayer_->LinkParam(nomenclature_);
    sheetLayer_->LinkParam(rasters_);
    if (DMFOrientedLabel) {
        oriented_ = AddSheetParam(*map_, "Ориентировн");
        sheetLayer_->LinkParam(oriented_);
    }
}

TDmfCoordinateMap::~TDmfCoordinateMap() = default;

void TDmfCoordinateMap::AddSheet(const std::string& fileName, const TNomenclature& nom, const TPointsArray& corners) {
    T3DPointsArray points;
    for (const TFloatPoint& c : corners) points.push_back(Make3DPoint(c.X, c.Y, 0));
    if (!points.empty()) points.push_back(points.front());  // closes the frame
    TMapObject* sheet = map_->AddObject(map_->ObjectCount(), sheetLayer_, points);
    sheet->AddLabel(nomenclature_, nom.Text, true, 0, 0, 0, 0, kPlaceCentre, kPlaceCentre);
    const std::string name = ExtractFileName(fileName);
    sheet->AddLabel(rasters_, name, false, 0, 0, 0, 0, kPlaceCentre, kPlaceCentre);
    if (oriented_ && IsTiffName(name)) {
        const std::string answer = MessageText(ScanIsOriented(fileName) ? msgOrientedYes : msgOrientedNo);
        sheet->AddLabel(oriented_, answer, false, 0, 0, 0, 0, kPlaceCentre, kPlaceCentre);
    }
}

bool TDmfCoordinateMap::Save(const std::string& baseName) {
    if (map_->ObjectCount() == 0) return false;
    T2DRect e;
    map_->CalcExtent(e);
    if (DMFDrawGrid) AddGrid(e);
    Inflate2DRect(e, DMFGridStep / 2.0, DMFGridStep / 2.0);
    map_->SetExtent(e);
    map_->SaveToFile(baseName + ".dmf", mffDMF);
    return true;
}

// Lines of constant X (northing) across the extent from MinY to MaxY, and of
// constant Y from MinX to MaxX, every DMFGridStep metres, each labelled
// with its value at both ends.
void TDmfCoordinateMap::AddGrid(const T2DRect& e) {
    TMapLayer* layer = map_->AddLayer(kMapID, "Сетка", 0, kGridLineColor, 0, psSolid, kWhite, bsClear, nullptr);
    TMapParam* param = map_->AddParam(kMapID, "Координаты", "", 0, kWhite, 0, psClear, kYellow, bsClear,
                                      "Courier New", 8, kGridFontColor, 0, nullptr);
    layer->LinkParam(param);
    if (!GridFits(e)) return;
    float x = FirstGridValue(e.MinX);
    const int64_t nx = GridLineCount(e.MaxX, x);
    for (int64_t k = 0; k < nx; ++k, x += DMFGridStep)
        AddGridLine(layer, k % DMFGridLabelStepX == 0 ? param : nullptr, Make3DPoint(x, e.MinY, 0),
                    Make3DPoint(x, e.MaxY, 0), GridText(x), true);
    float y = FirstGridValue(e.MinY);
    const int64_t ny = GridLineCount(e.MaxY, y);
    for (int64_t k = 0; k < ny; ++k, y += DMFGridStep)
        AddGridLine(layer, k % DMFGridLabelStepY == 0 ? param : nullptr, Make3DPoint(e.MinX, y, 0),
                    Make3DPoint(e.MaxX, y, 0), GridText(y), false);
}

// One grid line with ID 0; with a parameter, its two labels: below and
// above the ends of a line of constant X, right and left of the ends of a
// line of constant Y, as offsets from the line's centre.
void TDmfCoordinateMap::AddGridLine(TMapLayer* layer, TMapParam* param, const T3DPoint& from, const T3DPoint& to,
                                    const std::string& text, bool constantX) {
    TMapObject* line = map_->AddObject(0, layer, {from, to});
    if (!param) return;
    T3DPoint c;
    line->Center(c);
    if (constantX) {
        line->AddLabel(param, text, true, 0, static_cast<double>(from.Y - c.Y), 0, 0, kPlaceAfter, kPlaceCentre);
        line->AddLabel(param, text, true, 0, static_cast<double>(to.Y - c.Y), 0, 0, kPlaceBefore, kPlaceCentre);
    } else {
        line->AddLabel(param, text, true, static_cast<double>(to.X - c.X), 0, 0, 0, kPlaceCentre, kPlaceAfter);
        line->AddLabel(param, text, true, static_cast<double>(from.X - c.X), 0, 0, 0, kPlaceCentre, kPlaceBefore);
    }
}

void InstallCoordinateMap(TBatchExtensions& extensions) {
    extensions.CreateCoordinateMap = [](TBatchRun&) { return std::make_unique<TDmfCoordinateMap>(); };
}
