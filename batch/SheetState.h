#pragma once
// The sheet of the file in progress, as steps 0 and 1 of the batch run find
// it: the nomenclature read from the file name, its parts, the geographic
// frame and the four ground corners.
#include "core/Nomenclature.h"
#include "core/SheetFrame.h"
#include "core/Types.h"

#include <cstdint>

struct TSheetState {
    TNomenclature Nom;
    TError Err;                 // the parser's verdict on the name
    TNomenclatureParts Parts;   // from SplitNomenclature
    int32_t Level = 0;          // 0 = 1:1 000 000 ... 6 = 1:10 000
    uint8_t Form = 0;
    // The sheet frame, radians.
    double South = 0, North = 0, West = 0, East = 0, L0 = 0;
    // North-west, north-east, south-east, south-west; X northing, Y easting
    // with the zone number x 1,000,000.
    TPointsArray GroundCorners;
};
