// TRasterView: layout of the zoomed image, scroll ranges and positions, and
// the mappings between raster and client positions.
#include "raster/view/RasterView.h"

#include "core/Numbers.h"
#include "raster/Raster.h"
#include "raster/view/ViewGeometry.h"

#include <QScrollBar>

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

int32_t ClampToInt32(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

// The last scroll position of an axis, as a Windows scroll bar with range
// 0 .. Zoomed and page Client has it.
int32_t MaxScrollPos(int32_t zoomed, int32_t client) { return std::max(0, zoomed - std::max(client, 1) + 1); }

// One axis of the image's origin: centred where the image fits the client,
// else minus the scroll position.
int32_t OriginOnAxis(int32_t client, int32_t zoomed, int32_t scroll, int32_t imageSize, uint8_t zoom) {
    if (client <= zoomed) return -scroll;
    return RoundToInt32((client - double(imageSize) * double(ZoomTable[zoom])) / 2.0);
}

// The raster point in the middle of one axis of a client of the given size.
int32_t MiddleOnAxis(int32_t client, int32_t zoomed, int32_t scroll, int32_t imageSize, uint8_t zoom) {
    if (client > zoomed) return imageSize / 2;
    return ClampToInt32(RasterPixelAt(int64_t{client / 2} + scroll, zoom));
}

}  // namespace

uint8_t TRasterView::Zoom() const { return ViewZoomIndex(raster_->ZoomIndex()); }

int32_t TRasterView::ClientWidth() const { return viewport()->width(); }
int32_t TRasterView::ClientHeight() const { return viewport()->height(); }

bool TRasterView::HasHorizontalBar() const {
    return scrollBars_ == TScrollStyle::ssHorizontal || scrollBars_ == TScrollStyle::ssBoth;
}

bool TRasterView::HasVerticalBar() const {
    return scrollBars_ == TScrollStyle::ssVertical || scrollBars_ == TScrollStyle::ssBoth;
}

QPoint TRasterView::ImageOrigin() const {
    const uint8_t zoom = Zoom();
    return {OriginOnAxis(ClientWidth(), zoomedWidth_, scrollX_, raster_->Width(), zoom),
            OriginOnAxis(ClientHeight(), zoomedHeight_, scrollY_, raster_->Height(), zoom)};
}

QRect TRasterView::ImageRect() const {
    if (raster_->Empty()) return {};
    const uint8_t zoom = Zoom();
    return {ImageOrigin(), QSize(ClampToInt32(ZoomedExtent(raster_->Width(), zoom)),
                                 ClampToInt32(ZoomedExtent(raster_->Height(), zoom)))};
}

TPoint TRasterView::RasterToClient(const TPoint& p) const {
    const QPoint origin = ImageOrigin();
    const uint8_t zoom = Zoom();
    return {ClampToInt32(origin.x() + ZoomFloor(p.X, zoom)), ClampToInt32(origin.y() + ZoomFloor(p.Y, zoom))};
}

QPoint TRasterView::RasterToClient(const TFloatPoint& p) const {
    const QPoint origin = ImageOrigin();
    const double z = ZoomTable[Zoom()];
    // Pixel c covers [c - 0.5, c + 0.5) in these coordinates, and painter
    // pixels from Floor(c * z) on: the point lies Floor((v + 0.5) * z) in.
    auto place = [z](double v, int32_t o) {
        const double at = std::floor((v + 0.5) * z) + o;
        return std::isfinite(at) ? ClampToInt32(static_cast<int64_t>(std::clamp(at, -1e18, 1e18))) : INT32_MIN;
    };
    return {place(p.X, origin.x()), place(p.Y, origin.y())};
}

TPoint TRasterView::ClientToRaster(const TPoint& p) const {
    const QPoint origin = ImageOrigin();
    const uint8_t zoom = Zoom();
    return {ClampToInt32(RasterPixelAt(int64_t{p.X} - origin.x(), zoom)),
            ClampToInt32(RasterPixelAt(int64_t{p.Y} - origin.y(), zoom))};
}

TPoint TRasterView::GetViewCenter(uint8_t zoomIndex) const {
    const uint8_t zoom = ViewZoomIndex(zoomIndex);
    return {MiddleOnAxis(ClientWidth(), zoomedWidth_, scrollX_, raster_->Width(), zoom),
            MiddleOnAxis(ClientHeight(), zoomedHeight_, scrollY_, raster_->Height(), zoom)};
}

void TRasterView::CenterOn(const TPoint& p) { Relayout(p, false); }

void TRasterView::ResetView() { Relayout({0, 0}, true); }

void TRasterView::SetRangesFromRaster() {
    const uint8_t zoom = Zoom();
    UpdateScrollRanges(ZoomedExtent(raster_->Width(), zoom), ZoomedExtent(raster_->Height(), zoom), 0, 0);
}

void TRasterView::Relayout(const TPoint& p, bool reset) {
    const uint8_t zoom = Zoom();
    const int64_t w = ZoomedExtent(raster_->Width(), zoom), h = ZoomedExtent(raster_->Height(), zoom);
    int64_t posX = 0, posY = 0;
    if (!reset) {
        posX = ZoomFloor(p.X, zoom) - ClientWidth() / 2;
        posY = ZoomFloor(p.Y, zoom) - ClientHeight() / 2;
    }
    UpdateScrollRanges(w, h, posY, posX);
}

void TRasterView::UpdateScrollRanges(int64_t w, int64_t h, int64_t posY, int64_t posX) {
    settingRanges_ = true;
    auto axis = [](QScrollBar* bar, bool hasBar, int64_t size, int32_t client, int64_t pos, int32_t& zoomed,
                   int32_t& scroll) {
        zoomed = ClampToInt32(std::max<int64_t>(size, client - 1));
        const int32_t last = MaxScrollPos(zoomed, client);
        const int32_t target = ClampToInt32(std::clamp<int64_t>(pos, 0, last));
        // A bar the window does not have holds nothing to scroll.
        bar->setRange(0, hasBar ? last : 0);
        bar->setPageStep(std::max(client, 1));
        bar->setValue(hasBar ? target : 0);
        bar->setEnabled(hasBar && last > 0);
        scroll = target;
    };
    axis(horizontalScrollBar(), HasHorizontalBar(), w, ClientWidth(), posX, zoomedWidth_, scrollX_);
    axis(verticalScrollBar(), HasVerticalBar(), h, ClientHeight(), posY, zoomedHeight_, scrollY_);
    settingRanges_ = false;
    layoutClientSize_ = viewport()->size();
    viewport()->update();
}

void TRasterView::SetScrollX(int32_t pos) {
    if (pos == scrollX_ || ClientWidth() >= zoomedWidth_ || !HasHorizontalBar()) return;
    horizontalScrollBar()->setValue(pos);
}

void TRasterView::SetScrollY(int32_t pos) {
    if (pos == scrollY_ || ClientHeight() >= zoomedHeight_ || !HasVerticalBar()) return;
    verticalScrollBar()->setValue(pos);
}

void TRasterView::scrollContentsBy(int dx, int dy) {
    if (HasHorizontalBar()) scrollX_ = horizontalScrollBar()->value();
    if (HasVerticalBar()) scrollY_ = verticalScrollBar()->value();
    if (settingRanges_) return;
    // What is left undrawn moves with the pixels. What leaves the client
    // goes: the scroll that brings it back uncovers it, and that strip is
    // painted (and left for later again when its tiles are not made yet).
    undrawn_.translate(dx, dy);
    undrawn_ &= viewport()->rect();
    viewport()->scroll(dx, dy);
}

void TRasterView::ScrollBarAction(bool horizontal, int action) {
    if (action != QAbstractSlider::SliderPageStepAdd && action != QAbstractSlider::SliderPageStepSub) return;
    QScrollBar* bar = horizontal ? horizontalScrollBar() : verticalScrollBar();
    const int32_t from = horizontal ? scrollX_ : scrollY_;
    bar->setSliderPosition(action == QAbstractSlider::SliderPageStepAdd ? from + pageStep_ : from - pageStep_);
}

void TRasterView::ApplyScrollBarPolicy() {
    // Bars the window has are always shown, disabled while not needed.
    setHorizontalScrollBarPolicy(HasHorizontalBar() ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(HasVerticalBar() ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
}

void TRasterView::KeepMiddleAfterResize() {
    // The raster point that was in the middle of the client the layout was
    // made for stays in the middle.
    const uint8_t zoom = Zoom();
    const QSize old = layoutClientSize_;
    const TPoint middle{MiddleOnAxis(old.width(), zoomedWidth_, scrollX_, raster_->Width(), zoom),
                        MiddleOnAxis(old.height(), zoomedHeight_, scrollY_, raster_->Height(), zoom)};
    Relayout(middle, false);
}
