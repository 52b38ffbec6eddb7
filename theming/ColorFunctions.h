#pragma once
// The colour arithmetic every flat painter shares. Each takes a colour,
// resolves a system colour to its RGB value first and returns RGB.
#include "theming/FlatTypes.h"

// Each channel minus V, green two steps less, clamped to 0..255.
TColor DarkenColor(TColor color, int v);
// Each channel c + Round((255 - c) * P / 100), P cut to at most 100.
TColor LightenColor(TColor color, int p);
// Grey (red + green + blue) div 3 + V, cut to at most 240.
TColor GrayColor(TColor color, int v);

inline int Red(TColor rgb) { return (rgb >> 16) & 0xFF; }
inline int Green(TColor rgb) { return (rgb >> 8) & 0xFF; }
inline int Blue(TColor rgb) { return rgb & 0xFF; }
inline TColor RGB(int r, int g, int b) { return (TColor(r) << 16) | (TColor(g) << 8) | TColor(b); }
