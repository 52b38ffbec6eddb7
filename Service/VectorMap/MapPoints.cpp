/*
 * Predicates that detect part separators in object point lists.
 */
#include "Service/VectorMap/MapPoints.h"

#include <cmath>

// Either sign counts, within 1e-6 of the magnitude.
bool IsNullCoord(Extended v) { return std::fabs(std::fabs(v) - kNullCoord) < 0.000001L; }

bool IsNullPoint(const T3DPoint& p) { return IsNullCoord(p.X); }

bool IsBreakCode(int32_t code) { return code == kBreakCode; }

bool IsBreakPoint(const T3DPoint& p) { return IsBreakCode(p.Code); }
