// The map inside the frame of a synthetic sheet: forest, contours, rivers,
// roads, settlements, names and the kilometre grid; or a page of text.
#include "tools/SyntheticScan.h"

#include "tools/PseudoText.h"
#include "tools/SheetDrawing.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Fixed colours for contours, water, roads and forest fills; the ink colour comes from the scan
// look instead.
const QColor kContour(150, 95, 50);
const QColor kWater(40, 110, 200);
const QColor kRoad(220, 110, 40);
const QColor kForest(205, 228, 190);

// A wandering open curve from Start in a general Direction (degrees).
QPainterPath Wander(TRandom& rnd, QPointF start, double direction, double length, double stepMm, double turn) {
    // Walks length in steps of stepMm, so length 250 at step 2 makes 125 segments; each step turns
    // the heading by a normal draw times turn, in radians.
    QPainterPath path(start);
    QPointF p = start;
    double a = direction * std::numbers::pi / 180.0;
    for (double done = 0; done < length; done += stepMm) {
        a += rnd.Normal() * turn;
        p += QPointF(std::cos(a), std::sin(a)) * stepMm;
        path.lineTo(p);
    }
    return path;
}

// A closed wobbly ring about Centre.
QPainterPath Ring(TRandom& rnd, QPointF centre, double rx, double ry, double wobble) {
    QPainterPath path;
    const int n = 48;
    const double phase1 = rnd.Uniform(0, 6.3), phase2 = rnd.Uniform(0, 6.3);
    for (int i = 0; i <= n; ++i) {
        const double t = 2 * std::numbers::pi * i / n;
        // The sines weigh 0.6 and 0.4, so k stays within 1 ± wobble: at 0.3 the radius swings
        // between 0.7 and 1.3 times rx or ry.
        const double k = 1 + wobble * (std::sin(3 * t + phase1) * 0.6 + std::sin(5 * t + phase2) * 0.4);
        const QPointF p = centre + QPointF(std::cos(t) * rx * k, std::sin(t) * ry * k);
        if (i == 0)
            path.moveTo(p);
        else
            path.lineTo(p);
    }
    path.closeSubpath();
    return path;
}

}  // namespace

// Draws forest, contour rings, rivers, roads, straight lines, building clusters and names, each
// layer over the ones before. Each shape's random values are taken before the shape is culled, so
// skipping shapes outside the painted region leaves the later ones the same in every band.
void TSyntheticScan::DrawMapFeatures(QPainter& p) const {
    TRandom rnd(options_.Seed ^ 0xFEA7u);
    const QRectF box = innerMm_.boundingRect();
    auto somewhere = [&] { return QPointF(rnd.Uniform(box.left(), box.right()), rnd.Uniform(box.top(), box.bottom())); };
    // A 350 by 370 mm map gives area 1 and many between 6 and 17; a map a quarter that size still
    // gets at least 2.
    const double area = box.width() * box.height() / (350.0 * 370.0);  // relative to a 1:100 000 sheet
    const int many = std::max(2, static_cast<int>(12 * area * rnd.Uniform(0.5, 1.5)));
    const QColor ink = look_.Ink;
    auto draw = [&](const QPainterPath& path) {
        // Skips a path whose box, grown 1 mm for the pen, misses the visible region.
        if (Shows(path.boundingRect().adjusted(-1, -1, 1, 1))) p.drawPath(path);
    };

    p.setPen(Qt::NoPen);
    p.setBrush(kForest);
    for (int i = 0; i < many; ++i) draw(Ring(rnd, somewhere(), rnd.Uniform(8, 30), rnd.Uniform(6, 25), 0.3));

    p.setBrush(Qt::NoBrush);
    p.setPen(MmPen(kContour, 0.12));
    for (int i = 0; i < many; ++i) {
        const QPointF c = somewhere();
        const double rx = rnd.Uniform(3, 8), ry = rnd.Uniform(3, 8);
        // Five nested rings about one centre, each 3.5 mm wider and 3 mm taller than the last,
        // make a hill.
        for (int k = 0; k < 5; ++k) draw(Ring(rnd, c, rx + 3.5 * k, ry + 3 * k, 0.15));
    }
    for (int i = 0; i < std::max(1, many / 3); ++i) {
        p.setPen(MmPen(kWater, rnd.Uniform(0.25, 0.6)));
        draw(Wander(rnd, somewhere(), rnd.Uniform(0, 360), 250, 2, 0.15));
    }
    for (int i = 0; i < std::max(1, many / 3); ++i) {
        const QPainterPath road = Wander(rnd, somewhere(), rnd.Uniform(0, 360), 250, 4, 0.08);
        p.setPen(MmPen(ink, 0.9));
        // Stroked twice, 0.9 mm ink under 0.6 mm orange, leaving an ink edge of 0.15 mm on each
        // side.
        draw(road);
        p.setPen(MmPen(kRoad, 0.6));
        draw(road);
    }
    // Railways and power lines: long straight lines, some running along
    // the frame.
    for (int i = 0; i < std::max(1, many / 6); ++i) {
        const QPointF a = somewhere();
        // Half the lines lie within 3 degrees of a multiple of 90, along the frame; the rest take
        // any direction.
        const double angle = rnd.Chance(0.5) ? rnd.Uniform(-3, 3) + 90 * rnd.Below(4) : rnd.Uniform(0, 360);
        const QPointF d(std::cos(angle * std::numbers::pi / 180), std::sin(angle * std::numbers::pi / 180));
        p.setPen(MmPen(ink, rnd.Uniform(0.1, 0.5)));
        // Reaching 400 mm each way crosses the whole map; the inner-frame clip set by Paint trims
        // it.
        p.drawLine(a - d * 400, a + d * 400);
    }
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    for (int i = 0; i < many; ++i) {
        const QPointF c = somewhere();
        // Eight small blocks within 6 mm of one point make a settlement.
        for (int k = 0; k < 8; ++k)
            p.drawRect(  // clipped cheaply by the painter
QRectF(c + QPointF(rnd.Uniform(-6, 6), rnd.Uniform(-6, 6)),
                              QSizeF(rnd.Uniform(0.6, 1.8), rnd.Uniform(0.6, 1.8))));
    }
    p.setPen(MmPen(ink, 0.1));
    for (int i = 0; i < 2 * many; ++i) {
        const QPointF at = somewhere();
        const double height = rnd.Uniform(1.8, 3);
        const std::string word = RandomWord(rnd, 4, 10);
        Text(p, at, height, word, rnd.Chance(0.2));
    }
}

// Lines of whole kilometres (every second one at 1:100 000), up to the inner
// frame line.
void TSyntheticScan::DrawGrid(QPainter& p) const {
    const double spacing = GridSpacing();
    if (spacing <= 0) return;
    const QTransform paperToGround = groundToPaper_.inverted();
    // The paper rectangle mapped back to the ground bounds the coordinates the sheet can show;
    // lines over this whole range are trimmed by the inner-frame clip that Paint sets.
    const QRectF ground = paperToGround.mapRect(paperMm_);
    p.setPen(MmPen(look_.Ink, style_.GridLineWidth));
    // Starts at the first multiple of spacing at or past the edge: 5432100 with spacing 1000
    // starts at 5433000.
    for (double x = std::ceil(ground.left() / spacing) * spacing; x <= ground.right(); x += spacing)
        p.drawLine(groundToPaper_.map(QPointF(x, ground.top())), groundToPaper_.map(QPointF(x, ground.bottom())));
    for (double y = std::ceil(ground.top() / spacing) * spacing; y <= ground.bottom(); y += spacing)
        p.drawLine(groundToPaper_.map(QPointF(ground.left(), y)), groundToPaper_.map(QPointF(ground.right(), y)));
}

// Pseudo-words fill the paper, inset 20 mm at the sides and 25 mm at top and bottom; about one
// line in seven is indented 8 mm and one in five ends 20 to 100 mm short.
void TSyntheticScan::DrawTextPage(QPainter& p) const {
    TRandom rnd(options_.Seed ^ 0x7E47u);
    const QRectF box = paperMm_.adjusted(20, 25, -20, -25);
    p.setPen(MmPen(look_.Ink, 0.1));
    const double lineGap = rnd.Uniform(5, 8);
    for (double y = box.top() + 5; y < box.bottom(); y += lineGap) {
        double x = box.left() + (rnd.Chance(0.15) ? 8 : 0);
        const double end = box.right() - (rnd.Chance(0.2) ? rnd.Uniform(20, 100) : 0);
        // A word may start up to 20 mm before end and overrun it; Text returns its width, and 2.5
        // mm of space follows.
        while (x < end - 20) {
            const std::string word = RandomWord(rnd, 2, 9);
            const double height = rnd.Uniform(2.5, 3.5);
            x += Text(p, QPointF(x, y), height, word, rnd.Chance(0.1)) + 2.5;
        }
        // Now and then a rule under a heading or a table line.
        if (rnd.Chance(0.05)) {
            p.setPen(MmPen(look_.Ink, rnd.Uniform(0.2, 0.8)));
            p.drawLine(QPointF(box.left(), y + 2), QPointF(box.right(), y + 2));
            // Back to the thin text pen for the lines after the rule.
            p.setPen(MmPen(look_.Ink, 0.1));
        }
    }
}
