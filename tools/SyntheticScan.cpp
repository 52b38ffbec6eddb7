/*
 * Lays out a synthetic scan and renders any pixel rectangle of it. Layout levels the sheet's
 * ground corners into paper millimetres with frame and margins, and LayoutImage maps that paper to
 * skewed image pixels with bed or cut edges. Render paints a region grown by the blur reach,
 * applies the scan effects and crops. Paint stores the visible paper area in visibleMm_, which
 * ShowsRing reads, so ring tests reflect the region of the latest Paint.
 */
#include "tools/SyntheticScan.h"

#include "core/Helpers.h"
#include "tools/PseudoText.h"
#include "tools/ScanEffects.h"
#include "tools/SynthRandom.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Solves a1 + t·r = b1 + u·s for t with 2D cross products; den is r × s, zero for parallel lines,
// which report no crossing.
bool IntersectLines(QPointF a1, QPointF a2, QPointF b1, QPointF b2, QPointF& out) {
    const QPointF r = a2 - a1, s = b2 - b1;
    const double den = r.x() * s.y() - r.y() * s.x();
    if (den == 0) return false;
    const double t = ((b1.x() - a1.x()) * s.y() - (b1.y() - a1.y()) * s.x()) / den;
    out = a1 + t * r;
    return true;
}

// The colour of the scanner's lid where no paper lies and no dark bed shows.
QColor LidColour(const TScanLook& look) { return look.Paper.lighter(103); }

}  // namespace

QPointF Normalised(QPointF v) {
    const double len = std::hypot(v.x(), v.y());
    return len > 0 ? v / len : QPointF(0, 0);
}

// The unit edge direction turned a quarter turn: an edge running right, (1, 0), gives (0, −1),
// which is up on paper where y grows downward.
QPointF OutwardNormal(QPointF a, QPointF b) {
    const QPointF e = Normalised(b - a);
    return {e.y(), -e.x()};
}

// Shifts each side along its normal by distance and puts each corner where the two shifted sides
// meet, so at a right angle a corner moves distance along both axes; for parallel sides it is
// shifted along the first side's normal only.
QPolygonF OffsetQuadrilateral(const QPolygonF& corners, double distance) {
    QPolygonF out(4);
    for (int i = 0; i < 4; ++i) {
        const QPointF a0 = corners[(i + 3) % 4], a1 = corners[i];  // side ending at corner i
        const QPointF b0 = corners[i], b1 = corners[(i + 1) % 4];  // side starting at corner i
        const QPointF na = OutwardNormal(a0, a1) * distance, nb = OutwardNormal(b0, b1) * distance;
        QPointF p;
        out[i] = IntersectLines(a0 + na, a1 + na, b0 + nb, b1 + nb, p) ? p : corners[i] + na;
    }
    return out;
}

TSyntheticScan::TSyntheticScan(const TSyntheticScanOptions& options) : options_(options) { Layout(); }

void TSyntheticScan::Layout() {
    style_ = options_.Style ? *options_.Style : TSheetStyle::FromSeed(options_.Seed);
    look_ = options_.Look ? *options_.Look : TScanLook::FromSeed(options_.Seed);
    // Ground metres to paper millimetres: easting to the right, northing up.
    const double s = 1000.0 / options_.Scale;
    // Maps ground (X, Y) to paper (s·Y, −s·X), so Y goes right and X goes up; at scale 100 000, s
    // is 0.01 mm per metre and a kilometre is 10 mm.
    const QTransform project(0, -s, s, 0, 0, 0);
    QPolygonF ground(4);
    for (int i = 0; i < 4; ++i) ground[i] = QPointF(options_.GroundCorners[i].X, options_.GroundCorners[i].Y);
    const QPolygonF p = project.map(ground);
    // The sheet is printed with its south side level (its middle meridian
    // upright); the kilometre grid then shows the meridian convergence.
    const double level = std::atan2(p[2].y() - p[3].y(), p[2].x() - p[3].x()) * 180.0 / std::numbers::pi;
    QTransform rotate;
    rotate.rotate(-level);
    const QRectF box = rotate.map(p).boundingRect();
    groundToPaper_ = project * rotate * QTransform::fromTranslate(-box.left(), -box.top());
    innerMm_ = groundToPaper_.map(ground);

    const QRectF outer = OffsetQuadrilateral(innerMm_, style_.OuterDistance).boundingRect();
    paperMm_ = outer.adjusted(-style_.MarginLeft, -style_.MarginTop, style_.MarginRight, style_.MarginBottom);
    LayoutImage();

    const QPolygonF outerEdge = OffsetQuadrilateral(innerMm_, style_.OuterDistance);
    trueCorners_.clear();
    outerCorners_.clear();
    for (int i = 0; i < 4; ++i) {
        // The painter's pixel (i, j) covers [i, i + 1) x [j, j + 1); the
        // frame search counts pixel centres as whole numbers.
        const QPointF a = paperToPixels_.map(innerMm_[i]) - QPointF(0.5, 0.5);
        const QPointF b = paperToPixels_.map(outerEdge[i]) - QPointF(0.5, 0.5);
        trueCorners_.push_back({a.x(), a.y()});
        outerCorners_.push_back({b.x(), b.y()});
    }
}

// The scanner's picture: the skewed paper, widened by the bed on the bed's
// edges and cut into the paper on the others.
void TSyntheticScan::LayoutImage() {
    const double k = options_.Dpi / kMmPerInch;
    QTransform turn;
    turn.rotate(options_.SkewDegrees);
    const QTransform t0 = QTransform::fromTranslate(-paperMm_.center().x(), -paperMm_.center().y()) *
                          QTransform::fromScale(k, k) * turn;
    QRectF px = t0.map(QPolygonF(paperMm_)).boundingRect();
    if (options_.Paper) {
        auto grow = [&](int edge) {
            const auto e = static_cast<size_t>(edge);
            // Bit 1 << edge matches TImageEdge (left 1, top 2, right 4, bottom 8): a bed edge
            // widens the image by its bed width, any other edge cuts into the paper by Cut.
            return (look_.BedEdges & (1 << edge)) ? look_.BedWidth[e] * k : -look_.Cut[e] * k;
        };
        px.adjust(-grow(0), -grow(1), grow(2), grow(3));
    }
    paperToPixels_ = t0 * QTransform::fromTranslate(-px.left() + options_.ShiftX, -px.top() + options_.ShiftY);
    width_ = static_cast<int32_t>(std::ceil(px.width()));
    height_ = static_cast<int32_t>(std::ceil(px.height()));
}

// Adds back the half pixel taken off in Layout, giving corners in painter coordinates.
TPointsArray TSyntheticScan::TrueCornersPlate() const {
    TPointsArray plate = trueCorners_;
    for (TFloatPoint& p : plate) p.X += 0.5, p.Y += 0.5;
    return plate;
}

// Perpendicular distance from p to the line through one outer side, side 0 running from corner 3
// to corner 0: a = (0, 0), b = (0, 100), p = (7, 50) gives 700 / 100 = 7.
double TSyntheticScan::DistanceToOuterEdge(int side, const TFloatPoint& p) const {
    static const int kFrom[4] = {3, 0, 1, 2}, kTo[4] = {0, 1, 2, 3};
    const TFloatPoint a = outerCorners_[kFrom[side]], b = outerCorners_[kTo[side]];
    const double dx = b.X - a.X, dy = b.Y - a.Y;
    return std::fabs(dy * (p.X - a.X) - dx * (p.Y - a.Y)) / std::hypot(dx, dy);
}

// The source holds scan by reference, so scan must outlive it; each band renders full-width rows
// from top.
TScanSource BandsOf(const TSyntheticScan& scan) {
    return {scan.Width(), scan.Height(),
            [&scan](int top, int rows) { return scan.Render(QRect(0, top, scan.Width(), rows)); }};
}

QImage TSyntheticScan::Render() const { return Render(QRect(0, 0, width_, height_)); }

QImage TSyntheticScan::Render(const QRect& region) const {
    // Blurred pixels need their neighbours: paint a little more and cut.
    const int reach = BlurReach(look_.BlurSigma);
    // With reach 3, a 100 by 50 region is painted 106 by 56 and cut back from (3, 3); at reach 0
    // the painting is returned as is.
    const QRect painted = region.adjusted(-reach, -reach, reach, reach);
    QImage image = Paint(painted);
    ApplyScanEffects(image, painted.topLeft(), width_, height_, look_, options_.Seed);
    return reach == 0 ? image : image.copy(reach, reach, region.width(), region.height());
}

// False when the visible area misses the outer offset's box, or when all four visible corners lie
// inside the inner offset; any corner outside it counts as showing the ring.
bool TSyntheticScan::ShowsRing(double inner, double outer) const {
    const QPolygonF out = OffsetQuadrilateral(innerMm_, outer);
    if (!visibleMm_.intersects(out.boundingRect())) return false;
    const QPolygonF in = OffsetQuadrilateral(innerMm_, inner);
    for (const QPointF& c : {visibleMm_.topLeft(), visibleMm_.topRight(), visibleMm_.bottomLeft(), visibleMm_.bottomRight()})
        if (!in.containsPoint(c, Qt::OddEvenFill)) return true;
    return false;  // the region lies wholly inside the ring
}

double TSyntheticScan::Text(QPainter& p, QPointF origin, double height, const std::string& text, bool bold,
                            double angle) const {
    const double width = PseudoTextWidth(height, text), reach = std::max(width, height) + 0.5;
    // A square of half-side reach about the origin holds the text at any angle; skipped text still
    // returns its width, so callers lay out the rest unchanged.
    if (!Shows(QRectF(origin - QPointF(reach, reach), origin + QPointF(reach, reach)))) return width;
    return DrawPseudoText(p, origin, height, text, bold, angle);
}

QImage TSyntheticScan::Paint(const QRect& region) const {
    // A margin for antialiasing and thick pens.
    visibleMm_ = paperToPixels_.inverted().mapRect(QRectF(region).adjusted(-4, -4, 4, 4));
    QImage image(region.size(), QImage::Format_RGB32);
    image.fill(!options_.Paper || look_.BedEdges ? look_.Bed : LidColour(look_));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setWorldTransform(paperToPixels_ * QTransform::fromTranslate(-region.x(), -region.y()));
    if (options_.Paper) {
        p.fillRect(paperMm_, look_.Paper);
        // Map features and then the grid are clipped to the inner frame; the frame and texts
        // follow unclipped, and specks come last over everything.
        if (options_.Grid || options_.MapFeatures) {
            p.save();
            QPainterPath clip;
            clip.addPolygon(innerMm_);
            clip.closeSubpath();
            p.setClipPath(clip);
            if (options_.MapFeatures) DrawMapFeatures(p);
            if (options_.Grid) DrawGrid(p);
            p.restore();
        }
        if (options_.Frame) DrawFrame(p);
        if (options_.MarginText) DrawMarginText(p);
        if (options_.TextPage) DrawTextPage(p);
    }
    DrawSpecks(p);
    return image;
}

// Seeded from seed and salt alone, so a line jitters alike in every region; EdgeJitter in pixels
// becomes millimetres. Corners stay exact and each side gets a point about every 1.5 mm: a 10 mm
// side makes 6 steps, 5 of them moved.
QPolygonF TSyntheticScan::JitteredClosedLine(const QPolygonF& corners, uint32_t salt) const {
    TRandom rnd(options_.Seed * 31u + salt);
    const double sigmaMm = look_.EdgeJitter * kMmPerInch / options_.Dpi;
    QPolygonF line;
    for (int i = 0; i < 4; ++i) {
        const QPointF a = corners[i], b = corners[(i + 1) % 4];
        const QPointF n = OutwardNormal(a, b);
        const double len = std::hypot(b.x() - a.x(), b.y() - a.y());
        const int steps = std::max(1, static_cast<int>(len / 1.5));
        line << a;
        for (int k = 1; k < steps; ++k) line << a + (b - a) * (double(k) / steps) + n * (rnd.Normal() * sigmaMm);
    }
    line << corners[0];
    return line;
}

double TSyntheticScan::GridSpacing() const {
    const double scale = options_.SheetScale > 0 ? options_.SheetScale : options_.Scale;
    if (scale > 150000) return 0;  // smaller scales carry no kilometre grid
    return scale > 75000 ? 2000 : 1000;
}
