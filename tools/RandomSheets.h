#pragma once
// Random map sheets for the template check and the frame search's
// measurements: nomenclatures of 1:10 000 to 1:100 000 sheets of both
// layouts (row letters in SK-42, "X" sheets in SK-63), with their ground
// corners.
#include "core/Types.h"
#include "tools/SynthRandom.h"

#include <string>

struct TRandomSheet {
    std::string Nomenclature;
    TPointsArray GroundCorners;
    double Scale = 0;
};

// A sheet the projection accepts, drawn from Rnd. Scales 1:100 000 to
// 1:10 000 about equally often; about one sheet in three an "X" sheet.
TRandomSheet RandomSheet(TRandom& rnd);
