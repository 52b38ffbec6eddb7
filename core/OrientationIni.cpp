#include "core/OrientationIni.h"

bool WriteOrientationIni(const std::string&, const std::string&, const TOrientation&) { return false; }
