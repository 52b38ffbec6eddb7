#include "tools/SyntheticScan.h"

#include "core/Helpers.h"
#include "tools/PseudoText.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPen>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

namespace {

const QColor kInk(30, 30, 32);
const QColor kBed(26, 27, 30);
const QColor kPaperLight(240, 238, 230);
const QColor kPaperDark(231, 229, 220);
const QColor kContour(150, 95, 50);
const QColor kWater(40, 110, 200);
const QColor kRoad(200, 70, 40);
const QColor kForest(205, 228, 190);

// Deterministic pseudo-random numbers (splitmix64): the same seed gives the
// same sheet on every machine.
class TRandom {
public:
    explicit TRandom(uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) {}
    uint64_t Next() {
        uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    double Uniform() { return static_cast<double>(Next() >> 11) * 0x1.0p-53; }
    double Uniform(double lo, double hi) { return lo + (hi - lo) * Uniform(); }
    // Approximately normal: the sum of four uniforms, scaled to unit variance.
    double Normal() { return (Uniform() + Uniform() + Uniform() + Uniform() - 2.0) * std::sqrt(3.0); }

private:
    uint64_t state_;
};

uint64_t PixelHash(uint64_t seed, int64_t x, int64_t y) {
    uint64_t z = seed * 0x9E3779B97F4A7C15ull ^ static_cast<uint64_t>(x) * 0xC2B2AE3D27D4EB4Full ^
                 static_cast<uint64_t>(y) * 0x165667B19E3779F9ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

QPointF Normalised(QPointF v) {
    const double len = std::hypot(v.x(), v.y());
    return len > 0 ? v / len : QPointF(0, 0);
}

// Outward normal of the side from A to B of a clockwise (on the image)
// polygon.
QPointF OutwardNormal(QPointF a, QPointF b) {
    const QPointF e = Normalised(b - a);
    return {e.y(), -e.x()};
}

bool IntersectLines(QPointF a1, QPointF a2, QPointF b1, QPointF b2, QPointF& out) {
    const QPointF r = a2 - a1, s = b2 - b1;
    const double den = r.x() * s.y() - r.y() * s.x();
    if (den == 0) return false;
    const double t = ((b1.x() - a1.x()) * s.y() - (b1.y() - a1.y()) * s.x()) / den;
    out = a1 + t * r;
    return true;
}

QPen MmPen(const QColor& color, double widthMm) {
    QPen pen(color);
    pen.setWidthF(widthMm);
    pen.setCosmetic(false);
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    return pen;
}

// A wandering open curve from Start in a general Direction (degrees).
QPainterPath Wander(TRandom& rnd, QPointF start, double direction, double length, double stepMm, double turn) {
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

std::string RandomWord(TRandom& rnd, int minLen, int maxLen) {
    static const char kLetters[] = "ABCDEFGHIKLMNOPRSTUVXYZabcdefghiklmnoprstuvxyz0123456789";
    const int len = minLen + static_cast<int>(rnd.Next() % static_cast<uint64_t>(maxLen - minLen + 1));
    std::string s;
    for (int i = 0; i < len; ++i) s += kLetters[rnd.Next() % (sizeof(kLetters) - 1)];
    return s;
}

}  // namespace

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
    // Ground metres to paper millimetres: easting to the right, northing up.
    const double s = 1000.0 / options_.Scale;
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

    const TSheetStyle& st = options_.Style;
    paperMm_ = QRectF(-st.MarginLeft, -st.MarginTop, box.width() + st.MarginLeft + st.MarginRight,
                      box.height() + st.MarginTop + st.MarginBottom);
    TRandom rnd(options_.Seed ^ 0xBEDu);
    QRectF bed = paperMm_;
    if (options_.ScannerBed) {
        const double b = st.ScannerBorder;
        bed.adjust(-b - rnd.Uniform(0, 3), -b - rnd.Uniform(0, 3), b + rnd.Uniform(0, 3), b + rnd.Uniform(0, 3));
    }

    const double k = options_.Dpi / kMmPerInch;
    QTransform turn;
    turn.rotate(options_.SkewDegrees);
    const QTransform t0 = QTransform::fromTranslate(-bed.center().x(), -bed.center().y()) *
                          QTransform::fromScale(k, k) * turn;
    const QRectF px = t0.mapRect(bed);
    paperToPixels_ = t0 * QTransform::fromTranslate(-px.left() + options_.ShiftX, -px.top() + options_.ShiftY);
    width_ = static_cast<int32_t>(std::ceil(px.width())) + 1;
    height_ = static_cast<int32_t>(std::ceil(px.height())) + 1;

    // The painter's pixel (i, j) covers [i, i + 1) x [j, j + 1); the frame
    // search counts pixel centres as integers.
    const QPolygonF outer = OffsetQuadrilateral(innerMm_, st.OuterFrameDistance);
    trueCorners_.clear();
    outerCorners_.clear();
    for (int i = 0; i < 4; ++i) {
        const QPointF a = paperToPixels_.map(innerMm_[i]) - QPointF(0.5, 0.5);
        const QPointF b = paperToPixels_.map(outer[i]) - QPointF(0.5, 0.5);
        trueCorners_.push_back({a.x(), a.y()});
        outerCorners_.push_back({b.x(), b.y()});
    }
}

double TSyntheticScan::DistanceToOuterEdge(int side, const TFloatPoint& p) const {
    static const int kFrom[4] = {3, 0, 1, 2}, kTo[4] = {0, 1, 2, 3};
    const TFloatPoint a = outerCorners_[kFrom[side]], b = outerCorners_[kTo[side]];
    const double dx = b.X - a.X, dy = b.Y - a.Y;
    return std::fabs(dy * (p.X - a.X) - dx * (p.Y - a.Y)) / std::hypot(dx, dy);
}

QImage TSyntheticScan::Render() const { return Render(QRect(0, 0, width_, height_)); }

QImage TSyntheticScan::Render(const QRect& region) const {
    QImage image(region.size(), QImage::Format_RGB32);
    image.fill(options_.ScannerBed ? kBed : kPaperLight);
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setWorldTransform(paperToPixels_ * QTransform::fromTranslate(-region.x(), -region.y()));
        DrawPaper(p);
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
    AddNoise(image, region);
    return image;
}

void TSyntheticScan::DrawPaper(QPainter& p) const {
    // Uneven lighting of the scanner: a slight gradient across the sheet.
    QLinearGradient light(paperMm_.topLeft(), paperMm_.bottomRight());
    light.setColorAt(0, kPaperLight);
    light.setColorAt(1, kPaperDark);
    p.fillRect(paperMm_, light);
    // Dust and specks on the paper.
    TRandom rnd(options_.Seed ^ 0xD057u);
    p.setPen(Qt::NoPen);
    p.setBrush(kInk);
    for (int i = 0; i < 60; ++i) {
        const QPointF c(rnd.Uniform(paperMm_.left(), paperMm_.right()), rnd.Uniform(paperMm_.top(), paperMm_.bottom()));
        const double r = rnd.Uniform(0.04, 0.12);
        p.drawEllipse(c, r, r);
    }
}

QPolygonF TSyntheticScan::JitteredClosedLine(const QPolygonF& corners, uint32_t salt) const {
    TRandom rnd(options_.Seed * 31u + salt);
    const double sigmaMm = options_.EdgeJitter * kMmPerInch / options_.Dpi;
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

void TSyntheticScan::DrawFrame(QPainter& p) const {
    const TSheetStyle& st = options_.Style;
    // Thick outer frame: the band between two offsets of the trapezoid.
    QPainterPath band;
    band.setFillRule(Qt::OddEvenFill);
    band.addPolygon(JitteredClosedLine(OffsetQuadrilateral(innerMm_, st.OuterFrameDistance), 1));
    band.addPolygon(JitteredClosedLine(OffsetQuadrilateral(innerMm_, st.OuterFrameDistance - st.OuterFrameWidth), 2));
    p.setPen(Qt::NoPen);
    p.setBrush(kInk);
    p.drawPath(band);
    // Thin inner frame line, its sides running on past the corners up to the
    // outer frame.
    p.setBrush(Qt::NoBrush);
    p.setPen(MmPen(kInk, st.InnerLineWidth));
    p.drawPolyline(JitteredClosedLine(innerMm_, 3));
    const double reach = st.OuterFrameDistance - st.OuterFrameWidth;
    for (int i = 0; i < 4; ++i) {
        const QPointF a = innerMm_[i], b = innerMm_[(i + 1) % 4];
        const QPointF e = Normalised(b - a);
        p.drawLine(a, a - e * reach);
        p.drawLine(b, b + e * reach);
    }
}

void TSyntheticScan::DrawGrid(QPainter& p) const {
    // Lines of whole kilometres, about 20 mm apart on the paper.
    const double spacing = std::max(1000.0, std::round(options_.Scale * 0.02 / 1000.0) * 1000.0);
    const QTransform paperToGround = groundToPaper_.inverted();
    const QRectF ground = paperToGround.mapRect(paperMm_);
    p.setPen(MmPen(kInk, 0.1));
    for (double x = std::ceil(ground.left() / spacing) * spacing; x <= ground.right(); x += spacing)
        p.drawLine(groundToPaper_.map(QPointF(x, ground.top())), groundToPaper_.map(QPointF(x, ground.bottom())));
    for (double y = std::ceil(ground.top() / spacing) * spacing; y <= ground.bottom(); y += spacing)
        p.drawLine(groundToPaper_.map(QPointF(ground.left(), y)), groundToPaper_.map(QPointF(ground.right(), y)));
    // Grid labels between the frames, 3.3 to 5.2 mm outside the inner line:
    // clear of the outer frame's template square and of the refined window.
    p.setClipping(false);
    p.setPen(MmPen(kInk, 0.1));
    TRandom rnd(options_.Seed ^ 0x1ABu);
    for (int side = 0; side < 4; ++side) {
        const QPointF a = innerMm_[side], b = innerMm_[(side + 1) % 4];
        const QPointF n = OutwardNormal(a, b), e = Normalised(b - a);
        const double len = std::hypot(b.x() - a.x(), b.y() - a.y());
        for (double t = 8; t < len - 8; t += 20) {
            const std::string label = std::to_string(10 + rnd.Next() % 90);
            const double w = PseudoTextWidth(1.9, label);
            const QPointF base = a + e * t + n * 3.3;
            // Turned with the side, so that the letters rise outward.
            const double angle = std::atan2(e.y(), e.x()) * 180.0 / std::numbers::pi;
            DrawPseudoText(p, base - e * (w / 2), 1.9, label, false, angle);
        }
    }
}

void TSyntheticScan::DrawMapFeatures(QPainter& p) const {
    TRandom rnd(options_.Seed ^ 0xFEA7u);
    const QRectF box = innerMm_.boundingRect();
    auto somewhere = [&] { return QPointF(rnd.Uniform(box.left(), box.right()), rnd.Uniform(box.top(), box.bottom())); };
    const double area = box.width() * box.height() / (350.0 * 370.0);  // relative to a 1:100 000 sheet
    const int many = std::max(2, static_cast<int>(12 * area));

    p.setPen(Qt::NoPen);
    p.setBrush(kForest);
    for (int i = 0; i < many; ++i) p.drawPath(Ring(rnd, somewhere(), rnd.Uniform(8, 30), rnd.Uniform(6, 25), 0.3));

    p.setBrush(Qt::NoBrush);
    p.setPen(MmPen(kContour, 0.12));
    for (int i = 0; i < many; ++i) {
        const QPointF c = somewhere();
        const double rx = rnd.Uniform(3, 8), ry = rnd.Uniform(3, 8);
        for (int k = 0; k < 5; ++k) p.drawPath(Ring(rnd, c, rx + 3.5 * k, ry + 3 * k, 0.15));
    }
    for (int i = 0; i < std::max(1, many / 3); ++i) {
        p.setPen(MmPen(kWater, rnd.Uniform(0.25, 0.6)));
        p.drawPath(Wander(rnd, somewhere(), rnd.Uniform(0, 360), 250, 2, 0.15));
    }
    for (int i = 0; i < std::max(1, many / 3); ++i) {
        const QPainterPath road = Wander(rnd, somewhere(), rnd.Uniform(0, 360), 250, 4, 0.08);
        p.setPen(MmPen(kInk, 0.9));
        p.drawPath(road);
        p.setPen(MmPen(kRoad, 0.6));
        p.drawPath(road);
    }
    p.setPen(Qt::NoPen);
    p.setBrush(kInk);
    for (int i = 0; i < many; ++i) {
        const QPointF c = somewhere();
        for (int k = 0; k < 8; ++k)
            p.drawRect(QRectF(c + QPointF(rnd.Uniform(-6, 6), rnd.Uniform(-6, 6)),
                              QSizeF(rnd.Uniform(0.6, 1.8), rnd.Uniform(0.6, 1.8))));
    }
    p.setPen(MmPen(kInk, 0.1));
    for (int i = 0; i < 2 * many; ++i) DrawPseudoText(p, somewhere(), rnd.Uniform(1.8, 3), RandomWord(rnd, 4, 10), false);
}

void TSyntheticScan::DrawMarginText(QPainter& p) const {
    TRandom rnd(options_.Seed ^ 0x7E47u);
    const TSheetStyle& st = options_.Style;
    const QRectF frame = innerMm_.boundingRect();
    const double out = st.OuterFrameDistance + 6;  // text keeps 6 mm from the outer frame
    p.setPen(MmPen(kInk, 0.1));
    // Title above the frame, sheet facts in the upper corners.
    const std::string title = "M-34-37 " + RandomWord(rnd, 5, 8);
    DrawPseudoText(p, QPointF(frame.center().x() - PseudoTextWidth(7, title) / 2, -out), 7, title, true);
    DrawPseudoText(p, QPointF(frame.left(), -out), 3, RandomWord(rnd, 6, 12), false);
    DrawPseudoText(p, QPointF(frame.right() - PseudoTextWidth(3, "SK-42 0000"), -out), 3, "SK-42 0000", false);
    // Notes, the scale and a scale bar below the frame.
    double y = frame.bottom() + out + 3;
    for (int line = 0; line < 3; ++line, y += 5) {
        std::string text;
        for (int w = 0; w < 6; ++w) text += RandomWord(rnd, 3, 9) + " ";
        DrawPseudoText(p, QPointF(frame.center().x() - PseudoTextWidth(2, text) / 2, y), 2, text, false);
    }
    const double barLeft = frame.center().x() - 25;
    for (int k = 0; k < 5; ++k) {
        p.setBrush(k % 2 ? Qt::NoBrush : QBrush(kInk));
        p.drawRect(QRectF(barLeft + 10 * k, y, 10, 1));
    }
    // Columns of text in the side margins.
    p.setBrush(Qt::NoBrush);
    DrawPseudoText(p, QPointF(frame.left() - out, frame.center().y() + 30), 2.5, RandomWord(rnd, 10, 20), false, -90);
    DrawPseudoText(p, QPointF(frame.right() + out, frame.center().y() - 30), 2.5, RandomWord(rnd, 10, 20), false, 90);
}

void TSyntheticScan::DrawTextPage(QPainter& p) const {
    TRandom rnd(options_.Seed ^ 0x7E47u);
    const QRectF box = innerMm_.boundingRect();
    p.setPen(MmPen(kInk, 0.1));
    for (double y = box.top() + 5; y < box.bottom(); y += 6) {
        double x = box.left();
        while (x < box.right() - 20) {
            const std::string word = RandomWord(rnd, 2, 9);
            x += DrawPseudoText(p, QPointF(x, y), rnd.Uniform(2.5, 3.5), word, rnd.Uniform() < 0.1) + 2.5;
        }
    }
}

void TSyntheticScan::AddNoise(QImage& image, const QRect& region) const {
    if (options_.NoiseSigma <= 0) return;
    const double scale = options_.NoiseSigma / 147.8;  // four bytes summed: sigma 147.8
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const uint64_t h = PixelHash(options_.Seed, region.x() + x, region.y() + y);
            const int sum = int(h & 0xFF) + int(h >> 8 & 0xFF) + int(h >> 16 & 0xFF) + int(h >> 24 & 0xFF) - 510;
            const int n = static_cast<int>(std::lround(sum * scale));
            const QRgb c = row[x];
            row[x] = qRgb(std::clamp(qRed(c) + n, 0, 255), std::clamp(qGreen(c) + n, 0, 255),
                          std::clamp(qBlue(c) + n, 0, 255));
        }
    }
}
