/*
 * Draws the orientation marker and reports the screen rectangle it can touch. Both functions
 * centre the same HandsMarkerSize square on the point, so the rectangle from HandsMarkerBox covers
 * everything DrawHandsMarker paints.
 */
#include "batch/windows/HandsMarker.h"

#include <QPainter>

namespace {

// HandsMarkerBox widens the marker's square by this much on every side for the pen.
constexpr int kPenWidth = 2;
constexpr int kDotRadius = 2;

}  // namespace

// For q = (100, 100) the square is (88, 88, 24, 24), and with the pen margin it becomes (86, 86,
// 28, 28).
QRect HandsMarkerBox(QPoint q) {
    const int h = HandsMarkerSize / 2;
    return QRect(q.x() - h, q.y() - h, HandsMarkerSize, HandsMarkerSize)
        .adjusted(-kPenWidth, -kPenWidth, kPenWidth, kPenWidth);
}

void DrawHandsMarker(QPainter& painter, QPoint q) {
    const int h = HandsMarkerSize / 2;
    const QRect box(q.x() - h, q.y() - h, HandsMarkerSize, HandsMarkerSize);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    // The disc inverts what it covers; its outline and the cross are XORed
    // with the marker colour.
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    // The disc is inset by the pen width, so the outline drawn next does not XOR over it a second
    // time.
    painter.drawEllipse(box.adjusted(kPenWidth, kPenWidth, -kPenWidth, -kPenWidth));
    painter.setPen(QPen(QColor::fromRgb(HandsMarkerColor), kPenWidth));
    painter.setBrush(Qt::NoBrush);
    // Shrunk by one pixel so the outline's right and bottom edges stay inside the square.
    painter.drawEllipse(box.adjusted(0, 0, -1, -1));
    painter.drawLine(box.left(), q.y(), box.right(), q.y());
    painter.drawLine(q.x(), box.top(), q.x(), box.bottom());
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    // The white dot inverts the centre again, over the disc and the crossing lines.
    painter.drawEllipse(QRect(q.x() - kDotRadius, q.y() - kDotRadius, 2 * kDotRadius, 2 * kDotRadius));
    painter.restore();
}
