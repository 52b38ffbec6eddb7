/*
 * Implements the map object's ownership and editing: copying from another object, its position in
 * the map and in its layer's list, point editing and label creation. Point changes go through
 * ClearPoints and AddPoints, and each of them calls Update, so parts, extents, length and area are
 * recomputed after every change; SetPoints with a non-empty array therefore updates twice. Labels
 * are owned by labels_ and point back at the object, which answers their GetIndex and Changed.
 */
#include "Service/VectorMap/MapObject.h"

#include "Service/VectorMap/MapLabel.h"
#include "Service/VectorMap/MapLayer.h"
#include "Service/VectorMap/MapListHelpers.h"
#include "Service/VectorMap/VectorMap.h"
#include "raster/dib/DIB.h"

TMapObject::TMapObject(TVectorMap* map) : map_(map) { ID = 1; }

TMapObject::~TMapObject() {
    // Destroying the labels removes each one from its parameter's Labels list.
    labels_.clear();
    if (layer_) RemoveFromList(layer_->objects_, this);
}

void TMapObject::Assign(const TMapCommon& source) {
    if (&source == this) return;
    if (const auto* o = dynamic_cast<const TMapObject*>(&source)) {
        // The copy lies on the source's layer without joining its Objects;
        // it leaves the Objects of the layer it had, which would otherwise
        // keep a pointer to it.
        if (layer_) RemoveFromList(layer_->objects_, this);
        layer_ = o->layer_;
        // The old labels are freed before the copies are made; each copy belongs to this object,
        // not to the source.
        labels_.clear();
        for (const auto& label : o->labels_) {
            auto copy = std::make_unique<TMapLabel>(this);
            copy->Assign(*label);
            labels_.push_back(std::move(copy));
        }
        Picture = CopyPicture(o->Picture);
        OleObject = o->OleObject;
        parts_ = o->parts_;
        ObjectAttr = o->ObjectAttr;
        Factor = o->Factor;
        points_ = o->points_;
        extent3D_ = o->extent3D_;
        extent_ = o->extent_;
        labelExtent_ = o->labelExtent_;
        fullExtent_ = o->fullExtent_;
        // The length and area of those points, so that the copy's derived
        // values agree with each other without an Update.
        length_ = o->length_;
        area_ = o->area_;
    }
    TMapCommon::Assign(source);
}

int32_t TMapObject::GetIndex() const { return map_ ? map_->ObjectIndex(this) : -1; }

int32_t TMapObject::LabelIndex(const TMapLabel* label) const { return IndexInOwnedList(labels_, label); }

void TMapObject::Changed() {
    // The map is told which area changed: the full extent, labels included.
    if (map_) map_->DoChange(fullExtent_);
}

void TMapObject::SetLayer(TMapLayer* layer) {
    if (layer_) RemoveFromList(layer_->objects_, this);
    layer_ = layer;
    // A layer of another map is remembered but does not list the object.
    if (layer_ && layer_->Map() == map_) layer_->objects_.push_back(this);
}

void TMapObject::AddPoints(const T3DPointsArray& points) {
    if (points.empty()) return;
    points_.insert(points_.end(), points.begin(), points.end());
    Update();
}

void TMapObject::ClearPoints() {
    points_.clear();
    Update();
}

void TMapObject::SetPoints(const T3DPointsArray& points) {
    ClearPoints();
    AddPoints(points);
}

void TMapObject::Center(T3DPoint& p) const {
    p.X = (extent3D_.MinX + extent3D_.MaxX) / 2;
    p.Y = (extent3D_.MinY + extent3D_.MaxY) / 2;
    p.Z = (extent3D_.MinZ + extent3D_.MaxZ) / 2;
}

TMapLabel* TMapObject::AddLabel(TMapParam* param, const std::string& text, bool addPart, double x, double y,
                                double zValue, int32_t oValue, uint8_t placementY, uint8_t placementX) {
    auto label = std::make_unique<TMapLabel>(this);
    label->SetParam(param);
    label->Text = text;
    label->Visible = addPart;
    if (addPart) {
        TLabelInfo part;
        part.X = x;
        part.Y = y;
        part.ZValue = zValue;
        part.OValue = oValue;
        part.PlacementY = placementY;
        part.PlacementX = placementX;
        label->Parts.push_back(part);
    }
    TMapLabel* result = label.get();
    labels_.push_back(std::move(label));
    // The text is computed only once the label has its parameter and Text; the object's
    // LabelExtent stays as it was until the object's own Update.
    result->Update();
    return result;
}
