// THandsForm: the marker. It is drawn over the view's paint while it is
// visible; blinking and moving repaint only the marker's box. A held move
// steps 1 pixel at once, then MarkerStep pixels every MoveRepeat ms after
// MoveDelay ms, never past the image's edge.
#include "batch/windows/HandsForm.h"

#include "batch/windows/HandsMarker.h"
#include "raster/Raster.h"
#include "raster/view/RasterView.h"

#include <algorithm>

void THandsForm::StartBlink() {
    // The marker starts hidden, so the first tick shows it. The timer toggles it only once
    // blinking_ is set, and MoveMarker sets it.
    markerShown_ = true;
    markerVisible_ = false;
    tmrBlink_.start(timings_.Blink);
}

void THandsForm::StopBlink() {
    tmrBlink_.stop();
    // The marker box is repainted while the marker is still visible, so that repaint erases it.
    if (markerVisible_) InvalidateMarker();
    markerVisible_ = false;
    markerShown_ = false;
    blinking_ = false;
}

void THandsForm::InvalidateMarker() {
    // Only the marker's box around its client position is repainted; ViewPaintOverlay draws the
    // marker in that paint.
    const TPoint q = View->RasterToClient(markerPos_);
    View->viewport()->update(HandsMarkerBox(QPoint(q.X, q.Y)));
}

void THandsForm::DrawMarker() {
    if (View->Raster().Empty() || !markerShown_) return;
    // Only the flag changes here; the drawing happens in ViewPaintOverlay during the repaint asked
    // for below.
    markerVisible_ = !markerVisible_;
    InvalidateMarker();
}

void THandsForm::ViewPaintOverlay(QPainter& painter) {
    if (!markerShown_ || !markerVisible_ || View->Raster().Empty()) return;
    const TPoint q = View->RasterToClient(markerPos_);
    DrawHandsMarker(painter, QPoint(q.X, q.Y));
}

void THandsForm::MoveMarker(const TPoint& p) {
    blinking_ = true;
    // The marker is erased at its old place and marked hidden, so that DrawMarker's toggle shows
    // it at p at once.
    if (markerVisible_) InvalidateMarker();
    markerVisible_ = false;
    markerPos_ = p;
    DrawMarker();
}

void THandsForm::StepMarker(uint8_t dir, int32_t step) {
    if (dir == hmNone) return;
    const TRaster& raster = View->Raster();
    TPoint p = markerPos_;
    // The marker is kept within 0 to width - 1 and 0 to height - 1. For example, X = 2 with a step
    // of 5 to the left gives 0, and X = 0 stays at 0.
    const int32_t right = std::max(0, raster.Width() - 1), bottom = std::max(0, raster.Height() - 1);
    switch (dir) {
        case hmLeft: p.X = p.X > 0 ? std::max(0, p.X - step) : p.X; break;
        case hmUp: p.Y = p.Y > 0 ? std::max(0, p.Y - step) : p.Y; break;
        case hmRight: p.X = p.X < right ? std::min(right, p.X + step) : p.X; break;
        case hmDown: p.Y = p.Y < bottom ? std::min(bottom, p.Y + step) : p.Y; break;
        default: return;
    }
    // Off the client: the view moves on by half its size in that direction.
    const TPoint q = View->RasterToClient(p);
    const int32_t w = View->ClientWidth(), h = View->ClientHeight();
    if (q.X < 0 || q.Y < 0 || q.X >= w || q.Y >= h) {
        // Shifting the client centre by half the width or height makes CenterOn scroll by half a
        // view. With w = 800, the new centre is x = 0 for a move left and x = 800 for a move
        // right.
        TPoint middle{w / 2, h / 2};
        switch (dir) {
            case hmLeft: middle.X -= w / 2; break;
            case hmUp: middle.Y -= h / 2; break;
            case hmRight: middle.X += w / 2; break;
            default: middle.Y += h / 2; break;
        }
        View->CenterOn(View->ClientToRaster(middle));
    }
    MoveMarker(p);
}

void THandsForm::StartMove(uint8_t dir) {
    if (IsDone() || !orienting_) return;
    moveDir_ = dir;
    // A press moves one pixel at once; hmNone returns from StepMarker without moving.
    StepMarker(dir, 1);
    if (dir != hmNone) {
        tmrMoveDelay_.start(timings_.MoveDelay);
    } else {
        tmrMoveDelay_.stop();
        tmrMove_.stop();
    }
}

void THandsForm::WMTimer(int timerId) {
    switch (timerId) {
        case 1:
            if (blinking_) DrawMarker();
            break;
        case 2:
            // Stops the repeat once the move has been released.
            if (moveDir_ == hmNone)
                tmrMove_.stop();
            else
                StepMarker(moveDir_, markerStep_);
            break;
        case 3:
            // The repeat starts only if the move is still held when the delay ends.
            if (moveDir_ != hmNone) tmrMove_.start(timings_.MoveRepeat);
            break;
        case 4:
            // Marks the final wait as over; from then on IsDone is true if four corners are still
            // set.
            waitDone_ = true;
            break;
        default: break;
    }
}

void THandsForm::btnLeftMouseDown() {
    StartMove(hmLeft);
    // Focus goes back to the view so keys keep working after a button press.
    View->setFocus();
}

void THandsForm::btnRightMouseDown() {
    StartMove(hmRight);
    View->setFocus();
}

void THandsForm::btnUpMouseDown() {
    StartMove(hmUp);
    View->setFocus();
}

void THandsForm::btnDownMouseDown() {
    StartMove(hmDown);
    View->setFocus();
}

void THandsForm::btnUpMouseUp() {
    StartMove(hmNone);
    View->setFocus();
}
