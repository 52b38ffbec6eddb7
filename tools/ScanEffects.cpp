/*
 * Applies the scanner's marks in place to a 32-bit RGB piece, in a fixed order: lamp dimming, a
 * separable Gaussian blur, then per-pixel noise and the optional loss of colour. Lighting and
 * noise use the piece's position in the whole scan. Only the blur is limited to the piece itself,
 * which the BlurReach margin covers. Noise comes after the blur, so it stays per pixel.
 */
#include "tools/ScanEffects.h"

#include "tools/SynthRandom.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace {

// Dimming of the scanner's lamp: a gradient across the scan in one
// direction and a fall-off towards the corners.
void Light(QImage& image, QPoint origin, int32_t width, int32_t height, const TScanLook& look) {
    if (look.Lighting <= 0 && look.Vignette <= 0) return;
    const double a = look.LightAngle * std::numbers::pi / 180.0;
    const double ux = std::cos(a), uy = std::sin(a);
    const double cx = width / 2.0, cy = height / 2.0;
    // Reach makes along run from -1 to 1 over the whole scan: for angle 0 it is cx, so along is -1
    // at the left edge and 1 at the right.
    const double reach = std::fabs(ux) * cx + std::fabs(uy) * cy;  // largest projection from the centre
    const double r2max = cx * cx + cy * cy;
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        const double dy = origin.y() + y + 0.5 - cy;
        for (int x = 0; x < image.width(); ++x) {
            const double dx = origin.x() + x + 0.5 - cx;
            const double along = reach > 0 ? (dx * ux + dy * uy) / reach : 0;  // -1 .. 1
            // With Lighting 0.2 and Vignette 0.1, a corner on the far side keeps 1 - 0.2 - 0.1 =
            // 0.7 of its value.
            const double f = 1.0 - look.Lighting * (along + 1) / 2 - look.Vignette * (dx * dx + dy * dy) / r2max;
            const QRgb c = row[x];
            row[x] = qRgb(static_cast<int>(qRed(c) * f), static_cast<int>(qGreen(c) * f),
                          static_cast<int>(qBlue(c) * f));
        }
    }
}

std::vector<int32_t> GaussKernel(double sigma, int reach) {
    std::vector<double> w(static_cast<size_t>(2 * reach + 1));
    double sum = 0;
    // The weights are normalised and then scaled to 16.16 fixed point; rounding can leave their
    // sum slightly off 65536.
    for (int i = -reach; i <= reach; ++i) sum += w[static_cast<size_t>(i + reach)] = std::exp(-i * i / (2 * sigma * sigma));
    std::vector<int32_t> k(w.size());
    for (size_t i = 0; i < w.size(); ++i) k[i] = static_cast<int32_t>(std::lround(w[i] / sum * 65536));
    return k;
}

// One pass of the separable blur over Count pixels Step apart.
void BlurLine(QRgb* p, int count, int step, const std::vector<int32_t>& k, int reach, std::vector<QRgb>& line) {
    // The line is copied first so every tap reads unblurred values while results are written back
    // in place; taps past either end repeat the edge pixel.
    line.resize(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) line[static_cast<size_t>(i)] = p[static_cast<ptrdiff_t>(i) * step];
    for (int i = 0; i < count; ++i) {
        int32_t r = 0, g = 0, b = 0;
        for (int j = -reach; j <= reach; ++j) {
            const QRgb c = line[static_cast<size_t>(std::clamp(i + j, 0, count - 1))];
            const int32_t w = k[static_cast<size_t>(j + reach)];
            r += qRed(c) * w, g += qGreen(c) * w, b += qBlue(c) * w;
        }
        // Adding 32768 before the shift rounds the fixed-point sum to the nearest level.
        p[static_cast<ptrdiff_t>(i) * step] = qRgb((r + 32768) >> 16, (g + 32768) >> 16, (b + 32768) >> 16);
    }
}

void Blur(QImage& image, double sigma) {
    const int reach = BlurReach(sigma);
    if (reach == 0) return;
    const std::vector<int32_t> k = GaussKernel(sigma, reach);
    std::vector<QRgb> line;
    auto* bits = reinterpret_cast<QRgb*>(image.bits());
    // Stride counts QRgb units, so the vertical pass steps by whole rows even when rows are
    // padded.
    const int stride = static_cast<int>(image.bytesPerLine() / 4);
    for (int y = 0; y < image.height(); ++y) BlurLine(bits + static_cast<ptrdiff_t>(y) * stride, image.width(), 1, k, reach, line);
    for (int x = 0; x < image.width(); ++x) BlurLine(bits + x, image.height(), stride, k, reach, line);
}

// Sensor noise, the same in every channel (a scanner's noise is mostly in
// the brightness); a grey scan keeps the brightness alone.
void NoiseAndGrey(QImage& image, QPoint origin, const TScanLook& look, uint32_t seed) {
    const double scale = look.NoiseSigma / 147.8;  // four bytes summed: sigma 147.8
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            int n = 0;
            if (scale > 0) {
                const uint64_t h = PixelHash(seed, origin.x() + x, origin.y() + y);
                // Four hash bytes sum to 0..1020; subtracting 510 centres them, so the scaled n
                // has mean zero.
                const int sum = int(h & 0xFF) + int(h >> 8 & 0xFF) + int(h >> 16 & 0xFF) + int(h >> 24 & 0xFF) - 510;
                n = static_cast<int>(std::lround(sum * scale));
            }
            const QRgb c = row[x];
            if (look.Colour) {
                row[x] = qRgb(std::clamp(qRed(c) + n, 0, 255), std::clamp(qGreen(c) + n, 0, 255),
                              std::clamp(qBlue(c) + n, 0, 255));
            } else {
                // Grey uses the usual luma weights, the same as the writers' grey rows, and noise
                // is added after it.
                const int g = std::clamp((qRed(c) * 299 + qGreen(c) * 587 + qBlue(c) * 114) / 1000 + n, 0, 255);
                row[x] = qRgb(g, g, g);
            }
        }
    }
}

}  // namespace

// Three sigmas either side: sigma 1.2 gives reach ceil(3.6) = 4, a nine-tap kernel; sigma 0.05 or
// less skips the blur.
int BlurReach(double sigma) { return sigma <= 0.05 ? 0 : static_cast<int>(std::ceil(3 * sigma)); }

void ApplyScanEffects(QImage& image, QPoint origin, int32_t width, int32_t height, const TScanLook& look,
                      uint32_t seed) {
    Light(image, origin, width, height, look);
    Blur(image, look.BlurSigma);
    NoiseAndGrey(image, origin, look, seed);
}
