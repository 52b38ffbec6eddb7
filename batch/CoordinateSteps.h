#pragma once
// Steps 0 to 2 of the batch run and the run's coordinate file:
//   0  reads the nomenclature from the file's base name;
//   1  computes the four frame corners in Gauss-Krüger coordinates of the
//      coordinate system OrientSC (SK-42, 6° zones, or SK-63, 3° zones);
//   2  writes them to a ".dat" file of their own (format 0), or collects
//      them for the run's ".asc" list (format 1) or DMF map (format 2),
//      which WriteRunCoordinateFile writes after the last file.
#include "batch/BatchExtensions.h"
#include "batch/RunState.h"

#include <cstdint>
#include <string>

// Runs step 0, 1 or 2 for the current file.
TStepEnd RunCoordinateStep(TBatchRun& run, int step, const TBatchExtensions& ext);

TStepEnd RunNomenclatureStep(TBatchRun& run);
TStepEnd RunTrapezoidStep(TBatchRun& run);
TStepEnd RunCoordinateFileStep(TBatchRun& run, const TBatchExtensions& ext);

// After the last file: writes the ".asc" list or the DMF map of the run into
// the last file's destination directory as "Coords <system>.asc"/".dmf".
void WriteRunCoordinateFile(TBatchRun& run);

// The coordinate system's name as it goes into file names; empty for 0 (zone
// from the nomenclature) and for any value outside 0..11.
const std::string& CoordSystemName(int32_t orientSC);
// The axial meridian of OrientSC 1..11 in degrees: 6k + 9 for SK-42 zones,
// 3(k - 5) + 20.5 for SK-63 zones.
double CoordSystemMeridian(int32_t orientSC);
