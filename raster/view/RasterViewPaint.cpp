// TRasterView: painting. Each rectangle of the repainted region is drawn
// through TRaster::DrawZoomed from the image's client origin, so partial
// repaints (scrolling, a blinking mark) join the rest without seams at every
// zoom. The background is filled only where the image leaves the client
// free; the ground points and the owner's overlay come last. Missing view
// tiles are made until the paint's time budget is spent; a paint that left
// some asks at once (a zero timer: the events that came meanwhile are
// handled first) for another paint of what it left undrawn.
#include "raster/view/RasterView.h"

#include "raster/Raster.h"
#include "raster/view/ViewGeometry.h"

#include <QFontMetrics>
#include <QPaintEvent>
#include <QPainter>
#include <QTimer>

#include <algorithm>
#include <climits>
#include <string>

namespace {

constexpr QRgb kGroundPointColor = 0xFF00FF00u;
constexpr int kCrossArm = 5;  // pixels each side of the point

int32_t ToInt32(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

// Saves the painter's state and restores it on every way out.
class TPainterSave {
public:
    explicit TPainterSave(QPainter& painter) : painter_(painter) { painter_.save(); }
    ~TPainterSave() { painter_.restore(); }
    TPainterSave(const TPainterSave&) = delete;
    TPainterSave& operator=(const TPainterSave&) = delete;

private:
    QPainter& painter_;
};

}  // namespace

QFont TRasterView::GroundPointFont() {
    // A cell 14 pixels high, as the Windows font of height 14 has it.
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(12);
    font.setWeight(QFont::Normal);
    return font;
}

void TRasterView::paintEvent(QPaintEvent* event) {
    const auto start = std::chrono::steady_clock::now();
    const auto deadline = tileTimeBudget_ == std::chrono::milliseconds::max()
                              ? std::chrono::steady_clock::time_point::max()
                              : start + tileTimeBudget_;
    QPainter painter(viewport());
    const QRect image = ImageRect();
    for (const QRect& free : event->region() - QRegion(image)) painter.fillRect(free, Qt::black);
    // What this paint leaves for the next one: each part from the row of
    // its first piece left undrawn down.
    QRegion undrawn;
    if (!raster_->Empty()) {
        // A failure to read or draw the image ends the paint quietly: the
        // operator sees what could be drawn.
        try {
            for (const QRect& part : event->region()) {
                const QRect drawn = part & image;
                const int64_t top = PaintImagePart(painter, drawn, deadline);
                if (top <= drawn.bottom())
                    undrawn += drawn.adjusted(0, static_cast<int>(std::max<int64_t>(top - drawn.top(), 0)), 0, 0);
            }
            PaintGroundPoints(painter);
        } catch (...) {
        }
    }
    if (OnPaintOverlay) OnPaintOverlay(*this, painter);
    // What this paint covered it has drawn, or left again; what lies
    // outside the client (a smaller client now) no paint will cover, and
    // whatever of the image comes into view again is painted then.
    undrawn_ = ((undrawn_ - event->region()) + undrawn) & viewport()->rect();
    pictureComplete_ = undrawn_.isEmpty();
    if (!pictureComplete_) morePaint_->start();
}

void TRasterView::PaintUndrawn() { viewport()->update(undrawn_); }

int64_t TRasterView::PaintImagePart(QPainter& painter, const QRect& clientRect,
                                    std::chrono::steady_clock::time_point deadline) {
    if (clientRect.isEmpty()) return INT64_MAX;
    const uint8_t zoom = Zoom();
    QPoint origin = ImageOrigin();
    QRect redraw = clientRect;
    if (OnBeforePaint) {
        const QPoint before = redraw.topLeft();
        OnBeforePaint(*this, redraw);
        origin += redraw.topLeft() - before;
    }
    // The raster pixels that the part's painter pixels show.
    TRect source{ToInt32(UnzoomFloor(int64_t{clientRect.left()} - origin.x(), zoom)),
                 ToInt32(UnzoomFloor(int64_t{clientRect.top()} - origin.y(), zoom)),
                 ToInt32(UnzoomCeil(int64_t{clientRect.right()} + 1 - origin.x(), zoom) - 1),
                 ToInt32(UnzoomCeil(int64_t{clientRect.bottom()} + 1 - origin.y(), zoom) - 1)};
    const TPainterSave saved(painter);
    painter.setClipRect(clientRect, Qt::IntersectClip);
    int64_t undrawnTop = INT64_MAX;
    raster_->DrawZoomed(painter, source, origin.x(), origin.y(), deadline, &undrawnTop);
    return undrawnTop;
}

void TRasterView::PaintGroundPoints(QPainter& painter) {
    TPointsArray points;
    if (!raster_->GetGroundPointsInPixels(points)) return;
    const QRect client = viewport()->rect();
    const TPainterSave saved(painter);
    painter.setFont(GroundPointFont());
    painter.setPen(QColor::fromRgb(kGroundPointColor));
    painter.setBackgroundMode(Qt::TransparentMode);
    const int ascent = QFontMetrics(painter.font()).ascent();
    for (size_t i = 0; i < points.size(); ++i) {
        const QPoint at = RasterToClient(points[i]);
        if (!client.contains(at)) continue;
        painter.fillRect(at.x() - kCrossArm, at.y(), 2 * kCrossArm + 1, 1, QColor::fromRgb(kGroundPointColor));
        painter.fillRect(at.x(), at.y() - kCrossArm, 1, 2 * kCrossArm + 1, QColor::fromRgb(kGroundPointColor));
        painter.drawText(QPoint(at.x() + kCrossArm, at.y() + kCrossArm + ascent),
                         QString::number(static_cast<qulonglong>(i + 1)));
    }
}
