#pragma once
// Frame coordinates as text: the ".dat" point file of one sheet and the MET
// frame list (".asc") of a run. Files are Windows-1251 with CRLF line ends;
// numbers always carry "." as decimal separator, whatever the user's locale.
#include "core/Types.h"

#include <string>
#include <vector>

// One line per point: "<n> <X> <Y> 0.000", X and Y with three decimals; with
// Close one more line repeats point 1 as number n + 1. Replaces an existing
// file. True when done; raises Exception when it cannot be written.
bool WritePointsTxt(const std::string& fileName, const TPointsArray& points, bool close);

// Appends one object of the MET list: "#", "//" + Comment1 and "//" +
// Comment2 when not empty, one "X   Y   0.000" line per point and the first
// point's line again.
void WritePointsList(std::vector<std::string>& lines, const TPointsArray& points, const std::string& comment1,
                     const std::string& comment2);

// Frames Lines with "MET", "BEGIN", "XY" ... "END" (or makes it the single
// line "NO DATA" when empty) and saves it. Lines is changed. True when done;
// raises Exception when it cannot be written.
bool WriteMetFile(const std::string& fileName, std::vector<std::string>& lines);
