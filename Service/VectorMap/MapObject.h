#pragma once
// TMapObject: an object of the vector map: a list of 3-D points split into
// parts, its extents, length and area, its labels, and an optional picture
// and embedded object.
#include "Service/VectorMap/MapCommon.h"
#include "Service/VectorMap/PolyInfo.h"
#include "core/Types.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class TDIB;
class TMapLabel;
class TMapLayer;
class TMapParam;
class TVectorMap;

class TMapObject : public TMapCommon {
public:
    // ID 1, no layer, no points. Not added to the map's list here
    // (TVectorMap::AddObject, InsertObject).
    explicit TMapObject(TVectorMap* map);
    // Frees its labels and leaves its layer's Objects.
    ~TMapObject() override;

    // From an object: the layer (it leaves its old layer's Objects and does
    // not join the new one's), own copies of the labels, the picture and the
    // embedded object, the parts, ObjectAttr, Factor, the points, the
    // extents, length and area; then Name and ID. Keeps its own map; does
    // not call Update.
    void Assign(const TMapCommon& source) override;
    int32_t GetIndex() const override;
    // Splits the points into parts and computes extents, length and area.
    void Update() override;
    // The map's DoChange with FullExtent.
    void Changed() override;

    // Leaves the old layer's Objects; joins the new one's when the layer
    // belongs to this object's map.
    void SetLayer(TMapLayer* layer);

    // AddPoints: nothing for an empty array, else appends and Update.
    void AddPoints(const T3DPointsArray& points);
    void ClearPoints();
    void SetPoints(const T3DPointsArray& points);

    int32_t PointCount() const { return static_cast<int32_t>(points_.size()); }
    const T3DPointsArray& Points() const { return points_; }
    int32_t PartCount() const { return static_cast<int32_t>(parts_.size()); }
    const TPolyInfo& GetPart(int32_t i) const { return parts_.at(static_cast<size_t>(i)); }
    const TPolyInfos& Parts() const { return parts_; }
    int32_t LabelCount() const { return static_cast<int32_t>(labels_.size()); }
    TMapLabel* Label(int32_t i) const { return labels_.at(static_cast<size_t>(i)).get(); }
    // -1 for a label this object does not own.
    int32_t LabelIndex(const TMapLabel* label) const;

    // The midpoints of Extent3D; p.Code is left as the caller had it.
    void Center(T3DPoint& p) const;

    // Creates a label bound to `param` with `text`, Visible = addPart and,
    // with addPart, one part at (x, y) from the centre; appends it and
    // updates it. The object's extents are not recomputed.
    TMapLabel* AddLabel(TMapParam* param, const std::string& text, bool addPart, double x, double y,
                        double zValue, int32_t oValue, uint8_t placementY, uint8_t placementX);

    // The parameter's value for this object as text (system value, formula
    // or the text of the first label of the parameter), formatted with the
    // parameter's Format. Empty without parameter or map.
    std::string GetParamValue(TMapParam* param);

    // The length of the parts (with the joins of break-point parts) and the
    // area (holes subtracted), as Update computes them.
    double CalcLength() const;
    double CalcArea() const;

    TVectorMap* Map() const { return map_; }
    TMapLayer* Layer() const { return layer_; }
    // How many parameter evaluations are running for this object now.
    int32_t FormulaDepth() const { return formulaDepth_; }
    void ResetFormulaDepth() { formulaDepth_ = 0; }

    float Length() const { return length_; }
    float Area() const { return area_; }
    const T3DRect& Extent3D() const { return extent3D_; }
    const T2DRect& Extent() const { return extent_; }
    const T2DRect& LabelExtent() const { return labelExtent_; }
    const T2DRect& FullExtent() const { return fullExtent_; }

    std::unique_ptr<TDIB> Picture;               // optional
    std::optional<TByteArray> OleObject;         // an embedded object, as its saved bytes
    int32_t ObjectAttr = 0;                      // kept and written, not interpreted
    float Factor = 1.0f;                         // multiplies lengths (areas squared)

private:
    friend class TVectorMap;

    void SplitParts();
    bool IsClosed(int32_t first, int32_t last) const;
    void CalcPointExtent();
    void CalcLabelExtent();
    std::string SystemValue(const TMapParam& param) const;
    std::string SegmentLengths(const TMapParam& param) const;

    TVectorMap* map_;
    TMapLayer* layer_ = nullptr;
    std::vector<std::unique_ptr<TMapLabel>> labels_;
    TPolyInfos parts_;
    int32_t formulaDepth_ = 0;
    float length_ = 0;
    float area_ = 0;
    T3DPointsArray points_;
    T3DRect extent3D_;
    T2DRect extent_;
    T2DRect labelExtent_;
    T2DRect fullExtent_;
};
