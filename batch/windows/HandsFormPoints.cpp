// THandsForm: setting, cancelling and repeating corners, the prediction of
// the next corner when the frame was not found, and zooming.
#include "batch/windows/HandsForm.h"

#include "batch/windows/HandsFormRules.h"
#include "batch/windows/HandsFormTexts.h"
#include "raster/Raster.h"
#include "raster/view/RasterView.h"

#include <QToolButton>

#include <string>

void THandsForm::btnSetPntClick() {
    // At four corners the button is off and Enter and the mouse do nothing.
    if (!orienting_ || pointCount_ >= 4) return;
    points_[size_t(pointCount_)] = {double(markerPos_.X), double(markerPos_.Y)};
    if (!frameFound_) PredictNextCorner();
    ++pointCount_;
    redoCount_ = pointCount_;
    UpdatePointControls();
}

void THandsForm::PredictNextCorner() {
    // The next expected corner follows the one just set by the sheet's
    // predicted side lengths.
    const TFloatPoint set = points_[size_t(pointCount_)];
    switch (pointCount_) {
        case 0: points_[1] = {set.X + sideDX1_, set.Y}; break;
        case 1: points_[2] = {set.X, set.Y + sideDY2_}; break;
        case 2: points_[3] = {set.X - sideDX3_, set.Y}; break;
        default: break;
    }
}

void THandsForm::btnCancelPntClick() {
    if (!orienting_ || pointCount_ < 1) return;
    // A final wait already running ends too: the fourth corner set again
    // waits anew.
    tmrWait_.stop();
    waitStarted_ = waitDone_ = false;
    --pointCount_;
    UpdatePointControls();
}

void THandsForm::btnRepeatPntClick() {
    if (!orienting_ || pointCount_ >= 4 || redoCount_ <= pointCount_) return;
    ++pointCount_;
    UpdatePointControls();
}

void THandsForm::UpdatePointControls() {
    if (pointCount_ < int32_t(points_.size())) {
        const TPoint next = RoundFloatPoint(points_[size_t(pointCount_)]);
        MoveMarker(next);
        View->CenterOn(next);
    }
    const bool canCancel = pointCount_ >= 1;
    btnCancelPnt->setText(
        QString::fromStdString(PointButtonCaption(handstext::kCancelPointFmt, canCancel ? pointCount_ : 0)));
    btnCancelPnt->setEnabled(canCancel);
    const bool canRepeat = pointCount_ < 4 && redoCount_ > pointCount_;
    btnRepeatPnt->setText(
        QString::fromStdString(PointButtonCaption(handstext::kRepeatPointFmt, canRepeat ? pointCount_ + 1 : 0)));
    btnRepeatPnt->setEnabled(canRepeat);
    btnSetPnt->setEnabled(pointCount_ < 4);
    View->setFocus();
    UpdateCaption();
}

void THandsForm::btnZoomInClick() {
    const uint8_t zoom = View->Raster().ZoomIndex();
    if (zoom < kMaxZoomIndex) SetZoom(uint8_t(zoom + 1));
}

void THandsForm::btnZoomOutClick() {
    const uint8_t zoom = View->Raster().ZoomIndex();
    if (zoom > 0) SetZoom(uint8_t(zoom - 1));
}

void THandsForm::SetZoom(uint8_t index) {
    TRaster& raster = View->Raster();
    if (!orienting_ || index == raster.ZoomIndex()) return;
    const TPoint q = View->RasterToClient(markerPos_);
    const bool markerInView = q.X >= 0 && q.Y >= 0 && q.X < View->ClientWidth() && q.Y < View->ClientHeight();
    raster.SetZoom(index);
    if (markerInView) View->CenterOn(markerPos_);
    markerStep_ = HandsMarkerStep(index);
    View->setFocus();
    UpdateCaption();
}
