#include "core/CoordinateFiles.h"

bool WritePointsTxt(const std::string&, const TPointsArray&, bool) { return false; }
void WritePointsList(std::vector<std::string>&, const TPointsArray&, const std::string&, const std::string&) {}
bool WriteMetFile(const std::string&, std::vector<std::string>&) { return false; }
