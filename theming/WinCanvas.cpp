/*
 * Implements TWinCanvas over a QPainter. The constructor either uses the target painter or opens a
 * second painter on a transparent layer image, saves painter state and turns antialiasing off. The
 * destructor restores that state and then draws the layer onto the target. Lines and frames are
 * built from one-pixel fillRect strips, so they stop before Right, Bottom and line ends. Pen,
 * Brush, BrushClear, Font and FontColor are plain fields that each drawing call reads as it runs.
 */
#include "theming/WinCanvas.h"

#include "theming/SystemColors.h"

#include <QFontMetrics>
#include <cstdlib>

namespace {

// The mnemonic ampersand is shown unless DT_NOPREFIX is set. DT_CENTER wins over DT_RIGHT, and
// left is the fallback because DT_LEFT is zero and cannot be tested.
int QtFlags(unsigned format) {
    int flags = (format & DT_NOPREFIX) ? 0 : int(Qt::TextShowMnemonic);
    if (format & DT_CENTER)
        flags |= Qt::AlignHCenter;
    else if (format & DT_RIGHT)
        flags |= Qt::AlignRight;
    else
        flags |= Qt::AlignLeft;
    // Vertical placement only for single lines; otherwise from the top.
    if ((format & DT_SINGLELINE) && (format & DT_VCENTER))
        flags |= Qt::AlignVCenter;
    else if ((format & DT_SINGLELINE) && (format & DT_BOTTOM))
        flags |= Qt::AlignBottom;
    else
        flags |= Qt::AlignTop;
    if (format & DT_SINGLELINE) flags |= Qt::TextSingleLine;
    return flags;
}

}  // namespace

TWinCanvas::TWinCanvas(QPainter& painter) : TWinCanvas(painter, QRect()) {}

// An empty area leaves layer_ null, so no layer painter is made and painter_ binds to the target.
// The initialisers depend on the header declaring layer_ and layerPainter_ before painter_.
TWinCanvas::TWinCanvas(QPainter& painter, const QRect& area)
    : target_(painter),
      layerAt_(area.topLeft()),
      layer_(area.isEmpty() ? QImage() : QImage(area.size(), QImage::Format_ARGB32_Premultiplied)),
      layerPainter_(layer_.isNull() ? nullptr : std::make_unique<QPainter>()),
      painter_(layerPainter_ ? *layerPainter_ : painter) {
    if (layerPainter_) {
        layer_.fill(Qt::transparent);
        layerPainter_->begin(&layer_);
        // Callers keep drawing in device coordinates: a point at the area's top-left lands at the
        // layer's (0, 0).
        layerPainter_->translate(-layerAt_);
    }
    // Paired with the restore in the destructor, so the render hints changed here do not stay on
    // the caller's painter.
    painter_.save();
    painter_.setRenderHint(QPainter::Antialiasing, false);
    painter_.setRenderHint(QPainter::TextAntialiasing, false);
    Font = target_.font();
}

TWinCanvas::~TWinCanvas() {
    painter_.restore();
    if (!layerPainter_) return;
    // The layer painter must end before its image is drawn onto the target at layerAt_.
    layerPainter_->end();
    target_.drawImage(layerAt_, layer_);
}

void TWinCanvas::FillRect(const TRect& r, TColor color) {
    // An empty or inverted rectangle draws nothing and leaves Brush unchanged. Otherwise Brush
    // records the fill colour, which Pixel falls back to.
    if (r.Right <= r.Left || r.Bottom <= r.Top) return;
    painter_.fillRect(r.ToQRect(), ToQColor(color));
    Brush = color;
}

void TWinCanvas::FrameRect(const TRect& r, TColor color) {
    if (r.Right <= r.Left || r.Bottom <= r.Top) return;
    const QColor c = ToQColor(color);
    painter_.fillRect(QRect(r.Left, r.Top, r.Width(), 1), c);
    painter_.fillRect(QRect(r.Left, r.Bottom - 1, r.Width(), 1), c);
    painter_.fillRect(QRect(r.Left, r.Top, 1, r.Height()), c);
    painter_.fillRect(QRect(r.Right - 1, r.Top, 1, r.Height()), c);
}

void TWinCanvas::Rectangle(const TRect& r) {
    if (!BrushClear) FillRect(r, Brush);
    FrameRect(r, Pen);
}

void TWinCanvas::Ellipse(const TRect& r) {
    // The bounds shrink by one because Qt's non-antialiased outline covers one pixel past a
    // QRect's width and height.
    if (r.Right - r.Left < 2 || r.Bottom - r.Top < 2) return;
    painter_.setPen(ToQColor(Pen));
    painter_.setBrush(BrushClear ? QBrush() : QBrush(ToQColor(Brush)));
    painter_.drawEllipse(QRect(r.Left, r.Top, r.Width() - 1, r.Height() - 1));
}

void TWinCanvas::RoundRect(const TRect& r, int cornerWidth, int cornerHeight) {
    if (r.Right - r.Left < 2 || r.Bottom - r.Top < 2) return;
    painter_.setPen(ToQColor(Pen));
    painter_.setBrush(BrushClear ? QBrush() : QBrush(ToQColor(Brush)));
    // Corner sizes are full widths and heights, halved into Qt's radii.
    painter_.drawRoundedRect(QRect(r.Left, r.Top, r.Width() - 1, r.Height() - 1), cornerWidth / 2.0,
                             cornerHeight / 2.0);
}

// Each pair of consecutive points is one segment that excludes its end. Shared points are drawn
// once, the last point never, and fewer than two points draw nothing.
void TWinCanvas::Polyline(std::initializer_list<QPoint> points) {
    const QPoint* previous = nullptr;
    for (const QPoint& p : points) {
        if (previous) LineSegment(*previous, p);
        previous = &p;
    }
}

// Bresenham's line from `from` up to, not including, `to`.
void TWinCanvas::LineSegment(QPoint from, QPoint to) {
    const QColor c = ToQColor(Pen);
    const int dx = std::abs(to.x() - from.x()), sx = from.x() < to.x() ? 1 : -1;
    const int dy = -std::abs(to.y() - from.y()), sy = from.y() < to.y() ? 1 : -1;
    if (dy == 0 && dx > 0) {
        // The strip runs from `from` toward `to`. For example, (5,0) to (2,0) gives dx 3 and fills
        // x 3, 4 and 5.
        painter_.fillRect(QRect(sx > 0 ? from.x() : to.x() + 1, from.y(), dx, 1), c);
        return;
    }
    if (dx == 0 && dy < 0) {
        painter_.fillRect(QRect(from.x(), sy > 0 ? from.y() : to.y() + 1, 1, -dy), c);
        return;
    }
    // The loop stops on reaching `to`, so `to` is never drawn, and from equal to `to` draws
    // nothing.
    int x = from.x(), y = from.y(), err = dx + dy;
    while (x != to.x() || y != to.y()) {
        painter_.fillRect(QRect(x, y, 1, 1), c);
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
}

void TWinCanvas::SetPixel(int x, int y, TColor color) { painter_.fillRect(QRect(x, y, 1, 1), ToQColor(color)); }

TColor TWinCanvas::Pixel(int x, int y) const {
    // Only an image device, such as the layer, can be read back. The transform undoes the layer's
    // translation.
    const auto* image = dynamic_cast<const QImage*>(painter_.device());
    if (image) {
        const QPoint p = painter_.transform().map(QPoint(x, y));
        if (image->rect().contains(p)) return FromQColor(image->pixelColor(p));
    }
    return Brush;
}

void TWinCanvas::DrawText(const QString& text, const TRect& r, unsigned format) {
    painter_.setFont(Font);
    painter_.setPen(ToQColor(FontColor));
    painter_.drawText(r.ToQRect(), QtFlags(format), text);
}

QSize TWinCanvas::TextExtent(const QString& text) const {
    const QFontMetrics fm(Font);
    return QSize(fm.horizontalAdvance(text), fm.height());
}

QSize TWinCanvas::MeasureText(const QString& text, unsigned format) const {
    if (text.isEmpty()) return QSize(0, 0);
    const QFontMetrics fm(Font);
    // Centring is dropped because the measuring rectangle has zero size.
    return fm.boundingRect(QRect(0, 0, 0, 0), QtFlags(format) & ~(Qt::AlignHCenter | Qt::AlignVCenter), text).size();
}

void TWinCanvas::Draw(int x, int y, const QImage& image) { painter_.drawImage(x, y, image); }
