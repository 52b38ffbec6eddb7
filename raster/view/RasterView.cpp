// TRasterView: life cycle, the raster shown and its four events, options.
#include "raster/view/RasterView.h"

#include "raster/Raster.h"
#include "raster/view/ViewGeometry.h"

#include <QPalette>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>
#include <cmath>

TRasterView::TRasterView(QWidget* parent)
    : QAbstractScrollArea(parent), ownRaster_(std::make_unique<TRaster>()), raster_(ownRaster_.get()) {
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::StrongFocus);
    // The control is black; paintEvent fills what the image leaves free.
    QPalette palette = viewport()->palette();
    palette.setColor(QPalette::Window, Qt::black);
    viewport()->setPalette(palette);
    viewport()->setAutoFillBackground(false);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setMouseTracking(true);
    for (bool horizontal : {true, false}) {
        QScrollBar* bar = horizontal ? horizontalScrollBar() : verticalScrollBar();
        bar->setTracking(tracking_);
        bar->setSingleStep(lineStep_);
        connect(bar, &QScrollBar::actionTriggered, this,
                [this, horizontal](int action) { ScrollBarAction(horizontal, action); });
    }
    morePaint_ = new QTimer(this);
    morePaint_->setSingleShot(true);
    morePaint_->setInterval(0);
    connect(morePaint_, &QTimer::timeout, this, [this] { PaintUndrawn(); });
    ApplyScrollBarPolicy();
    HookRasterEvents();
    SetRangesFromRaster();
}

TRasterView::~TRasterView() {
    UnhookRasterEvents();
    // Closed unhooked: the view is going, it has nothing more to lay out.
    if (ownRaster_) ownRaster_->Close();
}

void TRasterView::SetRaster(TRaster* raster) {
    if (raster != raster_) {
        UnhookRasterEvents();
        // The view's own raster goes (closed by its destructor, unhooked);
        // a foreign one stays its owner's.
        const std::unique_ptr<TRaster> dropped = std::move(ownRaster_);
        if (!raster) {
            ownRaster_ = std::make_unique<TRaster>();
            raster = ownRaster_.get();
        }
        raster_ = raster;
        prevZoomIndex_ = ViewZoomIndex(raster_->ZoomIndex());
        HookRasterEvents();
    }
    // A new image takes the next press, whatever was held over the last one.
    ForgetHeldKey();
    SetRangesFromRaster();
}

void TRasterView::HookRasterEvents() {
    raster_->OnZoomChange = [this](TRaster&, uint8_t zoomIndex) { RasterZoomChanged(zoomIndex); };
    raster_->OnRasterOpen = [this](TRaster&, const std::string&, uint8_t) { RasterOpened(); };
    raster_->OnRasterClose = [this](TRaster&) { RasterClosed(); };
    raster_->OnRasterNew = [this](TRaster&, int32_t, int32_t, uint8_t) { RasterNew(); };
}

void TRasterView::UnhookRasterEvents() {
    raster_->OnZoomChange = nullptr;
    raster_->OnRasterOpen = nullptr;
    raster_->OnRasterClose = nullptr;
    raster_->OnRasterNew = nullptr;
}

void TRasterView::RasterZoomChanged(uint8_t zoomIndex) {
    // A whole number of raster pixels per line: 10 screen pixels up to
    // zoom 2, 8 at 4 and 8, 16 at 16.
    const double z = ZoomTable[ViewZoomIndex(zoomIndex)];
    lineStep_ = static_cast<int32_t>(
        std::max(std::nearbyint(z), std::nearbyint(std::trunc(10.0 / z) * z)));
    pageStep_ = 5 * lineStep_;
    horizontalScrollBar()->setSingleStep(lineStep_);
    verticalScrollBar()->setSingleStep(lineStep_);
    const TPoint middle = GetViewCenter(prevZoomIndex_);
    Relayout(middle, false);
    prevZoomIndex_ = ViewZoomIndex(zoomIndex);
}

void TRasterView::RasterOpened() {
    ForgetHeldKey();
    raster_->SetZoom(raster_->ZoomIndex());
    if (!saveScrollPos_) ResetView();
}

void TRasterView::RasterClosed() {
    if (!saveScrollPos_) ResetView();
    // The picture of a file no longer open must not stay on the screen
    // (the scroll position may stay; the image goes).
    viewport()->update();
}

void TRasterView::RasterNew() {
    ForgetHeldKey();
    Relayout(GetViewCenter(Zoom()), false);
}

void TRasterView::SetScrollBars(TScrollStyle style) {
    if (style == scrollBars_) return;
    scrollBars_ = style;
    ApplyScrollBarPolicy();
    Relayout(GetViewCenter(Zoom()), false);
}

void TRasterView::SetTracking(bool value) {
    tracking_ = value;
    horizontalScrollBar()->setTracking(value);
    verticalScrollBar()->setTracking(value);
}
