#pragma once
// The frame corners of a map sheet on the ground, from its nomenclature, as
// the batch run computes them: the sheet's geographic frame projected into
// Gauss-Krüger coordinates (SK-42 for row-letter sheets, SK-63 for "X"
// sheets).
#include "core/Types.h"

#include <cstdint>
#include <string>

// Corners NW, NE, SE, SW (X northing, Y easting with the zone, metres) and
// the scale denominator of the sheet's level. False when the text is not an
// accepted nomenclature or a corner falls outside its zone.
bool SheetGroundCorners(const std::string& nomenclature, TPointsArray& corners, double& scale);
