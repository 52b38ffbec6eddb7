/*
 * Turns each byte of a string into two or three strokes picked from the byte's value by a
 * multiplicative hash. It draws them with a painter that is translated, rotated and scaled so that
 * one unit is one letter height. Width is a fixed advance per byte, so PseudoTextWidth and
 * DrawPseudoText agree.
 */
#include "tools/PseudoText.h"

#include <QPainterPath>
#include <QPen>

#include <cstdint>

namespace {

constexpr double kAdvance = 0.72;  // letter advance, in letter heights
constexpr double kWidth = 0.55;    // letter box width, in letter heights

// The stroke set of a glyph box (x 0..kWidth, y -1..0 above the baseline).
void AddStroke(QPainterPath& path, int stroke) {
    const double w = kWidth;
    switch (stroke) {
        case 0: path.moveTo(0, 0), path.lineTo(0, -1); break;              // left stem
        case 1: path.moveTo(w, 0), path.lineTo(w, -1); break;              // right stem
        case 2: path.moveTo(w / 2, 0), path.lineTo(w / 2, -1); break;      // middle stem
        case 3: path.moveTo(0, -1), path.lineTo(w, -1); break;             // top bar
        case 4: path.moveTo(0, -0.5), path.lineTo(w, -0.5); break;         // middle bar
        case 5: path.moveTo(0, 0), path.lineTo(w, 0); break;               // base bar
        case 6: path.moveTo(0, 0), path.lineTo(w, -1); break;              // rising diagonal
        case 7: path.moveTo(0, -1), path.lineTo(w, 0); break;              // falling diagonal
        case 8: path.addEllipse(QRectF(0, -1, w, 1)); break;               // bowl
        default: path.addEllipse(QRectF(0, -1, w, 0.5)); break;            // upper bowl
    }
}

QPainterPath GlyphPath(unsigned char c) {
    QPainterPath path;
    // Bit 7 of the hash picks two or three strokes; the hash shifted right by 11, 14 and 17,
    // modulo 10, picks each stroke, and 9 falls to the upper bowl.
    uint32_t h = c * 2654435761u;
    const int strokes = 2 + static_cast<int>((h >> 7) % 2);
    for (int k = 0; k < strokes; ++k) {
        AddStroke(path, static_cast<int>((h >> (3 * k + 11)) % 10));
    }
    return path;
}

}  // namespace

double PseudoTextWidth(double height, std::string_view text) {
    // Counts bytes, spaces included: 5 bytes at height 2 give 5 * 0.72 * 2 = 7.2, a little past
    // the last letter box, which ends at 6.86.
    return static_cast<double>(text.size()) * kAdvance * height;
}

double DrawPseudoText(QPainter& painter, QPointF origin, double height, std::string_view text, bool bold,
                      double angleDegrees) {
    painter.save();
    painter.translate(origin);
    painter.rotate(angleDegrees);
    // Scaling last makes glyph coordinates letter heights, and the pen widths below with them (0.1
    // or 0.17 of a letter height).
    painter.scale(height, height);
    QPen pen = painter.pen();
    pen.setWidthF(bold ? 0.17 : 0.1);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    for (size_t i = 0; i < text.size(); ++i) {
        // A space draws nothing but keeps its advance, since each letter's position comes from its
        // index.
        if (text[i] == ' ') continue;
        painter.save();
        painter.translate(static_cast<double>(i) * kAdvance, 0);
        painter.drawPath(GlyphPath(static_cast<unsigned char>(text[i])));
        painter.restore();
    }
    painter.restore();
    return PseudoTextWidth(height, text);
}
