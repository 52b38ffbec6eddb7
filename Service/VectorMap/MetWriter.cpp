#include "Service/VectorMap/MetWriter.h"

#include "Service/VectorMap/DmfWriterBuffer.h"
#include "Service/VectorMap/DmfWriterFile.h"
#include "Service/VectorMap/MapPoints.h"
#include "Service/VectorMap/VectorMap.h"
#include "core/Format.h"

#include <cmath>

namespace {

constexpr int kSignificantDigits = 15;
constexpr int kDecimals = 3;
constexpr const char* kCrLf = "\r\n";

int IntegerDigits(Extended v) {
    const std::string whole = FormatWithSeparator("%.0f", {std::fabs(v)}, '.');
    return static_cast<int>(whole.size());
}

void AddLine(std::string& text, const std::string& utf8) {
    text += DmfText(utf8);
    text += kCrLf;
}

// The pieces of one object: the points from J up to the next null point,
// each with its comment lines; a null point is never written.
void AddObject(std::string& text, const TMapObject& obj) {
    const T3DPointsArray& points = obj.Points();
    const TMapLayer* layer = obj.Layer();
    size_t j = 0;
    while (j < points.size()) {
        AddLine(text, "#");
        if (layer) AddLine(text, "//Layer " + std::to_string(layer->ID) + " " + layer->Name);
        AddLine(text, "//ObjectID " + std::to_string(obj.ID));
        for (; j < points.size() && !IsNullPoint(points[j]); ++j) {
            const T3DPoint& p = points[j];
            AddLine(text, MetNumber(p.X) + " " + MetNumber(p.Y) + " " + MetNumber(p.Z));
        }
        ++j;  // past the null point
    }
}

}  // namespace

std::string MetNumber(Extended v) {
    if (!std::isfinite(v)) return FormatWithSeparator("%g", {v}, '.');
    const int digits = IntegerDigits(v);
    if (digits > kSignificantDigits) return FormatWithSeparator("%g", {v}, '.');
    // Beyond 12 integer digits fewer than three decimals are significant:
    // those are rounded there and padded with zeros.
    const int decimals = std::min(kDecimals, kSignificantDigits - digits);
    std::string s = FormatWithSeparator("%.*f", {decimals, v}, '.');
    if (decimals == 0) s += '.';
    return s + std::string(static_cast<size_t>(kDecimals - decimals), '0');
}

std::string MetText(const TVectorMap& map) {
    std::string text;
    AddLine(text, "MET");
    AddLine(text, "BEGIN");
    AddLine(text, "XY");
    for (int32_t i = 0; i < map.ObjectCount(); ++i) AddObject(text, *map.Object(i));
    if (map.ObjectCount() == 0) AddLine(text, "NO DATA");
    AddLine(text, "END");
    return text;
}

void WriteMetFile(const TVectorMap& map, const std::string& fileName) {
    const std::string text = MetText(map);
    TMapFile file(fileName);
    file.Write(text.data(), text.size());
    file.Commit();
}

void TVectorMap::SaveMET(const std::string& fileName) { WriteMetFile(*this, fileName); }
