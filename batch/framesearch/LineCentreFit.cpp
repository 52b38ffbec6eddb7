#include "batch/framesearch/LineCentreFit.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace {

struct TCentre {
    double Along, Across;
};

// Least squares of Across on Along (with a given slope B, of the position
// alone); false when the points do not fix a line.
bool FitCentres(const std::vector<TCentre>& c, const double* slope, double& a, double& b) {
    const double n = static_cast<double>(c.size());
    if (slope && !c.empty()) {
        b = *slope;
        a = 0;
        for (const TCentre& p : c) a += p.Across - b * p.Along;
        a /= n;
        return std::isfinite(a) && std::isfinite(b);
    }
    if (c.size() < 2) return false;
    double ma = 0, mc = 0;
    for (const TCentre& p : c) ma += p.Along, mc += p.Across;
    ma /= n, mc /= n;
    double saa = 0, sac = 0;
    for (const TCentre& p : c) saa += (p.Along - ma) * (p.Along - ma), sac += (p.Along - ma) * (p.Across - mc);
    if (saa <= 0) return false;
    b = sac / saa;
    a = mc - b * ma;
    return std::isfinite(a) && std::isfinite(b);
}

}  // namespace

double HoughAcross(const THoughLine& l, bool vertical, double along) {
    const double t = l.Angle * std::numbers::pi / 180.0;
    if (vertical) {  // dx cos t + (Y - y) sin t = rho
        return l.X + (l.Rho - (l.Y - along) * std::sin(t)) / std::cos(t);
    }
    return l.Y - (l.Rho - (along - l.X) * std::cos(t)) / std::sin(t);
}

bool FitLineCentre(IGrayImage& image, bool vertical, const THoughLine& near, int32_t from, int32_t to,
                   int32_t threshold, int32_t paper, int32_t maxWidth, TCentreLine& line, const double* slope) {
    if (to < from) std::swap(from, to);
    const int32_t reach = maxWidth + 2;  // how far from the Hough line a run is looked for
    auto gray = [&](int32_t along, int32_t across) {
        return vertical ? image.GetGray(across, along) : image.GetGray(along, across);
    };
    std::vector<TCentre> centres;
    for (int32_t along = from; along <= to; ++along) {
        const double guess = HoughAcross(near, vertical, along);
        if (!std::isfinite(guess) || std::fabs(guess) > 1e8) return false;
        const auto g0 = static_cast<int32_t>(std::lround(guess));
        // The dark pixel nearest the guess, then its run.
        int32_t seed = INT32_MIN;
        for (int32_t d = 0; d <= reach && seed == INT32_MIN; ++d)
            for (int32_t s : {g0 - d, g0 + d})
                if (seed == INT32_MIN && gray(along, s) <= threshold) seed = s;
        if (seed == INT32_MIN) continue;
        int32_t lo = seed, hi = seed;
        while (hi - lo < maxWidth && gray(along, lo - 1) <= threshold) --lo;
        while (hi - lo < maxWidth && gray(along, hi + 1) <= threshold) ++hi;
        if (hi - lo + 1 > maxWidth) continue;
        // The darkness-weighted centre of the run and the pixel on each side
        // (the line's soft edges).
        double sw = 0, sx = 0;
        for (int32_t s = lo - 1; s <= hi + 1; ++s) {
            const double w = std::max(0, paper - gray(along, s));
            sw += w, sx += w * s;
        }
        if (sw > 0) centres.push_back({static_cast<double>(along), sx / sw});
    }
    if (3 * static_cast<int64_t>(centres.size()) < int64_t{to} - from + 1) return false;
    double a = 0, b = 0;
    if (!FitCentres(centres, slope, a, b)) return false;
    std::erase_if(centres, [&](const TCentre& c) { return std::fabs(c.Across - (a + b * c.Along)) > 1.0; });
    if (3 * static_cast<int64_t>(centres.size()) < int64_t{to} - from + 1 || !FitCentres(centres, slope, a, b)) return false;
    line = {vertical, a, b};
    return true;
}

bool CrossCentreLines(const TCentreLine& v, const TCentreLine& h, TFloatPoint& p) {
    // x = Av + Bv y and y = Ah + Bh x.
    const double den = 1.0 - v.B * h.B;
    if (den == 0) return false;
    const double x = (v.A + v.B * h.A) / den;
    const double y = h.A + h.B * x;
    if (!std::isfinite(x) || !std::isfinite(y)) return false;
    p = {x, y};
    return true;
}
