/*
 * Splits the nomenclature, takes the sheet's geographic frame for its form and level, and projects
 * its four corners into Gauss-Krüger coordinates about the frame's central meridian, with SK-42
 * for form 1 and SK-63 otherwise.
 */
#include "tools/SheetCorners.h"

#include "core/GaussKruger.h"
#include "core/SheetFrame.h"

bool SheetGroundCorners(const std::string& nomenclature, TPointsArray& corners, double& scale) {
    static const double kScales[7] = {1000000, 500000, 200000, 100000, 50000, 25000, 10000};
    TNomenclatureParts parts;
    int32_t level = 0;
    uint8_t form = 0;
    // Level indexes kScales, so only 0..6 pass; level 3 gives 1:100 000.
    if (!SplitNomenclature(nomenclature, parts, level, form) || level < 0 || level > 6) return false;
    double south, north, west, east, l0;
    if (form == 1)
        SheetFrameSK42(parts, level, south, north, west, east, l0);
    else
        SheetFrameSK63(parts, level, south, north, west, east, l0);
    // Each pair is longitude then latitude, in the order NW, NE, SE, SW.
    const double geo[4][2] = {{west, north}, {east, north}, {east, south}, {west, south}};
    corners.assign(4, {});
    for (int i = 0; i < 4; ++i) {
        if (form == 1)
            GeoToGaussKrugerSK42(geo[i][0], geo[i][1], l0, corners[i].X, corners[i].Y);
        else
            GeoToGaussKrugerSK63(geo[i][0], geo[i][1], l0, corners[i].X, corners[i].Y);
        // A zero easting from the projection rejects the sheet.
        if (corners[i].Y == 0) return false;
    }
    scale = kScales[level];
    return true;
}
