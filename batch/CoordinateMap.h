#pragma once
// The run's DMF coordinate map (output format 2), seen from the batch run.
// The vector-map work implements it; until a factory is installed in the
// run's extensions, format 2 fails clearly for every sheet (it never
// pretends to have written anything).
#include "batch/SheetState.h"
#include "core/Types.h"

#include <string>

class TCoordinateMap {
public:
    virtual ~TCoordinateMap() = default;
    // Adds one sheet: the file's path, its nomenclature and its four ground
    // corners (north-west, north-east, south-east, south-west). Raises on
    // failure; the batch run then ends (the collection is not guarded).
    virtual void AddSheet(const std::string& fileName, const TNomenclature& nom, const TPointsArray& corners) = 0;
    // Completes the map and saves it as baseName + ".dmf". True when a file
    // was written (false for a map without sheets). Raises when it cannot be
    // written.
    virtual bool Save(const std::string& baseName) = 0;
};
