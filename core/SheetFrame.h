#pragma once
// Sheet frames: a nomenclature text (as the parser gives it) split into its
// components, checked against the accepted sheet forms, and turned into the
// sheet's geographic frame (south, north, west, east) and the axial meridian
// of its projection zone. The projections themselves are in GaussKruger.h.
#include "core/GaussKruger.h"

#include <array>
#include <cstdint>
#include <string>

// Elements 0..6: the "-"-separated components (empty where there are fewer);
// element 7: the decimal index of the first missing component (6 when all
// seven exist).
using TNomenclatureParts = std::array<std::string, 8>;

// Level: 0 = 1:1 000 000, 1 = 1:500 000, 2 = 1:200 000, 3 = 1:100 000,
// 4 = 1:50 000, 5 = 1:25 000, 6 = 1:10 000. Form: 0 for "X" sheets, 1 for
// sheets with a row letter K..O. False when Text has no accepted form.
// Text is UTF-8.
bool SplitNomenclature(const std::string& text, TNomenclatureParts& parts, int32_t& level, uint8_t& form);

// Frame of a sheet with a row letter; all values radians. Assumes parts and
// level accepted by SplitNomenclature.
void SheetFrameSK42(const TNomenclatureParts& parts, int32_t level, double& south, double& north, double& west,
                    double& east, double& l0);
// Frame of an "X" sheet (20' x 30' grid of rows 26..54, columns 40..70).
void SheetFrameSK63(const TNomenclatureParts& parts, int32_t level, double& south, double& north, double& west,
                    double& east, double& l0);

// Corners P1..P4 north-west, north-east, south-east, south-west in metres:
// A = |P1 P2|, B = |P2 P3|, C = |P3 P4|, D = |P1 P3| (the diagonal), in km.
void FrameSideLengths(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4,
                      double& a, double& b, double& c, double& d);
