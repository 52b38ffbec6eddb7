/*
 * Paints each TButtonGlyph with QPainter into a transparent 16 x 16 premultiplied ARGB image, then
 * makes a disabled image from that image's alpha and puts both into a QIcon. ButtonGlyphImage uses
 * a switch to pick one drawing helper. The four arrows share one right-pointing path, which
 * DrawArrow turns about the box centre. DisabledGlyphImage calls Shape twice to stamp the glyph's
 * silhouette in white and in grey. ButtonGlyphIcon builds the enabled image first and makes the
 * disabled one from it, so the two icon modes always match in shape.
 */
#include "batch/windows/ButtonGlyphs.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

const QColor kArrowColor(22, 78, 168);    // dark blue
const QColor kTickColor(24, 140, 36);     // green
const QColor kPointColor(176, 70, 16);    // red-brown
const QColor kLensFrame(40, 40, 40);
const QColor kLensGlass(150, 200, 245);

// A solid arrow pointing right in a 16 x 16 box; the others are turned.
QPainterPath RightArrow() {
    // The shaft spans y 6 to 10 and the head spans y 2 to 14, so the path is symmetric about y = 8
    // and stays centred when it is turned about (8, 8).
    QPainterPath path;
    path.moveTo(2, 6);
    path.lineTo(8, 6);
    path.lineTo(8, 2);
    path.lineTo(14.5, 8);
    path.lineTo(8, 14);
    path.lineTo(8, 10);
    path.lineTo(2, 10);
    path.closeSubpath();
    return path;
}

void DrawArrow(QPainter& p, qreal degrees, const QColor& color) {
    // Translate, rotate, translate back turns the path about the box centre. For 90 degrees the
    // tip (14.5, 8) lands at (8, 14.5), because y grows downwards. The transform stays on the
    // painter, which draws only this glyph.
    p.translate(8, 8);
    p.rotate(degrees);
    p.translate(-8, -8);
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawPath(RightArrow());
}

void DrawTick(QPainter& p) {
    p.setPen(QPen(kTickColor, 2.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(QPolygonF({QPointF(2.5, 8.5), QPointF(6.5, 12.5), QPointF(13.5, 3.5)}));
}

// A half-turn arrow: back (to the left) or forward (to the right).
void DrawTurnArrow(QPainter& p, bool forward) {
    // Translating by 16 and then scaling x by -1 maps x to 16 - x. The head tip at (1, 6.5)
    // therefore lands at (15, 6.5), and the same shapes point forward.
    if (forward) {
        p.translate(16, 0);
        p.scale(-1, 1);
    }
    p.setPen(QPen(kPointColor, 2.2, Qt::SolidLine, Qt::FlatCap));
    // The arc is drawn unfilled, or its open curve would be filled as a shape.
    p.setBrush(Qt::NoBrush);
    QPainterPath arc;
    arc.moveTo(5, 6);
    arc.cubicTo(10, 2.5, 15, 6, 13.5, 11);
    arc.lineTo(11, 14);
    p.drawPath(arc);
    // With the pen off, the head is only filled, with no outline around its points.
    p.setPen(Qt::NoPen);
    p.setBrush(kPointColor);
    p.drawPolygon(QPolygonF({QPointF(1, 6.5), QPointF(6.5, 1.5), QPointF(7, 10)}));
}

void DrawMagnifier(QPainter& p, bool plus) {
    p.setPen(QPen(kLensFrame, 1.6));
    p.setBrush(kLensGlass);
    // The lens is 9 across from (1.5, 1.5), so its centre is (6, 6). The minus and plus strokes
    // cross there, and the handle starts on the lens's diagonal.
    p.drawEllipse(QRectF(1.5, 1.5, 9, 9));
    p.setPen(QPen(Qt::black, 1.6));
    p.drawLine(QPointF(3.5, 6), QPointF(8.5, 6));
    if (plus) p.drawLine(QPointF(6, 3.5), QPointF(6, 8.5));
    p.setPen(QPen(kLensFrame, 2.8, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(10.5, 10.5), QPointF(14, 14));
}

void DrawBroadArrow(QPainter& p) {
    p.setPen(Qt::NoPen);
    p.setBrush(kArrowColor);
    p.drawPolygon(QPolygonF({QPointF(1, 5), QPointF(7, 5), QPointF(7, 1), QPointF(15, 8), QPointF(7, 15),
                             QPointF(7, 11), QPointF(1, 11)}));
}

// The image's shape (its alpha) in one colour.
QImage Shape(const QImage& image, const QColor& color) {
    QImage shape(image.size(), QImage::Format_ARGB32_Premultiplied);
    shape.fill(Qt::transparent);
    // The image is drawn first so that its alpha is in the destination. SourceIn then keeps the
    // fill colour only in proportion to that alpha, which gives the glyph's outline in one flat
    // colour.
    QPainter p(&shape);
    p.drawImage(0, 0, image);
    p.setCompositionMode(QPainter::CompositionMode_SourceIn);
    p.fillRect(shape.rect(), color);
    return shape;
}

}  // namespace

QImage ButtonGlyphImage(TButtonGlyph glyph) {
    QImage image(kButtonGlyphSize, kButtonGlyphSize, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it is cleared before anything is painted.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // No default case: a value not listed leaves the image fully transparent.
    switch (glyph) {
        case TButtonGlyph::ArrowRight: DrawArrow(p, 0, kArrowColor); break;
        case TButtonGlyph::ArrowDown: DrawArrow(p, 90, kArrowColor); break;
        case TButtonGlyph::ArrowLeft: DrawArrow(p, 180, kArrowColor); break;
        case TButtonGlyph::ArrowUp: DrawArrow(p, 270, kArrowColor); break;
        case TButtonGlyph::SetPoint: DrawTick(p); break;
        case TButtonGlyph::CancelPoint: DrawTurnArrow(p, false); break;
        case TButtonGlyph::RepeatPoint: DrawTurnArrow(p, true); break;
        case TButtonGlyph::ZoomOut: DrawMagnifier(p, false); break;
        case TButtonGlyph::ZoomIn: DrawMagnifier(p, true); break;
        case TButtonGlyph::AddFiles: DrawBroadArrow(p); break;
    }
    return image;
}

QImage DisabledGlyphImage(const QImage& enabled) {
    QImage disabled(enabled.size(), QImage::Format_ARGB32_Premultiplied);
    disabled.fill(Qt::transparent);
    QPainter p(&disabled);
    // The white copy is one pixel right and down, and the grey copy at (0, 0) covers most of it.
    // Only a white rim at the lower-right edges stays visible.
    p.drawImage(1, 1, Shape(enabled, Qt::white));
    p.drawImage(0, 0, Shape(enabled, QColor(128, 128, 128)));
    return disabled;
}

QIcon ButtonGlyphIcon(TButtonGlyph glyph) {
    const QImage enabled = ButtonGlyphImage(glyph);
    QIcon icon;
    icon.addPixmap(QPixmap::fromImage(enabled), QIcon::Normal);
    icon.addPixmap(QPixmap::fromImage(DisabledGlyphImage(enabled)), QIcon::Disabled);
    return icon;
}
