// TRasterView: mouse, wheel and keys. Every position reported is a client
// position (callers map it with ClientToRaster).
#include "raster/view/RasterView.h"

#include "raster/Raster.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

namespace {

// Pixels above the bottom edge within which the wheel scrolls sideways.
constexpr int kSidewaysWheelBand = 50;

}  // namespace

bool TRasterView::viewportEvent(QEvent* event) {
    switch (event->type()) {
        case QEvent::Resize: KeepMiddleAfterResize(); break;
        case QEvent::Enter: UpdateCursor(true); break;
        case QEvent::Leave: UpdateCursor(false); break;
        default: break;
    }
    return QAbstractScrollArea::viewportEvent(event);
}

void TRasterView::UpdateCursor(bool inside) {
    if (!handMove_ || raster_->Empty()) return;
    if (inside)
        viewport()->setCursor(Qt::PointingHandCursor);
    else
        viewport()->unsetCursor();
}

void TRasterView::wheelEvent(QWheelEvent* event) {
    const int delta = event->angleDelta().y();
    const int y = static_cast<int>(event->position().y());
    if (scroll2D_ && ClientHeight() - y <= kSidewaysWheelBand)
        SetScrollX(scrollX_ - delta / 2);
    else
        SetScrollY(scrollY_ - delta / 2);
    event->accept();
}

void TRasterView::DragStep(const QPoint& to) {
    SetScrollX(scrollX_ - (to.x() - dragPoint_.x()));
    SetScrollY(scrollY_ - (to.y() - dragPoint_.y()));
    dragPoint_ = to;
}

void TRasterView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QAbstractScrollArea::mousePressEvent(event);
    const QPoint at = event->position().toPoint();
    dragPoint_ = at;
    leftDown_ = true;
    if (OnMouseDown) OnMouseDown(*this, Qt::LeftButton, event->modifiers(), at.x(), at.y());
}

void TRasterView::mouseMoveEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    if ((event->buttons() & Qt::LeftButton) && tracking_) DragStep(at);
    if (OnMouseMove) OnMouseMove(*this, event->buttons(), event->modifiers(), at.x(), at.y());
}

void TRasterView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QAbstractScrollArea::mouseReleaseEvent(event);
    // Without the hand, or without a press seen, the release is not reported.
    if (!handMove_ || !leftDown_) return;
    const QPoint at = event->position().toPoint();
    DragStep(at);
    leftDown_ = false;
    if (OnMouseUp) OnMouseUp(*this, Qt::LeftButton, event->modifiers(), at.x(), at.y());
}

void TRasterView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QAbstractScrollArea::mouseDoubleClickEvent(event);
    const QPoint at = event->position().toPoint();
    if (OnMouseDblClick) OnMouseDblClick(*this, Qt::LeftButton, event->modifiers(), at.x(), at.y());
}

void TRasterView::keyPressEvent(QKeyEvent* event) {
    // One key-down per press: auto-repeat, and presses before the key-up of
    // the last one passed on, are swallowed (a key held while the view has
    // the focus). Keys never scroll by themselves.
    event->accept();
    if (event->isAutoRepeat() || !keyUpSeen_) return;
    keyUpSeen_ = false;
    int key = event->key();
    if (OnKeyDown) OnKeyDown(*this, key, event->modifiers());
    if (key != 0) event->ignore();  // not used: the parent may have it
}

void TRasterView::keyReleaseEvent(QKeyEvent* event) {
    event->accept();
    if (event->isAutoRepeat()) return;
    keyUpSeen_ = true;
    int key = event->key();
    if (OnKeyUp) OnKeyUp(*this, key, event->modifiers());
    if (key != 0) event->ignore();
}

// The release of a key held now goes to the widget that takes the focus:
// the view would wait for it, and swallow the operator's next press.
void TRasterView::focusOutEvent(QFocusEvent* event) {
    ForgetHeldKey();
    QAbstractScrollArea::focusOutEvent(event);
}

void TRasterView::changeEvent(QEvent* event) {
    if (event->type() == QEvent::EnabledChange && isEnabled()) ForgetHeldKey();
    QAbstractScrollArea::changeEvent(event);
}
