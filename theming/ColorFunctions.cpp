/*
 * Carries out the colour arithmetic of the header; every function resolves the colour with
 * ColorToRGB, works on each channel and clamps the result to 0..255.
 */
#include "theming/ColorFunctions.h"

#include "theming/SystemColors.h"

#include <algorithm>
#include <cmath>

namespace {
int Clamp(int c) { return std::clamp(c, 0, 255); }
}  // namespace

TColor DarkenColor(TColor color, int v) {
    const TColor c = ColorToRGB(color);
    return RGB(Clamp(Red(c) - v), Clamp(Green(c) - v + 2), Clamp(Blue(c) - v));
}

TColor LightenColor(TColor color, int p) {
    p = std::min(p, 100);
    const TColor c = ColorToRGB(color);
    // Half to even, as Round does.
    const auto lighten = [p](int channel) {
        // Example: channel 100 at p 50 adds 155 * 50 / 100 = 77.5, which rounds to even as 78,
        // giving 178.
        return Clamp(channel + int(std::nearbyint((255 - channel) * p / 100.0)));
    };
    return RGB(lighten(Red(c)), lighten(Green(c)), lighten(Blue(c)));
}

TColor GrayColor(TColor color, int v) {
    const TColor c = ColorToRGB(color);
    const int g = Clamp(std::min((Red(c) + Green(c) + Blue(c)) / 3 + v, 240));
    return RGB(g, g, g);
}
