// The frame of a synthetic sheet: inner line, minute frame, outer line, and
// between them the kilometre grid labels and the corner coordinates.
#include "tools/SyntheticScan.h"

#include "tools/PseudoText.h"
#include "tools/SheetDrawing.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kMetresPerMinute = 1852.0;

// Minutes of arc along a side of the ground trapezoid: latitude along the
// meridians (left, right), longitude along the parallels (top, bottom).
double SideMinutes(const TPointsArray& g, int from, int to, bool longitude) {
    const double metres = std::hypot(g[to].X - g[from].X, g[to].Y - g[from].Y);
    if (!longitude) return metres / kMetresPerMinute;
    const double latitude = (g[from].X + g[to].X) / 2 / 111134.0 * 3.14159265358979 / 180.0;
    return metres / (kMetresPerMinute * std::max(0.05, std::cos(latitude)));
}

// The side's point at fraction T of the way from A to B, moved out by D.
QPointF Out(QPointF a, QPointF b, double t, double d) { return a + (b - a) * t + OutwardNormal(a, b) * d; }

}  // namespace

void TSyntheticScan::DrawFrame(QPainter& p) const {
    const TSheetStyle& st = style_;
    p.setBrush(Qt::NoBrush);
    p.setPen(MmPen(look_.Ink, st.InnerLineWidth));
    if (ShowsRing(-1, 1)) p.drawPolyline(JitteredClosedLine(innerMm_, 3));
    DrawMinuteFrame(p);
    DrawFrameLabels(p);
    if (!ShowsRing(st.OuterDistance - st.OuterLineWidth - 1, st.OuterDistance + 1)) return;
    QPainterPath band;
    band.setFillRule(Qt::OddEvenFill);
    band.addPolygon(JitteredClosedLine(OffsetQuadrilateral(innerMm_, st.OuterDistance), 1));
    band.addPolygon(JitteredClosedLine(OffsetQuadrilateral(innerMm_, st.OuterDistance - st.OuterLineWidth), 2));
    p.setPen(Qt::NoPen);
    p.setBrush(look_.Ink);
    p.drawPath(band);
}

// Two thin lines, every other minute of arc filled between them. The minutes
// of opposite sides run the same way (west to east, south to north), so
// that filled minutes face each other as on a printed sheet.
void TSyntheticScan::DrawMinuteFrame(QPainter& p) const {
    const TSheetStyle& st = style_;
    const double outer = st.OuterDistance - st.OuterLineWidth - st.MinuteGap - st.MinuteLineWidth / 2;
    const double inner = outer - st.MinuteBand;
    if (!ShowsRing(inner - 1, outer + 1)) return;
    p.setBrush(Qt::NoBrush);
    p.setPen(MmPen(look_.Ink, st.MinuteLineWidth));
    p.drawPolyline(JitteredClosedLine(OffsetQuadrilateral(innerMm_, outer), 4));
    p.drawPolyline(JitteredClosedLine(OffsetQuadrilateral(innerMm_, inner), 5));

    TRandom rnd(options_.Seed ^ 0x3117u);
    // A sheet's corners lie on whole, half or quarter minutes: the first
    // minute boundary may fall inside the side.
    auto phase = [&](double minutes) {
        const double quarters = std::round(minutes * 4);
        return std::fmod(quarters, 4.0) == 0 ? 0.0 : rnd.Below(4) * 0.25;
    };
    const TPointsArray& g = options_.GroundCorners;
    const double lonPhase = phase(SideMinutes(g, 0, 1, true)), latPhase = phase(SideMinutes(g, 3, 0, false));
    // Sides as (start, end) corners from west or south, and whether they
    // run along a parallel.
    struct TSide {
        int From, To;
        bool Longitude;
    };
    static const TSide kSides[4] = {{0, 1, true}, {3, 2, true}, {3, 0, false}, {2, 1, false}};
    p.setPen(Qt::NoPen);
    p.setBrush(look_.Ink);
    for (const TSide& s : kSides) {
        const double minutes = SideMinutes(g, s.From, s.To, s.Longitude);
        const double ph = s.Longitude ? lonPhase : latPhase;
        QPointF a = innerMm_[s.From], b = innerMm_[s.To];
        // OutwardNormal needs the clockwise direction NW, NE, SE, SW.
        const bool clockwise = (s.From + 1) % 4 == s.To;
        for (int k = 0; k - ph < minutes; ++k) {
            if ((k + (st.FirstMinuteFilled ? 0 : 1)) % 2 != 0) continue;
            double t0 = std::max(0.0, (k - ph) / minutes), t1 = std::min(1.0, (k + 1 - ph) / minutes);
            if (t1 <= t0) continue;
            const QPointF ca = clockwise ? a : b, cb = clockwise ? b : a;
            if (!clockwise) std::swap(t0, t1), t0 = 1 - t0, t1 = 1 - t1;
            QPolygonF cell;
            cell << Out(ca, cb, t0, outer) << Out(ca, cb, t1, outer) << Out(ca, cb, t1, inner) << Out(ca, cb, t0, inner);
            p.drawPolygon(cell);
        }
    }
}

// Kilometre grid labels where the grid lines meet the inner line (full
// numbers, the leading digits smaller, next to the corners) and the corner
// coordinates in degrees and minutes.
void TSyntheticScan::DrawFrameLabels(QPainter& p) const {
    const TSheetStyle& st = style_;
    const double h = st.LabelHeight;
    // Labels end well before the minute frame's inner line.
    const double room = st.OuterDistance - st.OuterLineWidth - st.MinuteGap - st.MinuteBand - st.MinuteLineWidth -
                        st.LabelGap - 0.4;
    p.setPen(MmPen(look_.Ink, 0.1));
    auto label = [&](QPointF at, int side, const std::string& big, const std::string& small) {
        const double hs = 0.7 * h;
        double wBig = PseudoTextWidth(h, big), wSmall = PseudoTextWidth(hs, small);
        double scale = 1.0;
        if ((side == 1 || side == 3) && wBig + wSmall > room) scale = room / (wBig + wSmall);
        wBig *= scale, wSmall *= scale;
        const double w = wBig + wSmall, hh = h * scale;
        QPointF origin;  // baseline start of the text
        switch (side) {
            case 0: origin = at + QPointF(-w / 2, -st.LabelGap); break;       // top: above the line
            case 2: origin = at + QPointF(-w / 2, st.LabelGap + hh); break;   // bottom: below
            case 3: origin = at + QPointF(-st.LabelGap - w, hh / 2); break;   // left
            default: origin = at + QPointF(st.LabelGap, hh / 2); break;       // right
        }
        if (!small.empty()) Text(p, origin, hs * scale, small, false);
        Text(p, origin + QPointF(wSmall, 0), hh, big, false);
    };

    const double spacing = GridSpacing();
    if (options_.Grid && spacing > 0) {
        // Sides as ground corner pairs: top, right, bottom, left (label side
        // codes 0 top, 1 right, 2 bottom, 3 left).
        const TPointsArray& g = options_.GroundCorners;
        static const int kFrom[4] = {0, 1, 3, 0}, kTo[4] = {1, 2, 2, 3};
        for (int side = 0; side < 4; ++side) {
            const TFloatPoint a = g[kFrom[side]], b = g[kTo[side]];
            // Top and bottom meet lines of constant easting (Y), the sides
            // lines of constant northing (X).
            const bool easting = side == 0 || side == 2;
            const double va = easting ? a.Y : a.X, vb = easting ? b.Y : b.X;
            const double lo = std::min(va, vb), hi = std::max(va, vb);
            std::vector<double> values;
            for (double v = std::ceil(lo / spacing) * spacing; v <= hi; v += spacing) values.push_back(v);
            for (size_t i = 0; i < values.size(); ++i) {
                const double t = (values[i] - va) / (vb - va);
                const QPointF at = innerMm_[kFrom[side]] + (innerMm_[kTo[side]] - innerMm_[kFrom[side]]) * t;
                const long km = std::lround(values[i] / 1000);
                const bool full = i == 0 || i + 1 == values.size();
                label(at, side, Digits(km, 2), full ? Digits(km / 100, 2) : "");
            }
        }
    }
    // Corner coordinates: longitude above or below, latitude beside.
    TRandom rnd(options_.Seed ^ 0xC0A7u);
    const long lon = 20 + rnd.Below(20), lat = 44 + rnd.Below(20);
    for (int c = 0; c < 4; ++c) {
        const bool north = c < 2, west = c == 0 || c == 3;
        const std::string lonText = std::to_string(lon) + "o" + Digits(rnd.Below(60), 2) + "'";
        const std::string latText = std::to_string(lat) + "o" + Digits(rnd.Below(60), 2) + "'";
        label(innerMm_[c] + QPointF(west ? -3.5 : 3.5, 0), north ? 0 : 2, lonText, "");
        label(innerMm_[c] + QPointF(0, north ? -3.0 : 3.0), west ? 3 : 1, latText, "");
    }
}
