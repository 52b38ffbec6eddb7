#pragma once
// The MET text of a vector map: "MET", "BEGIN", "XY", then every object as
// pieces of its point list between null points, each piece introduced by
// "#", "//Layer <ID> <name>" (when the object has a layer) and
// "//ObjectID <ID>", one "X Y Z" line per point (three decimals, "."),
// "NO DATA" for a map without objects, and "END". Windows-1251, CR LF.
#include "core/Types.h"

#include <string>

class TVectorMap;

// The whole text, as the file holds it.
std::string MetText(const TVectorMap& map);
// One coordinate: fixed with three decimals and at most 15 significant
// digits; more than 15 integer digits give the general (scientific) form.
std::string MetNumber(Extended v);

// Writes the text to `fileName`, replacing it only when complete. Throws
// (std::exception) on failure.
void WriteMetFile(const TVectorMap& map, const std::string& fileName);
